#pragma once
// A trie over short sequences of Tibetan-block code units (U+0F00..U+0FFF), giving the
// longest key that starts at a position in one walk. The Dedris conversion (keys of 1
// to 7 units) and the extension-set conversion (2 to 6 units) both use it. Keys are
// numbered in table order and the first number of a key stays.
#include <QStringView>
#include <cstdint>
#include <vector>

namespace varnel {

class TibetanTrie {
public:
    static constexpr char16_t kBase = 0x0F00;
    static constexpr int kRange = 0x100;

    // Builds the trie of keys 0 .. count-1 (key(i) gives a QStringView); the value of a
    // key is its number, and a key that comes again keeps its first number. Keys that
    // are empty or hold a unit outside the block are left out.
    template <typename KeyOf>
    void build(int count, KeyOf key) {
        *this = TibetanTrie();
        auto usable = [](QStringView k) {
            if (k.isEmpty()) return false;
            for (QChar c : k)
                if (c.unicode() < kBase || c.unicode() >= kBase + kRange) return false;
            return true;
        };
        for (int i = 0; i < count; ++i) {
            const QStringView k = key(i);
            if (!usable(k)) continue;
            for (QChar c : k)
                if (!alphabet_[c.unicode() - kBase]) alphabet_[c.unicode() - kBase] = uint8_t(++letters_);
        }
        width_ = size_t(letters_) + 1;
        for (int i = 0; i < count; ++i) {
            const QStringView k = key(i);
            if (usable(k)) insert(k, i);
        }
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
            if (off >= unsigned(kRange)) break;
            const size_t a = alphabet_[off];
            const size_t b = size_t(block_[size_t(node)]);
            if (a == 0 || b == 0) break;
            node = children_[b * width_ + a];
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

private:
    // Units are renumbered 1..n (0 = in no key); a node with children owns a block of
    // n + 1 child slots, block 0 standing for "no children". Node numbers are 16 bits:
    // the program's tables need a few thousand; keys past that limit are left out.
    void insert(QStringView key, int value) {
        int node = 0;
        for (QChar c : key) {
            const size_t a = alphabet_[c.unicode() - kBase];
            if (block_[size_t(node)] == 0) {
                block_[size_t(node)] = int32_t(blocks_++);
                children_.resize(blocks_ * width_, 0);
            }
            const size_t slot = size_t(block_[size_t(node)]) * width_ + a;
            int child = children_[slot];
            if (child == 0) {
                if (values_.size() >= 0xFFFF) return;
                child = int(values_.size());
                values_.push_back(-1);
                block_.push_back(0);
                children_[slot] = uint16_t(child);
            }
            node = child;
        }
        if (values_[size_t(node)] < 0) values_[size_t(node)] = value;
        if (int(key.size()) > maxKey_) maxKey_ = int(key.size());
    }

    uint8_t alphabet_[kRange] = {};
    int letters_ = 0;
    size_t width_ = 1;
    size_t blocks_ = 1;
    std::vector<uint16_t> children_;
    std::vector<int32_t> values_ = std::vector<int32_t>(1, -1);  // per node; -1 no key ends there
    std::vector<int32_t> block_ = std::vector<int32_t>(1, 0);    // per node; 0 no children
    int maxKey_ = 0;
};

}  // namespace varnel
