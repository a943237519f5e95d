/*
 * Turns RTF byte text into UTF-16. CodePageOfCharset maps an \fcharset value to a Windows code
 * page, IcuName and OpenConverter turn that page into an ICU converter, and ByteDecoder keeps
 * those converters open and decodes runs with them. Symbol fonts bypass ICU through
 * SymbolCharacter, which SymbolByteOf inverts. EncodeInCodePage goes the other way and accepts a
 * result only when a ByteDecoder reads it back unchanged.
 */
#include "RtfCodePage.h"

#include <unicode/ucnv.h>

#include <string>
#include <unordered_map>

namespace varnel::rtf {

// Example: charset 134 gives 936, which IcuName opens as windows-936. Any value not listed, 1
// included, returns `fallback` unchanged.
int CodePageOfCharset(int charset, int fallback) {
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCodePage;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return fallback;
    }
}

namespace {

// ICU's name for a Windows code page.
const char* IcuName(int cp) {
    switch (cp) {
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 874: return "windows-874";
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 10000: return "macintosh";
    // ICU has no converters for the Mac CJK code pages: their Windows relatives
    // share the double-byte characters.
    case 10001: return "windows-932";
    case 10002: return "windows-950";
    case 10003: return "windows-949";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10008: return "windows-936";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    default: return nullptr;
    }
}

UConverter* OpenConverter(int cp) {
    UErrorCode e = U_ZERO_ERROR;
    UConverter* c = nullptr;
    if (const char* name = IcuName(cp)) {
        c = ucnv_open(name, &e);
    } else {
        // A page with no listed name is tried as windows-N; for example, 1251 opens windows-1251.
        // A name ICU does not know makes ucnv_open fail, and nullptr is returned.
        const std::string windowsName = "windows-" + std::to_string(cp);
        c = ucnv_open(windowsName.c_str(), &e);
    }
    if (U_FAILURE(e)) {
        if (c) ucnv_close(c);
        return nullptr;
    }
    return c;
}

}  // namespace

// Converters are held by code page. A nullptr is kept for a page that failed to open, so that page
// is not tried again. `fallback` is the one windows-1252 converter used for such pages, opened on
// first need. lastCp and last skip the map lookup when consecutive runs share a page.
struct ByteDecoder::Impl {
    std::unordered_map<int, UConverter*> open;
    UConverter* fallback = nullptr;
    int lastCp = -1;
    UConverter* last = nullptr;

    UConverter* get(int cp) {
        if (cp == lastCp) return last;
        UConverter* c = nullptr;
        auto it = open.find(cp);
        if (it != open.end()) {
            c = it->second;
        } else {
            c = OpenConverter(cp);
            open.emplace(cp, c);
        }
        if (!c) {
            if (!fallback) fallback = OpenConverter(1252);
            c = fallback;
        }
        lastCp = cp;
        last = c;
        return c;
    }
    // Converters stored as nullptr are skipped. `fallback` is closed on its own because it is
    // never stored in `open`.
    ~Impl() {
        for (auto& [cp, c] : open)
            if (c) ucnv_close(c);
        if (fallback) ucnv_close(fallback);
    }
};

ByteDecoder::ByteDecoder() : d(std::make_unique<Impl>()) {}
ByteDecoder::~ByteDecoder() = default;

void ByteDecoder::decode(const char* bytes, int n, int codePage, QString& out) {
    if (n <= 0) return;
    if (codePage == kSymbolCodePage) {
        // The font families' tables spell a symbol font's upper codes as code page
        // 1252 does.
        const qsizetype start = out.size();
        out.resize(start + n);
        char16_t* o = reinterpret_cast<char16_t*>(out.data()) + start;
        for (int i = 0; i < n; ++i) o[i] = SymbolCharacter(static_cast<unsigned char>(bytes[i]));
        return;
    }
    UConverter* c = d->get(codePage);
    if (!c) {
        out += QLatin1StringView(bytes, n);
        return;
    }
    // Clears state left by the previous run, so a double-byte lead byte cut off there does not
    // join this run's bytes.
    ucnv_resetToUnicode(c);
    const qsizetype start = out.size();
    // A byte never gives more than two UTF-16 units.
    out.resize(start + 2 * qsizetype(n) + 2);
    UChar* target = reinterpret_cast<UChar*>(out.data()) + start;
    UChar* const targetLimit = reinterpret_cast<UChar*>(out.data()) + out.size();
    const char* source = bytes;
    UErrorCode e = U_ZERO_ERROR;
    ucnv_toUnicode(c, &target, targetLimit, &source, bytes + n, nullptr, true, &e);
    // On failure the partial output is dropped and each byte is taken as Latin-1, so every byte
    // still appears as one character.
    if (U_FAILURE(e)) {
        out.resize(start);
        out += QLatin1StringView(bytes, n);
        return;
    }
    out.resize(target - reinterpret_cast<UChar*>(out.data()));
}

namespace {

// What code page 1252 gives for the bytes 0x80..0x9F (the five bytes it leaves
// undefined stand for themselves).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// Example: 0x80 reads the table's first entry, 0x41 stays U+0041 and 0xA0 stays U+00A0.
char16_t SymbolCharacter(unsigned char code) {
    return code >= 0x80 && code <= 0x9F ? kCp1252High[code - 0x80] : char16_t(code);
}

// Inverse of SymbolCharacter. Codes below 0x80 and codes 0xA0..0xFF map to themselves, and the
// rest are searched in the table; a C1 control left undefined there is found as its own byte.
int SymbolByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

bool EncodeInCodePage(const QString& text, int codePage, QByteArray* out) {
    UConverter* c = OpenConverter(codePage);
    if (!c) return false;
    UErrorCode e = U_ZERO_ERROR;
    // The stop callback makes an unmappable character an error instead of a substitute byte, so
    // the whole call fails.
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
    e = U_ZERO_ERROR;
    // Allows four bytes per UTF-16 unit plus slack. If ICU needs more it reports an error, and
    // false is returned.
    QByteArray buf(text.size() * 4 + 8, Qt::Uninitialized);
    const int32_t n = ucnv_fromUChars(c, buf.data(), int32_t(buf.size()),
                                      reinterpret_cast<const UChar*>(text.constData()),
                                      int32_t(text.size()), &e);
    ucnv_close(c);
    if (U_FAILURE(e)) return false;
    buf.truncate(n);
    // Only an exact round trip counts (no best-fit mappings).
    ByteDecoder check;
    QString back;
    check.decode(buf.constData(), int(buf.size()), codePage, back);
    if (back != text) return false;
    *out = buf;
    return true;
}

}  // namespace varnel::rtf
