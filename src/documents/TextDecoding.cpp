#include "TextDecoding.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstring>
#include <mutex>

#include "text/CodePage936.h"
#include "text/Utf8Sequence.h"

namespace varnel {
namespace {

uchar At(const QByteArray& b, qsizetype i) { return uchar(b[i]); }

// --- proof files ----------------------------------------------------------------------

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

// --- UTF-8 ------------------------------------------------------------------------

struct Utf8Scan {
    qsizetype multiByte = 0;  // well-formed sequences of two to four bytes
    qsizetype tibetan = 0;    // of those, characters of the Tibetan block U+0F00..U+0FFF
    qsizetype badBytes = 0;   // bytes that no well-formed sequence explains
};

// Tibetan U+0F00..U+0FFF in UTF-8: E0 BC..BF and a continuation byte.
bool IsTibetanSequence(const uchar* p, qsizetype i) { return p[i] == 0xE0 && p[i + 1] >= 0xBC && p[i + 1] <= 0xBF; }

// Whether the counts so far, with `rest` bytes still to come, can no longer make the
// text mostly UTF-8 (see MostlyUtf8).
bool CannotBeUtf8(const Utf8Scan& r, qsizetype rest) {
    return r.badBytes * 16 > r.multiByte + rest / 2 && r.badBytes * 4 > r.tibetan + rest / 3;
}


Utf8Scan ScanUtf8(const QByteArray& b) {
    Utf8Scan r;
    const uchar* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            // ASCII eight bytes at a time
            ++i;
            while (i + 8 <= n) {
                quint64 w;
                std::memcpy(&w, p + i, 8);
                if (w & 0x8080808080808080ULL) break;
                i += 8;
            }
            continue;
        }
        int bad = 0;
        if (const int len = Utf8Sequence(p, i, n, &bad)) {
            ++r.multiByte;
            if (len == 3 && IsTibetanSequence(p, i)) ++r.tibetan;
            i += len;
        } else {
            r.badBytes += bad;
            i += bad;
            // Stop once the rest can no longer make the file mostly UTF-8: the counts
            // are then only a lower bound.
            if (CannotBeUtf8(r, n - i)) return r;
        }
    }
    return r;
}

// UTF-8 from byte `from` on, each maximal ill-formed part as one U+FFFD; the bytes
// of those parts are added to *undecodable.
QString DecodeUtf8(const QByteArray& b, qsizetype from, qsizetype* undecodable) {
    from = qMin(from, b.size());
    // Well-formed text (the usual case) through Qt's faster decoder, which gives
    // U+FFFD only for ill-formed bytes or for a U+FFFD in the text.
    QString fast = QString::fromUtf8(QByteArrayView(b).sliced(from));
    if (!fast.contains(QChar(0xFFFD))) return fast;
    fast.clear();
    const uchar* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    QString s(qMax<qsizetype>(0, n - from), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    qsizetype len = 0;
    qsizetype i = from;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            out[len++] = c;
            ++i;
            continue;
        }
        int bad = 0;
        const int k = Utf8Sequence(p, i, n, &bad);
        if (k == 0) {
            out[len++] = 0xFFFD;
            *undecodable += bad;
            i += bad;
            continue;
        }
        char32_t u = k == 2 ? (c & 0x1F) : k == 3 ? (c & 0x0F) : (c & 0x07);
        for (int j = 1; j < k; ++j) u = (u << 6) | (p[i + j] & 0x3F);
        if (u > 0xFFFF) {
            out[len++] = char16_t(0xD800 + ((u - 0x10000) >> 10));
            out[len++] = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            out[len++] = char16_t(u);
        }
        i += k;
    }
    s.truncate(len);
    return s;
}

// A file that is well-formed UTF-8 but for a few bytes: at least sixteen multi-byte
// characters for every byte that is not, or at least four Tibetan characters. Code
// page 936 text read as UTF-8 gives far fewer multi-byte characters (a well-formed
// sequence there is a coincidence of two or three bytes) and practically never a
// Tibetan one (E0 BC..BF and a byte of 80..BF), so that a short Tibetan text with a
// stray byte is judged by its Tibetan characters, which a few bytes of code page 936
// do not give.
bool MostlyUtf8(const Utf8Scan& u) {
    return u.multiByte > 0 && (u.badBytes * 16 <= u.multiByte || u.badBytes * 4 <= u.tibetan);
}

// --- UTF-16 without mark ------------------------------------------------------------

// Whether a byte is a likely high byte of a UTF-16 code unit in the texts this program
// reads: Latin (0x00), Tibetan (0x0F), punctuation, box drawing (legacy encodings),
// CJK symbols and ideographs, private use (legacy encodings, extension set A), forms
// and full-width forms.
constexpr bool LikelyHighByte(unsigned h) {
    return h == 0x00 || h == 0x0F || h == 0x20 || h == 0x25 || h == 0x30 || (h >= 0x4E && h <= 0x9F) ||
           (h >= 0xE0 && h <= 0xF8) || h >= 0xFE;
}

// Per byte, as counts in three 21-bit fields: zero, 0x0F, a likely high byte.
constexpr std::array<quint64, 256> kHighByteFlags = [] {
    std::array<quint64, 256> t{};
    for (unsigned h = 0; h < 256; ++h)
        t[h] = (h == 0 ? 1ULL : 0) | (h == 0x0F ? 1ULL << 21 : 0) | (LikelyHighByte(h) ? 1ULL << 42 : 0);
    return t;
}();

// The byte order of UTF-16 text without a mark, from evidence over the whole file:
// +1 little-endian, -1 big-endian, 0 not UTF-16. A stray zero byte proves nothing; the
// high bytes of UTF-16 show at one parity only:
//  - Latin and Tibetan text: zero and 0x0F bytes, at least one code unit in four,
//    four times as many at one parity as at the other;
//  - Chinese and other text: a zero byte at that parity, nine high bytes in ten of the
//    likely kinds there, and at most six in ten at the other parity (where the low
//    bytes fall as they may).
int Utf16Order(const QByteArray& b) {
    const qsizetype pairs = b.size() / 2;
    if (pairs < 2) return 0;
    // Flag counts of both parities in one word each: zero, 0x0F and likely bytes in
    // three 21-bit fields, summed in blocks small enough not to overflow them.
    qsizetype zero[2] = {0, 0}, tibetan[2] = {0, 0}, likely[2] = {0, 0};
    const uchar* p = reinterpret_cast<const uchar*>(b.constData());
    constexpr qsizetype kBlock = 1 << 20;
    for (qsizetype from = 0; from < pairs; from += kBlock) {
        const qsizetype to = qMin(pairs, from + kBlock);
        quint64 sum[2] = {0, 0};
        for (qsizetype i = from; i < to; ++i) {
            sum[0] += kHighByteFlags[p[2 * i]];
            sum[1] += kHighByteFlags[p[2 * i + 1]];
        }
        for (int parity = 0; parity < 2; ++parity) {
            zero[parity] += qsizetype(sum[parity] & 0x1FFFFF);
            tibetan[parity] += qsizetype((sum[parity] >> 21) & 0x1FFFFF);
            likely[parity] += qsizetype(sum[parity] >> 42);
        }
    }
    // parity 1 holds the high bytes of little-endian text
    auto order = [](int parity) { return parity == 1 ? 1 : -1; };
    const qsizetype strong0 = zero[0] + tibetan[0], strong1 = zero[1] + tibetan[1];
    const int s = strong1 > strong0 ? 1 : 0;
    const qsizetype hi = s ? strong1 : strong0, lo = s ? strong0 : strong1;
    if (hi >= 2 && hi >= 4 * lo && hi * 4 >= pairs) return order(s);
    const int l = likely[1] > likely[0] ? 1 : 0;
    if (zero[l] > 0 && likely[l] * 10 >= pairs * 9 && likely[1 - l] * 10 <= pairs * 6) return order(l);
    return 0;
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
    const Utf8Scan u = ScanUtf8(b);
    // A proof pair at a boundary can sit inside UTF-8 (U+5006 is E5 80 86); a proof
    // file itself is code page 936, never UTF-8.
    if (HasProofPair(b) && !MostlyUtf8(u)) return TextKind::Proof;
    // Well-formed UTF-8, zero bytes or not.
    if (u.multiByte > 0 && u.badBytes == 0) return TextKind::Utf8;
    if (const int order = Utf16Order(b)) return order > 0 ? TextKind::Utf16Le : TextKind::Utf16Be;
    // UTF-8 but for a few bytes, which decode as U+FFFD.
    if (MostlyUtf8(u)) return TextKind::Utf8;
    return TextKind::Gbk;
}

QString DecodeTextBytes(const QByteArray& b, TextKind k, qsizetype* undecodable) {
    qsizetype ignored = 0;
    qsizetype& bad = undecodable ? *undecodable : ignored;
    bad = 0;
    switch (k) {
    case TextKind::Proof: return DecodeProofFile(b, &bad);
    case TextKind::Utf16LeMark:
    case TextKind::Utf16BeMark:
    case TextKind::Utf16Le:
    case TextKind::Utf16Be: {
        const qsizetype from = k == TextKind::Utf16LeMark || k == TextKind::Utf16BeMark ? 2 : 0;
        bad = qMax<qsizetype>(0, b.size() - from) % 2;  // a trailing odd byte
        return Utf16(b, from, k == TextKind::Utf16BeMark || k == TextKind::Utf16Be);
    }
    case TextKind::Utf8Mark: return DecodeUtf8(b, 3, &bad);
    case TextKind::Utf8: return DecodeUtf8(b, 0, &bad);
    case TextKind::Gbk: {
        // Code page 936 gives every byte and pair a character but for a lead byte
        // without a trail byte, which becomes U+FFFD.
        QString s = DecodeGbk(b);
        bad = s.count(QChar(0xFFFD));
        return s;
    }
    }
    return {};
}

QString DecodeProofFile(const QByteArray& b, qsizetype* undecodable) {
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
    qsizetype len = 0, bad = 0;
    for (qsizetype i = 0; i < m; ++i) {
        if (q[i] < 0x80) {
            o[len++] = q[i];
        } else if (i + 1 < m) {
            o[len] = pairs[(q[i] - 0x80) * 256 + q[i + 1]];
            if (o[len++] == 0xFFFD) bad += 2;
            ++i;
        } else {
            o[len++] = 0xFFFD;
            bad += 1;
        }
    }
    out.truncate(len);
    if (undecodable) *undecodable = bad;
    return out;
}

QString UndecodableBytesMessage(qsizetype count) {
    return count == 1 ? QStringLiteral("1 byte could not be decoded and reads as U+FFFD")
                      : QStringLiteral("%1 bytes could not be decoded and read as U+FFFD").arg(count);
}

}  // namespace varnel
