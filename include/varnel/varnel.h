// Varnel: Tibetan text between the legacy font encodings (BZD, TY, FZ, HG), Unicode
// Tibetan ("Himalaya"), Sambhota (Dedris fonts), the font families TMW, TM, Sambhota
// 1.0, LTibetan and TCRC, and Extended Wylie (EWTS). The public interface of the
// conversion library; it needs nothing but the C++ standard library to include.
//
//   #include <varnel/varnel.h>
//   varnel::api::Options o;
//   o.source = varnel::api::Encoding::Himalaya;
//   o.target = varnel::api::Encoding::BZD;
//   varnel::api::TextResult r = varnel::api::convertText(u"བཀྲ་ཤིས།", o);
//
// Text is UTF-16 (std::u16string), paragraph breaks as CR LF or LF. Documents are RTF
// bytes. Every call is safe to make from several threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#define VARNEL_API
#else
#define VARNEL_API __attribute__((visibility("default")))
#endif

namespace varnel::api {

enum class Encoding {
    BZD = 0, TY = 1, FZ = 2, HG = 3, Himalaya = 4, Sambhota = 5,
    // The font families used outside China, and the EWTS and ACIP transliterations.
    TMW = 6, TM = 7, Sambhota1 = 8, LTibetan = 9, TCRC = 10, EWTS = 11, ACIP = 12,
};

enum class Mode {
    Plain,              // every character through the source encoding's table
    SeparateScripts,    // only text in the source encoding's font; other scripts kept
    SeparateEncodings,  // each legacy or font-family font through its own table
};

enum class DedrisVariant { Ededris, Dedris };

struct Options {
    Encoding source = Encoding::BZD;
    Encoding target = Encoding::Himalaya;
    Mode mode = Mode::Plain;
    DedrisVariant dedrisVariant = DedrisVariant::Ededris;
    // convertRtf refuses a document in which nothing converted while it reads as
    // another encoding (the source was most likely chosen wrongly), as varnel-convert
    // does; `force` converts it all the same, as --force does.
    bool force = false;
};

// One distinct piece of text that did not convert, how often, and where it first
// stands in the output (UTF-16 offset, a paragraph break counting as CR LF).
struct Unconverted {
    std::u16string text;
    std::int64_t count = 0;
    std::int64_t firstPosition = -1;
};

struct TextResult {
    bool ok = false;                  // false: see error
    std::string error;                // why, when !ok
    std::u16string text;              // plain text (fonts dropped)
    std::vector<Unconverted> report;  // what did not convert
    std::vector<std::string> warnings;
};

struct DocumentResult {
    bool ok = false;     // false: not readable RTF, or no route
    std::string error;   // why, when !ok
    std::string rtf;     // the converted document as RTF bytes
    std::vector<Unconverted> report;
    // What the conversion ran despite: a document that ends early (the text that
    // could be read was converted).
    std::vector<std::string> warnings;
};

// A piece of text and the font it is set in. The font-keyed encodings (Sambhota,
// TMW, TM, Sambhota1, LTibetan, TCRC) mean a stack only through the font each
// character is set in, so their text travels as runs.
struct Run {
    std::u16string text;
    std::string font;  // UTF-8, as documents spell it ("TibetanMachineWeb3", "Dedris-a1")
};

struct RunsResult {
    bool ok = false;     // false: see error
    std::string error;   // why, when !ok
    std::vector<Run> runs;  // the converted text; neighbouring runs differ in font
    // Positions are UTF-16 offsets into the runs' texts taken one after the other
    // (paragraph breaks as CR LF).
    std::vector<Unconverted> report;
    std::vector<std::string> warnings;
};

// The codes used on the command line: "BZD", "TY", "FZ", "HG", "Himalaya", "Sambhota",
// "TMW", "TM", "Sambhota1", "LTibetan", "TCRC", "EWTS", "ACIP".
VARNEL_API std::string encodingName(Encoding e);
VARNEL_API std::optional<Encoding> encodingFromName(std::string_view name);

// Whether an encoding's text means something only with its fonts: Sambhota, TMW, TM,
// Sambhota1, LTibetan, TCRC.
VARNEL_API bool isFontKeyed(Encoding e);

// Plain text, converted as a document holding only this text in the source
// encoding's font. A font-keyed source or target fails (ok false, with the reason):
// plain text cannot carry the fonts; convert runs or RTF instead.
VARNEL_API TextResult convertText(std::u16string_view text, const Options& options);
// Text with a font per run, for any pair. A run without a font is taken as set in the
// source encoding's usual font. Line breaks: CR LF, LF or CR, given back as CR LF.
VARNEL_API RunsResult convertRuns(const std::vector<Run>& runs, const Options& options);
// An RTF document, converted with its fonts, sizes and colours.
VARNEL_API DocumentResult convertRtf(std::string_view rtf, const Options& options);

// The encoding a file's Tibetan text uses, from its fonts and marker characters, read
// as the program's Open reads it (RTF, Word and OpenDocument files, UTF-16, UTF-8,
// GBK text, proof files); nullopt when none is recognised or the file cannot be read.
VARNEL_API std::optional<Encoding> detectFile(const std::string& path);

// Lines in Tibetan dictionary order (lines that cannot be ranked come last).
VARNEL_API std::u16string sortLines(std::u16string_view text);

// Extension set A (U+F300..U+F8FF) to Unicode Tibetan and back.
VARNEL_API std::u16string extensionToBasic(std::u16string_view text);
VARNEL_API std::u16string basicToExtension(std::u16string_view text);

// The encoding of the Tibetan text in a document held in memory (RTF, Word or
// OpenDocument bytes, or text in any of the encodings the Open reads).
VARNEL_API std::optional<Encoding> detectBytes(std::string_view bytes);

// --- files, as varnel-convert converts them -------------------------------------

enum class Format { Rtf, Utf8, Utf16, Gbk, Doc, Docx, Odt };

// "rtf", "utf8", "utf16", "gbk", "doc", "docx", "odt" (any letter case).
VARNEL_API std::optional<Format> formatFromName(std::string_view name);
// The format an output path asks for: .rtf, .doc, .docx, .odt; anything else UTF-8.
VARNEL_API Format formatFromPath(const std::string& path);
// The file-name extension written for a format, without the dot ("txt" for text).
VARNEL_API std::string formatExtension(Format format);

struct FileOptions {
    std::optional<Format> format;  // from the output path's extension when unset
    // Allow the output to be the input file itself (by any path or link); it is then
    // replaced only once the whole output is written. Also write a conversion that
    // changed nothing in a text of another encoding (as --force does).
    bool force = false;
    // Never replace an existing output (or a link of that name): the file appears
    // only if nothing of that name exists at the moment it is put in place.
    bool keepExisting = false;
};

enum class FileError {
    None,
    BadArguments,  // no route, an option that does not fit the input, a plain-text
                   // format for a font-keyed target, or nothing converted in a text
                   // that reads as another encoding (exitStatus 1)
    NotFound,      // the input does not exist or is not a file
    Exists,        // keepExisting and the output exists; or the output is the input
    Read,          // the input cannot be read as a document, or is no text (an image...)
    Write,         // the output cannot be written (nothing partial is left)
};

struct FileResult {
    FileError error = FileError::None;
    int exitStatus = 0;                 // varnel-convert's: 0 ok, 1 file failed, 2 bad arguments
    std::string message;                // "<path>: why", as varnel-convert prints it
    std::vector<std::string> warnings;  // what varnel-convert prints on stderr for a success
    std::vector<Unconverted> report;    // positions in the output's text
    std::int64_t bytesRead = 0;
    std::int64_t bytesWritten = 0;
};

// Converts one file as `varnel-convert --from S --to T [--format F] IN OUT` does, by
// the program's own code: the input read as its Open reads it (a text streamed piece
// by piece), the conversion, the output written whole or not at all, the same
// messages and warnings.
VARNEL_API FileResult convertFile(const std::string& inPath, const std::string& outPath, const Options& options,
                                  const FileOptions& fileOptions = {});

// The library's version, "MAJOR.MINOR".
VARNEL_API std::string version();

// For a program that is being interrupted: ends every LibreOffice process the library
// started and removes every temporary file and folder it made (copies of documents,
// office profiles, outputs not yet in place). No file conversion of the program can
// finish afterwards, so it must end. Call it from a normal thread, never from inside a
// signal handler.
VARNEL_API void abandonTemporaries();

}  // namespace varnel::api
