#include "LegacyTables.h"

#include <algorithm>

namespace varnel {

ForwardTable::ForwardTable() : entries_(65536) {}

ForwardTable::ForwardTable(const MappingTable& forward) : entries_(65536) {
    values_.reserve(size_t(forward.size()) * 3);
    for (auto it = forward.map().cbegin(); it != forward.map().cend(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        if (key.size() != 1 || value.isEmpty()) continue;
        Entry& e = entries_[key[0].unicode()];
        e.offset = uint32_t(values_.size());
        e.len = uint32_t(value.size());
        values_.insert(values_.end(), value.utf16(), value.utf16() + value.size());
        maxLen_ = std::max(maxLen_, int(value.size()));
    }
    if (values_.empty()) values_.push_back(0);  // keeps data() valid
}

ForwardTable ForwardTable::Load(const QString& code) {
    return ForwardTable(LoadMappingTable(code, TableDirection::Forward));
}

void ForwardTable::mapInto(const char16_t* in, qsizetype n, QString& out) const {
    const qsizetype start = out.size();
    out.resize(start + n * maxLen_);
    char16_t* w = reinterpret_cast<char16_t*>(out.data()) + start;
    const Entry* entries = entries_.data();
    const char16_t* vals = values_.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        const Entry e = entries[c];
        if (e.len == 0) {
            *w++ = c;
        } else if (e.len == 1) {
            *w++ = vals[e.offset];
        } else {
            const char16_t* v = vals + e.offset;
            for (uint32_t k = 0; k < e.len; ++k) w[k] = v[k];
            w += e.len;
        }
    }
    out.resize(w - reinterpret_cast<char16_t*>(out.data()));
}

// ---------------------------------------------------------------------------------

ReverseTable::ReverseTable() {
    nodes_.emplace_back();
    values_.push_back(0);
}

ReverseTable::ReverseTable(const MappingTable& reverse) : ReverseTable() {
    for (auto it = reverse.map().cbegin(); it != reverse.map().cend(); ++it) {
        const QString& key = it.key();
        if (key.isEmpty() || key.size() > kMaxKey || it.value().isEmpty()) continue;
        if (!IsTibetan(key[0].unicode())) continue;
        insert(key, it.value());
    }
}

ReverseTable ReverseTable::Load(const QString& code) {
    return ReverseTable(LoadMappingTable(code, TableDirection::Reverse));
}

void ReverseTable::insert(const QString& key, const QString& value) {
    int node = 0;
    for (QChar qc : key) {
        const char16_t c = qc.unicode();
        int next = child(node, c);
        if (next <= 0) {
            next = int(nodes_.size());
            nodes_.emplace_back();
            const unsigned k = unsigned(c) - 0x0F00u;
            if (k < 256u) {
                if (nodes_[node].childBase < 0) {
                    nodes_[node].childBase = int32_t(children_.size());
                    children_.resize(children_.size() + 256, 0);
                }
                children_[size_t(nodes_[node].childBase) + k] = next;
            } else {
                nodes_[node].otherChildren = true;
                others_.insert((quint64(node) << 16) | c, next);
            }
        }
        node = next;
    }
    Node& nd = nodes_[node];
    nd.valueOffset = uint32_t(values_.size());
    nd.valueLen = uint16_t(std::min<qsizetype>(value.size(), 65535));
    values_.insert(values_.end(), value.utf16(), value.utf16() + nd.valueLen);
    maxLen_ = std::max(maxLen_, int(nd.valueLen));
    ++keys_;
}

}  // namespace varnel
