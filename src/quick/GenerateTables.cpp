// quick_tables_gen OUTPUT.cpp: writes the quick converter's tables (QuickTables.h) as
// C++ arrays, taken from the tables the engine builds at run time: the forward arrays
// unit by unit from ForwardTable, the reverse trie from the same reverse mapping the
// engine loads (checked against ReverseTable's own lookup for every key and prefix),
// and the Tibetan decompositions from the same normalisation the engine uses.
#include <QChar>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/LegacyTables.h"
#include "quick/QuickMatch.h"
#include "text/Encodings.h"
#include "text/MappingTable.h"
#include "text/TibetanChars.h"
#include "text/TibetanNormalise.h"

using namespace varnel;

namespace {

std::string out;

template <class T>
void Array(const char* type, const std::string& name, const std::vector<T>& v, bool isStatic = true) {
    out += std::string(isStatic ? "static " : "") + "const " + type + " " + name + "[] = {";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 16 == 0) out += "\n    ";
        out += std::to_string(v[i]) + (sizeof(T) == 8 ? "ull," : ",");
    }
    if (v.empty()) out += "0";
    out += "\n};\n";
}

struct Node {
    std::map<char16_t, int> kids;
    uint32_t value = 0;
};

// The reverse arrays while they are built; view() reads them as the quick converter
// does.
struct Reverse {
    std::vector<int32_t> root = std::vector<int32_t>(256, 0);
    std::vector<quick::TrieNode> nodes;
    std::vector<int32_t> children;
    std::vector<uint64_t> otherKeys;
    std::vector<int32_t> otherKids;
    std::vector<char16_t> values{0};
    int maxLen = 1;

    quick::ReverseData view() const {
        return {root.data(), nodes.data(), children.data(), otherKeys.data(), otherKids.data(),
                uint32_t(otherKeys.size()), values.data(), maxLen, nullptr};
    }
};

// A key the reverse lookup can match: at most kMaxKey units, starting in the lookup
// range.
bool LookupKey(const QString& key) {
    return !key.isEmpty() && key.size() <= ReverseTable::kMaxKey && IsTibetanLookupUnit(key[0].unicode());
}

Reverse BuildReverse(const MappingTable& table) {
    std::vector<Node> trie(1);
    Reverse r;
    for (auto it = table.map().cbegin(); it != table.map().cend(); ++it) {
        const QString& key = it.key();
        if (!LookupKey(key) || it.value().isEmpty()) continue;
        int node = 0;
        for (const QChar c : key) {
            const auto found = trie[size_t(node)].kids.find(c.unicode());
            if (found != trie[size_t(node)].kids.end()) {
                node = found->second;
            } else {
                const int next = int(trie.size());
                trie[size_t(node)].kids.emplace(c.unicode(), next);
                trie.emplace_back();
                node = next;
            }
        }
        const QString& value = it.value();
        const qsizetype len = std::min<qsizetype>(value.size(), 255);
        trie[size_t(node)].value = uint32_t(r.values.size()) << 8 | uint32_t(len);
        const char16_t* units = reinterpret_cast<const char16_t*>(value.utf16());
        r.values.insert(r.values.end(), units, units + len);
        r.maxLen = std::max(r.maxLen, int(len));
    }
    const size_t n = trie.size();
    r.nodes.resize(n);
    std::vector<std::pair<uint64_t, int32_t>> others;
    for (size_t i = 0; i < n; ++i) {
        quick::TrieNode& node = r.nodes[i];
        node = {trie[i].value, 0, 0, 0, 0};
        unsigned lo = 0xFFFF, hi = 0;
        for (const auto& [c, kid] : trie[i].kids)
            if (IsTibetanBlock(c)) {
                lo = std::min<unsigned>(lo, c);
                hi = std::max<unsigned>(hi, c);
            }
        if (lo <= hi) {
            node.base = uint32_t(r.children.size());
            node.lo = uint16_t(lo);
            node.span = uint16_t(hi - lo + 1);
            r.children.resize(r.children.size() + node.span, 0);
        }
        for (const auto& [c, kid] : trie[i].kids) {
            if (IsTibetanBlock(c)) {
                r.children[node.base + (c - node.lo)] = kid;
            } else {
                node.hasOther = 1;
                others.emplace_back((uint64_t(i) << 16) | c, kid);
            }
        }
    }
    std::sort(others.begin(), others.end());
    for (const auto& [key, kid] : others) {
        r.otherKeys.push_back(key);
        r.otherKids.push_back(kid);
    }
    for (const auto& [c, kid] : trie[0].kids) r.root[c - 0x0F00u] = kid;  // keys start in the block
    return r;
}

// Every key of the mapping and every prefix of it, looked up in the engine's table
// and in the arrays: the same length and the same value, or the build stops.
bool SameAsEngine(const Reverse& r, const ReverseTable& engine, const MappingTable& table, const QString& code) {
    const quick::ReverseData view = r.view();
    for (auto it = table.map().cbegin(); it != table.map().cend(); ++it) {
        const QString& key = it.key();
        for (qsizetype len = 1; len <= key.size(); ++len) {
            const char16_t* p = reinterpret_cast<const char16_t*>(key.utf16());
            if (!IsTibetanLookupUnit(*p)) break;
            const char16_t* v = nullptr;
            int vlen = 0;
            const int m = engine.match(p, p + len, &v, &vlen);
            const char16_t* mine = nullptr;
            int mineLen = 0;
            const int m2 = quick::ReverseMatch(view, p, p + len, &mine, &mineLen);
            if (m != m2 || (m && QStringView(mine, mineLen) != QStringView(v, vlen))) {
                std::fprintf(stderr, "quick_tables_gen: %s: the reverse trie differs from the engine's\n",
                             qPrintable(code));
                return false;
            }
        }
    }
    return true;
}

bool WriteEncoding(Encoding e, int index) {
    const QString code = EncodingCode(e);
    const std::string id = std::to_string(index);

    const ForwardTable fwd = ForwardTable::Load(code);
    std::vector<uint16_t> pageBlock(256, 0);
    std::vector<uint32_t> entries(256, 0);
    std::vector<char16_t> fvalues{0, 0};  // offsets 0 and 1 are never values
    for (unsigned page = 0; page < 256; ++page) {
        std::vector<uint32_t> block(256, 0);
        bool any = false;
        for (unsigned i = 0; i < 256; ++i) {
            const char16_t c = char16_t(page << 8 | i);
            int len = 0;
            const char16_t* v = fwd.value(c, &len);
            if (len > 0) {
                block[i] = uint32_t(fvalues.size()) << 8 | uint32_t(len);
                fvalues.insert(fvalues.end(), v, v + len);
            } else if (fwd.isCodeWithoutRow(c)) {
                block[i] = 1u << 8;
            }
            any = any || block[i] != 0;
        }
        if (!any) continue;
        pageBlock[page] = uint16_t(entries.size() / 256);
        entries.insert(entries.end(), block.begin(), block.end());
    }
    Array("uint16_t", "kFwdPages" + id, pageBlock);
    Array("uint32_t", "kFwdEntries" + id, entries);
    Array("char16_t", "kFwdValues" + id, fvalues);

    const MappingTable reverse = LoadMappingTable(code, TableDirection::Reverse);
    const Reverse r = BuildReverse(reverse);
    if (!SameAsEngine(r, ReverseTable::Load(code), reverse, code)) return false;
    // The units inside keys, as the streamed route counts them (keys without a value too).
    std::vector<uint64_t> inside(1024, 0);
    for (auto it = reverse.map().cbegin(); it != reverse.map().cend(); ++it) {
        const QString& key = it.key();
        if (!LookupKey(key)) continue;
        for (qsizetype i = 1; i < key.size(); ++i) inside[key[i].unicode() >> 6] |= 1ULL << (key[i].unicode() & 63);
    }
    Array("int32_t", "kRevRoot" + id, r.root);
    out += "static const TrieNode kRevNodes" + id + "[] = {\n";
    for (const quick::TrieNode& node : r.nodes)
        out += "    {" + std::to_string(node.value) + "u, " + std::to_string(node.base) + "u, " + std::to_string(node.lo) +
               ", " + std::to_string(node.span) + ", " + std::to_string(node.hasOther) + "},\n";
    out += "};\n";
    Array("int32_t", "kRevChildren" + id, r.children);
    Array("uint64_t", "kRevOtherKeys" + id, r.otherKeys);
    Array("int32_t", "kRevOtherKids" + id, r.otherKids);
    Array("char16_t", "kRevValues" + id, r.values);
    Array("uint64_t", "kRevInside" + id, inside);
    out += "static const EncodingTables kTables" + id + " = {\n    {kFwdPages" + id + ", kFwdEntries" + id +
           ", kFwdValues" + id + ", " + std::to_string(fwd.maxValueLength()) + "},\n    {kRevRoot" + id +
           ", kRevNodes" + id + ", kRevChildren" + id + ", kRevOtherKeys" + id + ", kRevOtherKids" + id + ", " +
           std::to_string(r.otherKeys.size()) + "u, kRevValues" + id + ", " + std::to_string(r.maxLen) +
           ", kRevInside" + id + "}};\n\n";
    return true;
}

void WriteNormalisation() {
    const uint8_t* classes = TibetanNfdClasses();
    std::vector<uint8_t> nfdClass(classes, classes + 256), combining(256);
    std::vector<uint16_t> offsets{0};
    std::vector<char16_t> units;
    for (int i = 0; i < 256; ++i) {
        const char16_t c = char16_t(0x0F00 + i);
        combining[size_t(i)] = uint8_t(QChar::combiningClass(c));
        if (nfdClass[size_t(i)] == kTibetanDecomposes) {
            const QString d = NormaliseTibetan(QString(QChar(c)));
            for (const QChar u : d) {
                if (!IsTibetanBlock(u.unicode())) {
                    std::fprintf(stderr, "quick_tables_gen: U+%04X decomposes outside the Tibetan block\n", unsigned(c));
                    std::exit(1);
                }
                units.push_back(u.unicode());
            }
        }
        offsets.push_back(uint16_t(units.size()));
    }
    out += "extern const uint8_t kNfdClass[256];\nextern const uint8_t kCombiningClass[256];\n"
           "extern const uint16_t kNfdOffset[257];\nextern const char16_t kNfdUnits[];\n";
    Array("uint8_t", "kNfdClass", nfdClass, false);
    Array("uint8_t", "kCombiningClass", combining, false);
    Array("uint16_t", "kNfdOffset", offsets, false);
    Array("char16_t", "kNfdUnits", units, false);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quick_tables_gen OUTPUT.cpp\n");
        return 2;
    }
    out = "// Generated by quick_tables_gen from the conversion tables; do not edit.\n"
          "#include \"quick/QuickTables.h\"\n\nnamespace varnel::quick {\n\n";
    const Encoding legacy[] = {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG};
    for (int i = 0; i < 4; ++i)
        if (!WriteEncoding(legacy[i], i)) return 1;
    out += "extern const EncodingTables kEncodingTables[4];\n"
           "const EncodingTables kEncodingTables[4] = {kTables0, kTables1, kTables2, kTables3};\n\n";
    WriteNormalisation();
    out += "\n}  // namespace varnel::quick\n";
    const std::string tmp = std::string(argv[1]) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0 ||
        std::rename(tmp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "quick_tables_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
