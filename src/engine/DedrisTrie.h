#pragma once
// A trie over short sequences of Tibetan-block code units (U+0F00..U+0FFF), giving the
// longest key that starts at a position in one walk. The Dedris conversion (keys of 1
// to 7 units) and the extension-set conversion (2 to 6 units) both use it. Keys are
// added in table order and the first value added for a key stays.
#include <QStringView>
#include <cstdint>
#include <vector>

namespace varnel {

class TibetanTrie {
public:
    static constexpr char16_t kBase = 0x0F00;
    static constexpr int kFanOut = 0x100;

    TibetanTrie() : root_(kFanOut, 0), slots_(kInitialSlots), values_(1, -1) {}

    // False (nothing added) when the key is empty or holds a unit outside the block.
    bool add(QStringView key, int value) {
        if (key.isEmpty()) return false;
        for (QChar c : key)
            if (c.unicode() < kBase || c.unicode() >= kBase + kFanOut) return false;
        int node = 0;
        for (QChar c : key) {
            const int off = c.unicode() - kBase;
            int child = childOf(node, off);
            if (child == 0) {
                child = int(values_.size());
                values_.push_back(-1);
                setChild(node, off, child);
            }
            node = child;
        }
        if (values_[size_t(node)] < 0) values_[size_t(node)] = value;
        if (int(key.size()) > maxKey_) maxKey_ = int(key.size());
        return true;
    }

    // The value of the longest key that text[pos..end) begins with, or -1; its length
    // goes to *len.
    int longest(const char16_t* text, int pos, int end, int* len) const {
        int node = 0;
        int best = -1;
        int bestLen = 0;
        const int stop = pos + maxKey_ < end ? pos + maxKey_ : end;
        for (int i = pos; i < stop; ++i) {
            const unsigned off = unsigned(text[i]) - kBase;
            if (off >= unsigned(kFanOut)) break;
            node = childOf(node, int(off));
            if (node == 0) break;
            if (values_[size_t(node)] >= 0) {
                best = values_[size_t(node)];
                bestLen = i - pos + 1;
            }
        }
        *len = bestLen;
        return best;
    }

    // Exact lookup; -1 when the key is absent.
    int find(QStringView key) const {
        int len = 0;
        const int v = longest(reinterpret_cast<const char16_t*>(key.utf16()), 0, int(key.size()), &len);
        return len == int(key.size()) ? v : -1;
    }

    int maxKeyLength() const { return maxKey_; }

private:
    // The root's children sit in a flat array; deeper edges in a small open-addressing
    // table keyed by (node, unit), which keeps the whole trie a few tens of kilobytes.
    struct Slot {
        uint32_t key = 0;  // (node << 8 | unit offset) + 1; 0 = empty
        int32_t child = 0;
    };
    static constexpr size_t kInitialSlots = 4096;

    static uint32_t EdgeKey(int node, int off) { return (uint32_t(node) << 8 | uint32_t(off)) + 1; }
    size_t slotOf(uint32_t key) const {
        const size_t mask = slots_.size() - 1;
        size_t i = (key * 2654435761u) & mask;
        while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
        return i;
    }
    int childOf(int node, int off) const {
        if (node == 0) return root_[size_t(off)];
        const Slot& s = slots_[slotOf(EdgeKey(node, off))];
        return s.key ? s.child : 0;
    }
    void setChild(int node, int off, int child) {
        if (node == 0) {
            root_[size_t(off)] = child;
            return;
        }
        if ((used_ + 1) * 2 > slots_.size()) grow();
        Slot& s = slots_[slotOf(EdgeKey(node, off))];
        s.key = EdgeKey(node, off);
        s.child = child;
        ++used_;
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.key) slots_[slotOf(s.key)] = s;
    }

    std::vector<int32_t> root_;
    std::vector<Slot> slots_;
    std::vector<int32_t> values_;  // per node; -1 when no key ends there
    size_t used_ = 0;
    int maxKey_ = 0;
};

}  // namespace varnel
