/*
 * Converts between QString and code page 936 bytes through ICU's "windows-936" converter, opening
 * a new converter for each decode or encode call. A table, built once on first use, records for
 * every BMP code unit whether it encodes to nothing, one byte or two bytes (keeping the second
 * byte). EncodeGbk uses it to count the units that will be lost, and GbkForm answers from it
 * alone.
 */
#include "CodePage936.h"

#include <unicode/ucnv.h>

#include <array>
#include <mutex>

namespace varnel {
namespace {

// Owns one ICU converter and closes it when destroyed; cnv stays null when ICU cannot open the
// converter. With `substitute`, units that cannot be mapped become "?".
struct Converter {
    UConverter* cnv = nullptr;
    explicit Converter(bool substitute) {
        UErrorCode e = U_ZERO_ERROR;
        cnv = ucnv_open("windows-936", &e);
        if (U_FAILURE(e)) cnv = nullptr;
        if (cnv && substitute) {
            e = U_ZERO_ERROR;
            ucnv_setSubstChars(cnv, "?", 1, &e);
        }
    }
    ~Converter() { if (cnv) ucnv_close(cnv); }
};

// The form of every BMP code unit, computed once: 0, 1, or 0x200 | second byte.
const std::array<uint16_t, 65536>& FormTable() {
    static std::array<uint16_t, 65536> table{};
    static std::once_flag once;
    // Runs once, even across threads. If the converter cannot be opened, the table stays all zero,
    // so every unit counts as not representable.
    std::call_once(once, [] {
        Converter c(false);
        if (!c.cnv) return;
        UErrorCode e = U_ZERO_ERROR;
        // The stop callback makes an unmappable unit fail instead of being substituted, so its
        // entry stays 0.
        ucnv_setFromUCallBack(c.cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
        for (uint32_t u = 0; u < 65536; ++u) {
            // Lone surrogate units are skipped and keep form 0.
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const UChar in = UChar(u);
            char out[8];
            e = U_ZERO_ERROR;
            // Clears any state a previous failed conversion left behind.
            ucnv_resetFromUnicode(c.cnv);
            const int32_t n = ucnv_fromUChars(c.cnv, out, sizeof out, &in, 1, &e);
            if (U_FAILURE(e) || n <= 0) continue;
            // A one-byte result stores 1. A two-byte result with second byte 0xA1 stores 0x2A1.
            if (n == 1) table[u] = 1;
            else if (n == 2) table[u] = uint16_t(0x200 | uint8_t(out[1]));
        }
    });
    return table;
}

}  // namespace

QString DecodeGbk(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    Converter c(false);
    if (!c.cnv) return QString::fromLatin1(bytes);
    // Leaves room for one UTF-16 unit per input byte, plus one.
    QString out(bytes.size() + 1, Qt::Uninitialized);
    UErrorCode e = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c.cnv, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    bytes.constData(), int32_t(bytes.size()), &e);
    // On failure the bytes are read as Latin-1.
    if (U_FAILURE(e)) return QString::fromLatin1(bytes);
    out.truncate(n);
    return out;
}

QByteArray EncodeGbk(const QString& text, int* lost) {
    const auto& forms = FormTable();
    int missing = 0;
    // Counts per UTF-16 unit, so a surrogate pair adds 2.
    for (QChar ch : text)
        if (forms[ch.unicode()] == 0) ++missing;
    if (lost) *lost = missing;
    Converter c(true);
    if (!c.cnv) return text.toLatin1();
    QByteArray out(text.size() * 2 + 4, Qt::Uninitialized);
    UErrorCode e = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c.cnv, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &e);
    // Returns an empty array on failure; *lost has already been set by then.
    if (U_FAILURE(e)) return {};
    out.truncate(n);
    return out;
}

int GbkForm(char16_t unit, unsigned char* second) {
    const uint16_t f = FormTable()[unit];
    if (f == 0) return 0;
    if (f == 1) return 1;
    if (second) *second = uint8_t(f & 0xFF);
    return 2;
}

}  // namespace varnel
