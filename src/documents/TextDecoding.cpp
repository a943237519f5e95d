#include "TextDecoding.h"

#include <unicode/ucnv.h>

#include <array>
#include <mutex>

#include "text/CodePage936.h"

namespace varnel {
namespace {

uchar At(const QByteArray& b, qsizetype i) { return uchar(b[i]); }

// --- kind tests on the first bytes ---------------------------------------------------

// 0x80 0x86 where a code page 936 walk from the start has a character boundary, the
// pair starting at offset 0 to 500. A zero byte ends the walk: such a file is UTF-16.
bool HasProofPair(const QByteArray& b) {
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i <= 500 && i + 1 <= n - 1) {
        const uchar c = At(b, i);
        if (c == 0) return false;
        if (c == 0x80 && At(b, i + 1) == 0x86) return true;
        i += (c >= 0x81 && c <= 0xFE) ? 2 : 1;
    }
    return false;
}

struct Utf8Check {
    bool valid = true;
    bool multiByte = false;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
Utf8Check CheckUtf8(const QByteArray& b) {
    Utf8Check r;
    const uchar* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        uchar lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            r.valid = false;
            return r;
        }
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) {
            r.valid = false;
            return r;
        }
        for (int k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                r.valid = false;
                return r;
            }
        r.multiByte = true;
        i += len;
    }
    return r;
}

// The answer of the classic byte-order scan over the first 102 bytes: +1 little-endian,
// -1 big-endian, 0 none.
int ClassicScan(const QByteArray& b) {
    const qsizetype n = b.size();
    for (qsizetype j = 0; j <= 100 && j + 1 <= n - 1; ++j) {
        if (At(b, j) < 0x40 && At(b, j + 1) == 0) return 1;
        if (At(b, j) == 0 && At(b, j + 1) < 0x40) return -1;
    }
    return 0;
}

// How well a byte explains itself as the high byte of a UTF-16 code unit: zero
// (Latin, controls) weighs most, then 0x0F (Tibetan) and 0x4E..0x9F (CJK).
int HighByteWeight(uchar h) {
    if (h == 0) return 2;
    if (h == 0x0F || (h >= 0x4E && h <= 0x9F)) return 1;
    return 0;
}

// Zero bytes among the first 1024 make the file UTF-16; returns +1 little-endian,
// -1 big-endian, 0 not UTF-16.
int Utf16Order(const QByteArray& b) {
    const qsizetype window = qMin<qsizetype>(b.size(), 1024);
    if (!QByteArrayView(b.constData(), window).contains('\0')) return 0;
    int le = 0, be = 0;
    for (qsizetype j = 0; j + 1 < window; j += 2) {
        be += HighByteWeight(At(b, j));
        le += HighByteWeight(At(b, j + 1));
    }
    if (le > be) return 1;
    if (be > le) return -1;
    const int classic = ClassicScan(b);
    return classic != 0 ? classic : 1;
}

QString Utf16(const QByteArray& b, qsizetype from, bool bigEndian) {
    const qsizetype units = qMax<qsizetype>(0, (b.size() - from) / 2);
    QString s(units, Qt::Uninitialized);
    const uchar* p = reinterpret_cast<const uchar*>(b.constData()) + from;
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < units; ++i) {
        const uchar first = p[2 * i], second = p[2 * i + 1];
        out[i] = bigEndian ? char16_t((first << 8) | second) : char16_t(first | (second << 8));
    }
    return s;
}

// Code page 936 two-byte characters by lead and trail byte (lead 0x80..0xFF);
// U+FFFD where the pair is not a character.
const std::array<char16_t, 128 * 256>& PairTable() {
    static std::array<char16_t, 128 * 256> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.fill(0xFFFD);
        UErrorCode e = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-936", &e);
        if (U_FAILURE(e) || !c) return;
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                UChar out[4];
                e = U_ZERO_ERROR;
                ucnv_resetToUnicode(c);
                const int32_t n = ucnv_toUChars(c, out, 4, in, 2, &e);
                if (U_SUCCESS(e) && n == 1) table[(lead - 0x80) * 256 + trail] = out[0];
            }
        ucnv_close(c);
    });
    return table;
}

}  // namespace

int TextKindStatusLine(TextKind k) {
    switch (k) {
    case TextKind::Proof: return 52;
    case TextKind::Utf16LeMark: return 58;
    case TextKind::Utf16BeMark: return 59;
    case TextKind::Utf8Mark:
    case TextKind::Utf8: return 60;
    case TextKind::Utf16Le: return 61;
    case TextKind::Utf16Be: return 62;
    case TextKind::Gbk: return 63;
    }
    return 63;
}

TextKind ClassifyTextBytes(const QByteArray& b) {
    const qsizetype n = b.size();
    if (n >= 2 && At(b, 0) == 0xFF && At(b, 1) == 0xFE) return TextKind::Utf16LeMark;
    if (n >= 2 && At(b, 0) == 0xFE && At(b, 1) == 0xFF) return TextKind::Utf16BeMark;
    if (n >= 3 && b.startsWith("\xEF\xBB\xBF")) return TextKind::Utf8Mark;
    if (HasProofPair(b)) {
        // A proof pair at a boundary can sit inside valid UTF-8 (U+5006 is E5 80 86);
        // a proof file itself is never valid UTF-8.
        const Utf8Check u = CheckUtf8(b);
        if (!(u.valid && u.multiByte)) return TextKind::Proof;
    }
    if (const int order = Utf16Order(b)) return order > 0 ? TextKind::Utf16Le : TextKind::Utf16Be;
    const Utf8Check u = CheckUtf8(b);
    if (u.valid && u.multiByte) return TextKind::Utf8;
    return TextKind::Gbk;
}

QString DecodeTextBytes(const QByteArray& b, TextKind k) {
    switch (k) {
    case TextKind::Proof: return DecodeProofFile(b);
    case TextKind::Utf16LeMark: return Utf16(b, 2, false);
    case TextKind::Utf16BeMark: return Utf16(b, 2, true);
    case TextKind::Utf8Mark: return QString::fromUtf8(QByteArrayView(b).sliced(3));
    case TextKind::Utf16Le: return Utf16(b, 0, false);
    case TextKind::Utf16Be: return Utf16(b, 0, true);
    case TextKind::Utf8: return QString::fromUtf8(b);
    case TextKind::Gbk: return DecodeGbk(b);
    }
    return {};
}

QString DecodeProofFile(const QByteArray& b) {
    const uchar* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    QByteArray kept;
    kept.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == 0x80 && i + 1 < n && p[i + 1] == 0x86) {
            ++i;
            continue;
        }
        kept.append(char(p[i]));
    }
    const auto& pairs = PairTable();
    const uchar* q = reinterpret_cast<const uchar*>(kept.constData());
    const qsizetype m = kept.size();
    QString out(m, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype len = 0;
    for (qsizetype i = 0; i < m; ++i) {
        if (q[i] < 0x80) {
            o[len++] = q[i];
        } else if (i + 1 < m) {
            o[len++] = pairs[(q[i] - 0x80) * 256 + q[i + 1]];
            ++i;
        } else {
            o[len++] = 0xFFFD;
        }
    }
    out.truncate(len);
    return out;
}

}  // namespace varnel
