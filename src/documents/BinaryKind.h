#pragma once
// What the first bytes of a file say it is when it is no text: images, archives,
// executables, databases, audio and video (a PDF is a document the Open reads). Judged by the signatures these formats
// start with, each long or particular enough that no text in any of the encodings the
// Open reads (UTF-8, UTF-16, code page 936) begins with it. Qt-free: the quick front
// uses it too.
#include <cstddef>
#include <cstring>

namespace varnel {

// The binary documents the Open reads by content (for the standard input): Word
// 97-2003 and the zipped formats (DOCX, ODT) are not judged here when
// `documentsAllowed`.
inline const char* BinaryKindOf(const unsigned char* b, size_t n, bool documentsAllowed = false) {
    auto starts = [&](const char* sig, size_t len, size_t at = 0) {
        return n >= at + len && std::memcmp(b + at, sig, len) == 0;
    };
    if (starts("\x89PNG\r\n\x1A\n", 8)) return "a PNG image";
    if (starts("\xFF\xD8\xFF", 3)) return "a JPEG image";
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "a GIF image";
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return "a TIFF image";
    if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return "a WebP image";
    if (starts("RIFF", 4) && starts("WAVE", 4, 8)) return "a WAV sound";
    if (starts("RIFF", 4) && starts("AVI ", 4, 8)) return "an AVI video";
    // BMP: "BM", the file size, then four zero bytes.
    if (starts("BM", 2) && starts("\0\0\0\0", 4, 6)) return "a BMP image";
    if (starts("\0\0\1\0", 4) && n >= 6 && b[4] > 0 && b[5] == 0) return "an icon image";
    if (starts("%!PS", 4)) return "a PostScript document";
    if (!documentsAllowed && (starts("PK\3\4", 4) || starts("PK\5\6", 4)))
        return "a ZIP archive (or a DOCX, ODT or other zipped document)";
    if (!documentsAllowed && starts("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return "a Word 97-2003 document (or another OLE compound file)";
    if (starts("\x1F\x8B", 2)) return "a gzip archive";
    if (starts("BZh", 3) && n >= 10 && b[3] >= '1' && b[3] <= '9' && starts("1AY&SY", 6, 4)) return "a bzip2 archive";
    if (starts("\xFD" "7zXZ\0", 6)) return "an xz archive";
    if (starts("7z\xBC\xAF\x27\x1C", 6)) return "a 7-Zip archive";
    if (starts("Rar!\x1A\x07", 6)) return "a RAR archive";
    if (starts("\x28\xB5\x2F\xFD", 4)) return "a Zstandard archive";
    if (starts("ustar", 5, 257)) return "a tar archive";
    if (starts("\x7F" "ELF", 4)) return "an ELF executable";
    // "MZ" and a zero byte among the header's first bytes: no text holds a zero there
    // (UTF-16 text has it right after the M).
    if (starts("MZ", 2) && std::memchr(b + 2, 0, n < 64 ? n - 2 : 62)) return "a Windows executable";
    if (starts("\xFE\xED\xFA\xCE", 4) || starts("\xFE\xED\xFA\xCF", 4) || starts("\xCE\xFA\xED\xFE", 4) ||
        starts("\xCF\xFA\xED\xFE", 4))
        return "a Mach-O executable";
    if (starts("\xCA\xFE\xBA\xBE", 4)) return "a Java class or Mach-O executable";
    if (starts("\0asm", 4)) return "a WebAssembly module";
    if (starts("SQLite format 3\0", 16)) return "an SQLite database";
    if (starts("OggS\0", 5)) return "an Ogg sound or video";
    if (starts("fLaC", 4)) return "a FLAC sound";
    if (starts("ID3", 3) && n >= 5 && b[3] >= 2 && b[3] <= 4 && b[4] == 0) return "an MP3 sound";
    if (starts("ftyp", 4, 4) && n >= 8 && b[0] == 0 && b[1] == 0) return "an MP4 or QuickTime video";
    if (starts("\x1A\x45\xDF\xA3", 4)) return "a Matroska or WebM video";
    return nullptr;
}

// How many first bytes BinaryKindOf looks at.
inline constexpr size_t kBinaryKindBytes = 512;

}  // namespace varnel
