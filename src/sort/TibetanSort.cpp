#include "TibetanSort.h"

#include <QChar>
#include <algorithm>
#include <cstring>

#include "text/TableResource.h"

namespace varnel {
namespace {

constexpr char16_t kPartSeparator = u'~';
constexpr char16_t kSpace = u' ';
constexpr long long kAbsent = -1;
constexpr long long kNoUnit = -2;  // the part holds no character of the unit range

// Only these characters of a part take part in the lookup; the rest stays in the line.
inline bool InUnitRange(char16_t c) { return c >= 0x0F00 && c <= 0x0FCF; }

inline std::uint32_t HashUnits(const char16_t* s, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= s[i];
        h *= 16777619u;
    }
    return h ^ (h >> 16);
}

// Canonical combining class and "has a canonical decomposition" for U+0F00..U+0FFF,
// so that a part already in NFD (nearly all of them) is looked up without copying.
struct TibetanNfdInfo {
    std::uint8_t ccc[256];
    bool decomposes[256];
};

const TibetanNfdInfo& NfdInfo() {
    static const TibetanNfdInfo info = [] {
        TibetanNfdInfo t{};
        for (int i = 0; i < 256; ++i) {
            const char16_t c = char16_t(0x0F00 + i);
            t.ccc[i] = std::uint8_t(QChar::combiningClass(c));
            t.decomposes[i] = QChar::decompositionTag(c) == QChar::Canonical;
        }
        return t;
    }();
    return info;
}

bool ParseRank(QStringView field, std::uint32_t* out) {
    if (field.isEmpty() || field.size() > 9) return false;
    std::uint32_t v = 0;
    for (QChar ch : field) {
        const char16_t c = ch.unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    *out = v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Tables

SortTables SortTables::Load() {
    return FromLines(TableLines(QStringLiteral("px")), TableLines(QStringLiteral("dl")));
}

SortTables SortTables::FromLines(const QStringList& rankLines, const QStringList& markLines) {
    SortTables t;
    std::uint32_t size = 16;
    while (size < std::uint32_t(rankLines.size()) * 2u) size <<= 1;
    t.slots_.assign(size, Slot{});
    t.mask_ = size - 1;
    t.single_.assign(256, kAbsent);
    t.pool_.reserve(std::size_t(rankLines.size()) * 6);

    for (const QString& line : rankLines) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0) continue;
        qsizetype end = line.indexOf(u'\t', tab + 1);
        if (end < 0) end = line.size();
        const QStringView unit = QStringView(line).mid(tab + 1, end - tab - 1);
        std::uint32_t rank = 0;
        if (unit.isEmpty() || !ParseRank(QStringView(line).left(tab), &rank)) continue;
        if (t.rank(unit) != kAbsent) continue;  // the first row of a unit wins
        t.insert(unit, rank);
    }

    t.markFlags_.assign(65536, 0);
    QList<QString> distinct;
    for (const QString& m : markLines) {
        // A mark holding a line break could never be found inside a line.
        if (m.isEmpty() || m.contains(u'\r') || m.contains(u'\n')) continue;
        t.marks_ << m;
        if (m.contains(kSpace) || m.contains(kPartSeparator)) t.literalMarking_ = true;
        if (!distinct.contains(m)) distinct << m;
        if (m.size() == 1) {
            t.markFlags_[m[0].unicode()] |= 1;
        } else {
            t.markFlags_[m[0].unicode()] |= 2;
            if (std::find(t.longMarks_.begin(), t.longMarks_.end(), m) == t.longMarks_.end())
                t.longMarks_.push_back(m);
        }
    }
    // Marking mark after mark equals one left-to-right scan as long as no two marks
    // share a character; otherwise a later mark can cut an earlier one apart.
    std::vector<int> owner(65536, -1);
    for (int k = 0; k < distinct.size() && !t.literalMarking_; ++k) {
        for (QChar ch : distinct[k]) {
            int& o = owner[ch.unicode()];
            if (o >= 0 && o != k) {
                t.literalMarking_ = true;
                break;
            }
            o = k;
        }
    }
    return t;
}

void SortTables::insert(QStringView unit, std::uint32_t rank) {
    const char16_t* s = unit.utf16();
    const std::size_t n = std::size_t(unit.size());
    if (n == 1 && s[0] >= 0x0F00 && s[0] <= 0x0FFF) single_[s[0] - 0x0F00] = rank;
    const std::uint32_t h = HashUnits(s, n);
    std::uint32_t i = h & mask_;
    while (slots_[i].length != 0) i = (i + 1) & mask_;
    slots_[i] = Slot{h, std::uint32_t(pool_.size()), std::uint32_t(n), rank};
    pool_.insert(pool_.end(), s, s + n);
    ++count_;
    maxRank_ = std::max(maxRank_, rank);
}

long long SortTables::lookup(const char16_t* s, std::size_t n) const {
    if (n == 1 && s[0] >= 0x0F00 && s[0] <= 0x0FFF) return single_[s[0] - 0x0F00];
    const std::uint32_t h = HashUnits(s, n);
    for (std::uint32_t i = h & mask_;; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (slot.length == 0) return kAbsent;
        if (slot.hash == h && slot.length == n &&
            std::memcmp(pool_.data() + slot.offset, s, n * sizeof(char16_t)) == 0)
            return slot.rank;
    }
}

long long SortTables::rank(QStringView unit) const {
    if (unit.isEmpty() || slots_.empty()) return kAbsent;
    return lookup(unit.utf16(), std::size_t(unit.size()));
}

// ---------------------------------------------------------------------------------
// Keys

// Builds the key of one line: the ranks of its parts as fixed-width big-endian
// numbers, so that comparing key bytes compares the rank sequences, and a key that is
// a prefix of another sorts first.
class LineKeyer {
public:
    enum Kind { Empty, Ranked, Unranked };

    explicit LineKeyer(const SortTables& t) : t_(t), wide_(t.maxRank_ > 0xFFFF), nfd_(NfdInfo()) {}

    int rankBytes() const { return wide_ ? 4 : 2; }

    Kind key(QStringView line, std::vector<std::uint8_t>& keys) {
        if (line.isEmpty()) return Empty;
        const std::size_t start = keys.size();
        const Kind k = t_.literalMarking_ ? keyLiteral(line, keys) : keyScan(line, keys);
        if (k != Ranked) keys.resize(start);
        return k;
    }

private:
    // One scan over the line: a mark is a part of its own, a space or "~" ends a part.
    Kind keyScan(QStringView line, std::vector<std::uint8_t>& keys) {
        const char16_t* s = line.utf16();
        const std::size_t n = std::size_t(line.size());
        const std::size_t start = keys.size();
        bool cut = false;         // the marked line holds "~"
        bool onlyTildes = true;
        std::size_t partStart = 0;
        std::size_t i = 0;
        while (i < n) {
            const char16_t c = s[i];
            std::size_t markLength = 0;
            if (c == kPartSeparator || c == kSpace) {
                if (c != kPartSeparator) onlyTildes = false;
                cut = true;
                if (!addPart(s + partStart, i - partStart, keys)) return Unranked;
                partStart = ++i;
                continue;
            }
            onlyTildes = false;
            if (const std::uint8_t f = t_.markFlags_[c]) {
                if (f & 2) {
                    for (const QString& m : t_.longMarks_) {
                        if (m[0].unicode() == c && line.mid(qsizetype(i)).startsWith(m)) {
                            markLength = std::size_t(m.size());
                            break;
                        }
                    }
                }
                if (markLength == 0 && (f & 1)) markLength = 1;
            }
            if (markLength == 0) {
                ++i;
                continue;
            }
            cut = true;
            if (!addPart(s + partStart, i - partStart, keys)) return Unranked;
            if (!addPart(s + i, markLength, keys)) return Unranked;
            i += markLength;
            partStart = i;
        }
        if (!addPart(s + partStart, n - partStart, keys)) return Unranked;
        // "~" or "~~" alone marks to a single "~", which holds no unit.
        if (onlyTildes && n <= 2) return Unranked;
        // A line that was not cut is one unit or none: with no Tibetan it is unranked.
        if (!cut && keys.size() == start) return Unranked;
        return Ranked;
    }

    // Marks mark after mark by replacement, squeezes doubled "~" in one pass, cuts.
    Kind keyLiteral(QStringView line, std::vector<std::uint8_t>& keys) {
        QString m = line.toString();
        for (const QString& mark : t_.marks_)
            m.replace(mark, QString(kPartSeparator) + mark + QString(kPartSeparator));
        m.replace(QString(kSpace), QStringLiteral("~ ~"));
        m.replace(QStringLiteral("~~"), QStringLiteral("~"));
        const std::size_t start = keys.size();
        if (m.size() > 1 && m.contains(kPartSeparator)) {
            for (QStringView part : QStringView(m).split(kPartSeparator))
                if (!addPart(part.utf16(), std::size_t(part.size()), keys)) return Unranked;
            return Ranked;
        }
        if (!addPart(QStringView(m).utf16(), std::size_t(m.size()), keys)) return Unranked;
        return keys.size() == start ? Unranked : Ranked;
    }

    // Looks up one part; false when the part holds Tibetan that is no unit.
    bool addPart(const char16_t* p, std::size_t n, std::vector<std::uint8_t>& keys) {
        if (n == 0) return true;
        const long long r = partRank(p, n);
        if (r == kNoUnit) return true;
        if (r < 0) return false;
        const std::uint32_t v = std::uint32_t(r);
        if (wide_) {
            keys.push_back(std::uint8_t(v >> 24));
            keys.push_back(std::uint8_t(v >> 16));
        }
        keys.push_back(std::uint8_t(v >> 8));
        keys.push_back(std::uint8_t(v));
        return true;
    }

    long long partRank(const char16_t* p, std::size_t n) {
        bool filtered = false;
        bool needsNfd = false;
        std::uint8_t prevClass = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t c = p[i];
            if (!InUnitRange(c)) {
                if (!filtered) {
                    buffer_.assign(p, p + i);
                    filtered = true;
                }
                continue;
            }
            if (filtered) buffer_.push_back(c);
            const std::uint8_t cc = nfd_.ccc[c - 0x0F00];
            if (nfd_.decomposes[c - 0x0F00] || (cc != 0 && prevClass > cc)) needsNfd = true;
            prevClass = cc;
        }
        const char16_t* u = filtered ? buffer_.data() : p;
        const std::size_t un = filtered ? buffer_.size() : n;
        if (un == 0) return kNoUnit;
        if (needsNfd) {
            const QString nfd = QStringView(u, qsizetype(un)).toString().normalized(QString::NormalizationForm_D);
            return t_.lookup(QStringView(nfd).utf16(), std::size_t(nfd.size()));
        }
        return t_.lookup(u, un);
    }

    const SortTables& t_;
    const bool wide_;
    const TibetanNfdInfo& nfd_;
    std::vector<char16_t> buffer_;
};

// ---------------------------------------------------------------------------------
// Sort

namespace {

struct Span {
    qsizetype start;
    qsizetype length;
};

struct RankedRecord {
    std::uint64_t head;      // the first eight key bytes, zero-padded, big-endian
    std::size_t keyOffset;
    std::size_t keyLength;
    qsizetype line;
};

struct UnrankedRecord {
    int key;  // the first code unit as a signed 16-bit number
    qsizetype line;
};

}  // namespace

QString SortTibetanLines(const QString& text, const SortTables& tables, const SortProgress* progress) {
    const QStringView t(text);
    // Lines end at CR LF; text after the last CR LF is a line of its own.
    std::vector<Span> lines;
    lines.reserve(std::size_t(text.size() / 64 + 16));
    {
        qsizetype from = 0;
        qsizetype at = 0;
        const qsizetype n = t.size();
        while (from < n) {
            at = t.indexOf(u'\r', at);
            if (at < 0) {
                lines.push_back({from, n - from});
                break;
            }
            if (at + 1 < n && t[at + 1] == u'\n') {
                lines.push_back({from, at - from});
                from = at + 2;
                at = from;
            } else {
                ++at;
            }
        }
        if (text.isEmpty()) lines.push_back({0, 0});
    }
    const qsizetype m = qsizetype(lines.size());

    LineKeyer keyer(tables);
    std::vector<std::uint8_t> keys;
    keys.reserve(std::size_t(text.size()));
    std::vector<RankedRecord> ranked;
    std::vector<UnrankedRecord> unranked;
    ranked.reserve(lines.size());
    qsizetype outLength = 4;
    for (qsizetype i = 0; i < m; ++i) {
        const Span sp = lines[std::size_t(i)];
        const QStringView line = t.mid(sp.start, sp.length);
        const std::size_t keyStart = keys.size();
        switch (keyer.key(line, keys)) {
        case LineKeyer::Empty:
            break;
        case LineKeyer::Ranked: {
            std::uint64_t head = 0;
            const std::size_t len = keys.size() - keyStart;
            for (std::size_t b = 0; b < 8; ++b)
                head = (head << 8) | (b < len ? keys[keyStart + b] : 0);
            ranked.push_back({head, keyStart, len, i});
            outLength += sp.length + 2;
            break;
        }
        case LineKeyer::Unranked:
            unranked.push_back({int(std::int16_t(line[0].unicode())), i});
            outLength += sp.length + 2;
            break;
        }
        if (progress && progress->lineRead) progress->lineRead(i, m);
    }

    const std::uint8_t* pool = keys.data();
    std::sort(ranked.begin(), ranked.end(), [pool](const RankedRecord& a, const RankedRecord& b) {
        if (a.head != b.head) return a.head < b.head;
        const std::size_t common = std::min(a.keyLength, b.keyLength);
        if (common > 8) {
            const int c = std::memcmp(pool + a.keyOffset + 8, pool + b.keyOffset + 8, common - 8);
            if (c != 0) return c < 0;
        }
        if (a.keyLength != b.keyLength) return a.keyLength < b.keyLength;
        return a.line < b.line;
    });
    std::sort(unranked.begin(), unranked.end(), [](const UnrankedRecord& a, const UnrankedRecord& b) {
        return a.key != b.key ? a.key < b.key : a.line < b.line;
    });

    QString out;
    out.reserve(outLength);
    const qsizetype r = qsizetype(ranked.size() + unranked.size());
    qsizetype j = 0;
    auto place = [&](qsizetype line) {
        const Span sp = lines[std::size_t(line)];
        out.append(t.mid(sp.start, sp.length));
        out.append(u"\r\n");
        ++j;
        if (progress && progress->entryWritten) progress->entryWritten(j, r);
    };
    for (const RankedRecord& rec : ranked) place(rec.line);
    out.append(u"\r\n\r\n");
    for (const UnrankedRecord& rec : unranked) place(rec.line);
    return out;
}

QString SortTibetanLines(const QString& text) {
    return SortTibetanLines(text, SortTables::Load());
}

}  // namespace varnel
