/*
 * Reads a TrueType font's table directory to find its glyf, loca and head tables, then hashes each
 * simple glyph's outline with 64-bit FNV-1a, skipping its hinting instructions. FontOfPrints looks
 * those hashes up in a table built once from KnownGlyphPrints, and each match votes for the fonts
 * it was seen in.
 */
#include "GlyphPrints.h"

#include <QHash>

#include <algorithm>
#include <string_view>

namespace varnel {
namespace {

unsigned U16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }
quint32 U32(const unsigned char* p) { return quint32(U16(p)) << 16 | U16(p + 2); }

// The seed parameter lets a second call continue one hash over a second range of bytes.
quint64 Fnv1a(const unsigned char* p, size_t n, quint64 h = 0xcbf29ce484222325ULL) {
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

std::vector<quint64> TrueTypeGlyphPrints(const unsigned char* data, size_t size) {
    std::vector<quint64> out;
    if (!data || size < 12) return out;
    const unsigned tables = U16(data + 4);
    // The 12-byte header holds the table count at offset 4. Each directory record is 16 bytes,
    // with the table's offset at 8 and its length at 12.
    if (12 + size_t(tables) * 16 > size) return out;
    const unsigned char *glyf = nullptr, *loca = nullptr;
    size_t glyfSize = 0, locaSize = 0;
    int locaFormat = -1;
    for (unsigned i = 0; i < tables; ++i) {
        const unsigned char* e = data + 12 + size_t(i) * 16;
        const std::string_view tag(reinterpret_cast<const char*>(e), 4);
        const size_t offset = U32(e + 8), length = U32(e + 12);
        // Written as length > size - offset so that the sum cannot overflow; tables that lie
        // outside the file are ignored.
        if (offset > size || length > size - offset) continue;
        if (tag == "glyf") glyf = data + offset, glyfSize = length;
        else if (tag == "loca") loca = data + offset, locaSize = length;
        else if (tag == "head" && length >= 54) locaFormat = int(qint16(U16(data + offset + 50)));
    }
    // head's indexToLocFormat at offset 50 chooses between 16-bit offsets stored halved (0) and
    // 32-bit offsets (1).
    if (!glyf || !loca || (locaFormat != 0 && locaFormat != 1)) return out;
    const size_t entry = locaFormat == 0 ? 2 : 4;
    // loca has one entry more than there are glyphs, the last marking the end of the final glyph:
    // 202 bytes in format 0 give 101 entries and glyphs 0 to 99.
    const size_t glyphs = locaSize / entry;
    for (size_t g = 0; g + 1 < glyphs; ++g) {
        const size_t start = locaFormat == 0 ? size_t(U16(loca + g * 2)) * 2 : U32(loca + g * 4);
        const size_t end = locaFormat == 0 ? size_t(U16(loca + g * 2 + 2)) * 2 : U32(loca + g * 4 + 4);
        // Twelve bytes is the 10-byte header plus one contour end. Skipped glyphs add no print, so
        // the output does not line up with glyph numbers.
        if (end <= start || end > glyfSize || end - start < 12) continue;
        const unsigned char* p = glyf + start;
        const size_t length = end - start;
        const int contours = int(qint16(U16(p)));
        if (contours <= 0) continue;  // empty, or made of other glyphs
        // After the contour count and four bounding-box values come 2 bytes per contour end, then
        // the instruction length. With 3 contours that length sits at 16, and the flags start at
        // 18 plus that length.
        const size_t instructionsAt = 10 + size_t(contours) * 2;
        if (instructionsAt + 2 > length) continue;
        const size_t instructions = U16(p + instructionsAt);
        const size_t pointsAt = instructionsAt + 2 + instructions;
        if (pointsAt > length) continue;
        // Contour count, bounding box and contour ends; then flags and coordinates.
        quint64 h = Fnv1a(p, instructionsAt);
        // Trailing padding to a four-byte boundary is not part of the outline.
        size_t pointsEnd = length;
        while (pointsEnd > pointsAt && p[pointsEnd - 1] == 0 && (length - pointsEnd) < 3) --pointsEnd;
        h = Fnv1a(p + pointsAt, pointsEnd - pointsAt, h);
        out.push_back(h);
    }
    return out;
}

QString FontOfPrints(const std::vector<quint64>& prints) {
    // Built on first use; a print seen in several fonts maps to each of them.
    static const QHash<quint64, QList<const char*>> byPrint = [] {
        QHash<quint64, QList<const char*>> m;
        for (const KnownPrint& k : KnownGlyphPrints()) m[k.print].append(k.font);
        return m;
    }();
    QHash<QString, int> votes;
    for (quint64 p : prints) {
        const auto it = byPrint.constFind(p);
        if (it == byPrint.constEnd()) continue;
        for (const char* f : *it) ++votes[QString::fromLatin1(f)];
    }
    QString best;
    int most = 0;
    bool tie = false;
    // The tie flag is cleared by each new maximum and set by any later equal count, so the result
    // does not depend on the hash's order. Votes of A=3, B=3 give an empty name, and A=3, B=2 give
    // A.
    for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
            tie = false;
        } else if (it.value() == most) {
            tie = true;
        }
    }
    return most >= 2 && !tie ? best : QString();
}

}  // namespace varnel
