#pragma once
// Tibetan dictionary order for lines of text. The order is carried by the rank table
// "px" (one known syllable, mark or sign per row, in dictionary order, with a
// fixed-width decimal rank) and the separator list "dl". A line's key is the sequence
// of the ranks of its parts; a line holding a part that the table does not know cannot
// be ranked and is filed after the ranked lines, by its first code unit.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

namespace varnel {

// The rank table and the separator marks, built once per sort.
class SortTables {
public:
    // From the embedded resources "px" and "dl".
    static SortTables Load();
    // From table lines: `rankLines` "rank TAB unit", `markLines` one mark a line.
    static SortTables FromLines(const QStringList& rankLines, const QStringList& markLines);

    // Rank of a unit taken exactly as given (no normalisation); -1 when absent.
    long long rank(QStringView unit) const;
    int unitCount() const { return count_; }
    // Ranks above 65535 take two 16-bit words in a key.
    bool wideRanks() const { return maxRank_ > 0xFFFF; }

private:
    friend class LineKeyer;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;  // into pool_
        std::uint32_t length = 0;  // 0: empty slot
        std::uint32_t rank = 0;
    };
    void insert(QStringView unit, std::uint32_t rank);
    long long lookup(const char16_t* s, std::size_t n) const;
    long long probe(std::uint32_t hash, const char16_t* s, std::size_t n) const;

    std::vector<char16_t> pool_;
    std::vector<Slot> slots_;
    std::uint32_t mask_ = 0;
    int count_ = 0;
    std::uint32_t maxRank_ = 0;
    // Units of one Tibetan code unit, U+0F00..U+0FFF, looked up directly.
    std::vector<std::int64_t> single_;

    // What each code unit is to the line scan (bits of CharKind in the source) and the
    // marks longer than one unit, in list order.
    std::vector<std::uint8_t> charKind_;
    std::vector<QString> longMarks_;
    QStringList marks_;
    // Set when marks overlap each other or hold a space or "~": lines are then marked
    // by literal replacement, mark after mark, instead of the one-pass scan.
    bool literalMarking_ = false;
};

// Called after each line read (done = i, the 0-based line index, of count lines) and
// after each sorted entry written (done = j, 1-based, of count entries).
struct SortProgress {
    std::function<void(qsizetype done, qsizetype count)> lineRead;
    std::function<void(qsizetype done, qsizetype count)> entryWritten;
    // Asked now and then; true stops the sort, which then returns a null string.
    std::function<bool()> cancelled;
};

// Sorts the lines of `text` (cut at CR LF; a missing final CR LF is supplied):
// the ranked lines in key order, then CR LF CR LF, then the unrankable lines ordered
// by their first code unit read as a signed 16-bit number. Each line is followed by
// CR LF; empty lines are dropped; lines with equal keys keep their input order.
QString SortTibetanLines(const QString& text, const SortTables& tables,
                         const SortProgress* progress = nullptr);
// The same with the embedded tables.
QString SortTibetanLines(const QString& text);

}  // namespace varnel
