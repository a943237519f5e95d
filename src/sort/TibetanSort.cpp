#include "TibetanSort.h"

#include <QChar>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "text/TableResource.h"
#include "text/TibetanChars.h"
#include "text/TibetanNormalise.h"

namespace varnel {
namespace {

constexpr char16_t kPartSeparator = u'~';
constexpr char16_t kSpace = u' ';
constexpr long long kAbsent = -1;
constexpr long long kNoUnit = -2;  // the part holds no character of the unit range

// Only these characters of a part take part in the lookup; the rest stays in the line.
inline bool InUnitRange(char16_t c) { return IsTibetanLookupUnit(c); }

constexpr std::uint32_t kHashStart = 2166136261u;
inline std::uint32_t HashStep(std::uint32_t h, char16_t c) { return (h ^ c) * 16777619u; }
inline std::uint32_t HashFinish(std::uint32_t h) { return h ^ (h >> 16); }

inline std::uint32_t HashUnits(const char16_t* s, std::size_t n) {
    std::uint32_t h = kHashStart;
    for (std::size_t i = 0; i < n; ++i) h = HashStep(h, s[i]);
    return HashFinish(h);
}

// What a code unit is to the line scan; 0 is a plain character of the unit range.
enum CharKind : std::uint8_t {
    kOutsideRange = 1,  // dropped from the lookup text, stays in the line
    kOneUnitMark = 2,
    kLongMarkStart = 4,
    kSpaceCut = 8,
    kTildeCut = 16,
};

constexpr std::uint8_t kDecomposes = kTibetanDecomposes;
const std::uint8_t* NfdClasses() { return TibetanNfdClasses(); }

// False when the sequence of classes breaks canonical order or a character decomposes.
inline bool StaysNfd(std::uint8_t prev, std::uint8_t cc) {
    return cc != kDecomposes && (cc == 0 || prev <= cc);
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

    t.charKind_.assign(65536, 0);
    for (int c = 0; c < 65536; ++c)
        if (!InUnitRange(char16_t(c))) t.charKind_[c] = kOutsideRange;
    t.charKind_[kSpace] |= kSpaceCut;
    t.charKind_[kPartSeparator] |= kTildeCut;
    QList<QString> distinct;
    for (const QString& m : markLines) {
        // A mark holding a line break could never be found inside a line.
        if (m.isEmpty() || m.contains(u'\r') || m.contains(u'\n')) continue;
        t.marks_ << m;
        if (m.contains(kSpace) || m.contains(kPartSeparator)) t.literalMarking_ = true;
        if (!distinct.contains(m)) distinct << m;
        if (m.size() == 1) {
            t.charKind_[m[0].unicode()] |= kOneUnitMark;
        } else {
            t.charKind_[m[0].unicode()] |= kLongMarkStart;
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
    if (n == 1 && IsTibetanBlock(s[0])) single_[s[0] - 0x0F00] = rank;
    const std::uint32_t h = HashUnits(s, n);
    std::uint32_t i = h & mask_;
    while (slots_[i].length != 0) i = (i + 1) & mask_;
    slots_[i] = Slot{h, std::uint32_t(pool_.size()), std::uint32_t(n), rank};
    pool_.insert(pool_.end(), s, s + n);
    ++count_;
    maxRank_ = std::max(maxRank_, rank);
}

long long SortTables::lookup(const char16_t* s, std::size_t n) const {
    if (n == 1 && IsTibetanBlock(s[0])) return single_[s[0] - 0x0F00];
    return probe(HashUnits(s, n), s, n);
}

long long SortTables::probe(std::uint32_t h, const char16_t* s, std::size_t n) const {
    for (std::uint32_t i = h & mask_;; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (slot.length == 0) return kAbsent;
        if (slot.hash == h && slot.length == n) {
            const char16_t* u = pool_.data() + slot.offset;
            std::size_t k = 0;
            while (k < n && u[k] == s[k]) ++k;
            if (k == n) return slot.rank;
        }
    }
}

long long SortTables::rank(QStringView unit) const {
    if (unit.isEmpty() || slots_.empty()) return kAbsent;
    return lookup(unit.utf16(), std::size_t(unit.size()));
}

// ---------------------------------------------------------------------------------
// Keys

namespace {

// The key words of all lines, one after another, in storage the caller sized.
struct KeyWords {
    std::uint16_t* words = nullptr;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    void push_back(std::uint16_t w) { words[count++] = w; }
    void resize(std::size_t n) { count = n; }
    std::uint16_t operator[](std::size_t i) const { return words[i]; }
};

}  // namespace

// Builds the key of one line: the ranks of its parts as fixed-width big-endian
// numbers (one or two 16-bit words each), so that comparing key bytes compares the
// rank sequences, and a key that is a prefix of another sorts first.
class LineKeyer {
public:
    enum Kind { Empty, Ranked, Unranked };

    explicit LineKeyer(const SortTables& t)
        : t_(t), kind_(t.charKind_.data()), nfd_(NfdClasses()), wide_(t.maxRank_ > 0xFFFF) {}

    Kind key(QStringView line, KeyWords& keys) {
        if (line.isEmpty()) return Empty;
        const std::size_t start = keys.size();
        const Kind k = t_.literalMarking_ ? keyLiteral(line, keys) : keyScan(line, keys);
        if (k != Ranked) keys.resize(start);
        return k;
    }

private:
    // One scan over the line: a mark is a part of its own, a space or "~" ends a part.
    // A part's hash is gathered while it is scanned; parts holding characters outside
    // the unit range, or not in NFD, take the slow lookup.
    Kind keyScan(QStringView line, KeyWords& keys) {
        const char16_t* s = line.utf16();
        const std::size_t n = std::size_t(line.size());
        const std::size_t start = keys.size();
        bool cut = false;  // the marked line holds "~"
        std::size_t partStart = 0;
        std::uint32_t h = kHashStart;
        bool slow = false;  // characters to drop, or not in NFD
        std::uint8_t prevClass = 0;

        auto endPart = [&](std::size_t end) {
            const std::size_t len = end - partStart;
            long long r;
            if (len == 0)
                r = kNoUnit;
            else if (slow)
                r = partRank(s + partStart, len);
            else if (len == 1)
                r = t_.single_[s[partStart] - 0x0F00];
            else
                r = t_.probe(HashFinish(h), s + partStart, len);
            h = kHashStart;
            slow = false;
            prevClass = 0;
            return addRank(r, keys);
        };

        std::size_t i = 0;
        while (i < n) {
            const char16_t c = s[i];
            const std::uint8_t k = kind_[c];
            if (k == 0) {
                h = HashStep(h, c);
                const std::uint8_t cc = nfd_[c - 0x0F00];
                if (!StaysNfd(prevClass, cc)) slow = true;
                prevClass = cc;
                ++i;
                continue;
            }
            if (k & (kSpaceCut | kTildeCut)) {
                cut = true;
                if (!endPart(i)) return Unranked;
                partStart = ++i;
                continue;
            }
            std::size_t markLength = 0;
            if (k & kLongMarkStart) {
                for (const QString& m : t_.longMarks_) {
                    if (m[0].unicode() == c && line.mid(qsizetype(i)).startsWith(m)) {
                        markLength = std::size_t(m.size());
                        break;
                    }
                }
            }
            if (markLength == 0 && (k & kOneUnitMark)) markLength = 1;
            if (markLength == 0) {
                // An ordinary character after all (the start of a longer mark that
                // does not follow here, or a character outside the unit range).
                if (k & kOutsideRange) {
                    slow = true;
                } else {
                    h = HashStep(h, c);
                    const std::uint8_t cc = nfd_[c - 0x0F00];
                    if (!StaysNfd(prevClass, cc)) slow = true;
                    prevClass = cc;
                }
                ++i;
                continue;
            }
            cut = true;
            if (!endPart(i)) return Unranked;
            if (!addRank(partRank(s + i, markLength), keys)) return Unranked;
            i += markLength;
            partStart = i;
        }
        if (!endPart(n)) return Unranked;
        // "~" or "~~" alone marks to a single "~", which holds no unit.
        if (n <= 2 && s[0] == kPartSeparator && s[n - 1] == kPartSeparator) return Unranked;
        // A line that was not cut is one unit or none: with no Tibetan it is unranked.
        if (!cut && keys.size() == start) return Unranked;
        return Ranked;
    }

    // Marks mark after mark by replacement, squeezes doubled "~" in one pass, cuts.
    Kind keyLiteral(QStringView line, KeyWords& keys) {
        QString m = line.toString();
        for (const QString& mark : t_.marks_)
            m.replace(mark, QString(kPartSeparator) + mark + QString(kPartSeparator));
        m.replace(QString(kSpace), QStringLiteral("~ ~"));
        m.replace(QStringLiteral("~~"), QStringLiteral("~"));
        const std::size_t start = keys.size();
        if (m.size() > 1 && m.contains(kPartSeparator)) {
            for (QStringView part : QStringView(m).split(kPartSeparator))
                if (part.size() && !addRank(partRank(part.utf16(), std::size_t(part.size())), keys))
                    return Unranked;
            return Ranked;
        }
        if (!addRank(partRank(QStringView(m).utf16(), std::size_t(m.size())), keys)) return Unranked;
        return keys.size() == start ? Unranked : Ranked;
    }

    // Appends a part's rank; false when the part holds Tibetan that is no unit.
    bool addRank(long long r, KeyWords& keys) {
        if (r == kNoUnit) return true;
        if (r < 0) return false;
        const std::uint32_t v = std::uint32_t(r);
        if (wide_) keys.push_back(qToBigEndian(std::uint16_t(v >> 16)));
        keys.push_back(qToBigEndian(std::uint16_t(v)));
        return true;
    }

    // The general lookup: keeps the characters of the unit range, brings them to NFD.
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
            const std::uint8_t cc = nfd_[c - 0x0F00];
            if (!StaysNfd(prevClass, cc)) needsNfd = true;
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
    const std::uint8_t* kind_;
    const std::uint8_t* nfd_;
    const bool wide_;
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
    std::uint64_t head;      // the first four key words, zero-padded
    std::size_t keyOffset;   // in words
    std::size_t keyLength;
    qsizetype line;
};

struct UnrankedRecord {
    int key;  // the first code unit as a signed 16-bit number
    qsizetype line;
};

// Whether the caller asked the sort to stop; asked every 4096 lines and once more
// between reading the lines and writing the result.
bool Stopped(const SortProgress* progress, qsizetype line) {
    return progress && progress->cancelled && (line & 4095) == 0 && progress->cancelled();
}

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
    // One buffer serves first for the keys and then for the sorted text, so the pages
    // of the keys are not asked for twice. Every rank stands for at least one code
    // unit of its part, so the keys take at most one word per code unit (two with
    // ranks above 65535, which get storage of their own); the sorted text is at most
    // the text, a supplied final CR LF and the four units between the blocks.
    QString out(text.size() + 6, Qt::Uninitialized);
    std::unique_ptr<std::uint16_t[]> wideStore;
    KeyWords keys;
    if (tables.wideRanks()) {
        wideStore.reset(new std::uint16_t[std::size_t(text.size()) * 2 + 4]);
        keys.words = wideStore.get();
    } else {
        keys.words = reinterpret_cast<std::uint16_t*>(out.data());
    }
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
            for (std::size_t w = 0; w < 4; ++w)
                head = (head << 16) | (w < len ? qFromBigEndian(keys[keyStart + w]) : 0);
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
        if (Stopped(progress, i)) return QString();
    }

    // Keys are big-endian words: byte order is rank order.
    const auto* pool = reinterpret_cast<const unsigned char*>(keys.words);
    std::sort(ranked.begin(), ranked.end(), [pool](const RankedRecord& a, const RankedRecord& b) {
        if (a.head != b.head) return a.head < b.head;
        const std::size_t common = std::min(a.keyLength, b.keyLength);
        if (common > 4) {
            const int c = std::memcmp(pool + 2 * (a.keyOffset + 4), pool + 2 * (b.keyOffset + 4), 2 * (common - 4));
            if (c != 0) return c < 0;
        }
        if (a.keyLength != b.keyLength) return a.keyLength < b.keyLength;
        return a.line < b.line;
    });
    std::sort(unranked.begin(), unranked.end(), [](const UnrankedRecord& a, const UnrankedRecord& b) {
        return a.key != b.key ? a.key < b.key : a.line < b.line;
    });

    // The keys are no longer needed: the sorted text overwrites them.
    Q_ASSERT(outLength <= out.size());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype at = 0;
    const qsizetype r = qsizetype(ranked.size() + unranked.size());
    qsizetype j = 0;
    auto place = [&](qsizetype line) {
        const Span sp = lines[std::size_t(line)];
        std::memcpy(o + at, t.utf16() + sp.start, std::size_t(sp.length) * sizeof(char16_t));
        at += sp.length;
        o[at++] = u'\r';
        o[at++] = u'\n';
        ++j;
        if (progress && progress->entryWritten) progress->entryWritten(j, r);
    };
    if (Stopped(progress, 0)) return QString();
    for (const RankedRecord& rec : ranked) place(rec.line);
    for (int k = 0; k < 2; ++k) {
        o[at++] = u'\r';
        o[at++] = u'\n';
    }
    for (const UnrankedRecord& rec : unranked) place(rec.line);
    out.resize(at);
    return out;
}

QString SortTibetanLines(const QString& text) {
    return SortTibetanLines(text, SortTables::Load());
}

}  // namespace varnel
