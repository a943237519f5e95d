#include "TextMapping.h"

#include <QChar>
#include <algorithm>
#include <array>

#include "text/TibetanNormalise.h"

namespace varnel {
namespace {

struct TibetanProps {
    std::array<uint8_t, 256> ccc{};
    std::array<bool, 256> decomposes{};
    TibetanProps() {
        for (int i = 0; i < 256; ++i) {
            const char32_t c = 0x0F00 + i;
            ccc[i] = uint8_t(QChar::combiningClass(c));
            decomposes[i] = QChar::decompositionTag(c) == QChar::Canonical;
        }
    }
};

const TibetanProps& Props() {
    static const TibetanProps p;
    return p;
}

}  // namespace

bool NeedsTibetanNormalisation(QStringView text) {
    const TibetanProps& props = Props();
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    uint8_t prev = 0;  // combining class of the previous Tibetan unit, 0 elsewhere
    for (; p < end; ++p) {
        const unsigned k = unsigned(*p) - 0x0F00u;
        if (k >= 256u) {
            prev = 0;
            continue;
        }
        if (props.decomposes[k]) return true;
        const uint8_t cc = props.ccc[k];
        if (cc != 0 && prev > cc) return true;
        prev = cc;
    }
    return false;
}

QString NormaliseForLookup(const QString& text) {
    return NeedsTibetanNormalisation(text) ? NormaliseTibetan(text) : text;
}

QStringView NormaliseForLookup(QStringView text, QString& storage) {
    if (!NeedsTibetanNormalisation(text)) return text;
    storage = NormaliseTibetan(text.toString());
    return storage;
}

StyledText NormaliseForLookup(const StyledText& text) {
    // Marks out of order may straddle two runs, so the check looks at the whole text.
    if (!NeedsTibetanNormalisation(text.plainText())) return text;
    return NormaliseTibetan(text);
}

std::vector<int> CutUnicodeBlocks(QStringView text, bool keepCrLf, qsizetype blockCount) {
    const qsizetype len = text.size();
    const qsizetype n = blockCount < 0 ? len / kBlockSize : blockCount;
    std::vector<int> blocks;
    blocks.reserve(size_t(n) + 1);
    qsizetype pos = 0;
    for (qsizetype b = 0; b <= n; ++b) {
        qsizetype size;
        if (b == n) {
            size = len - pos;
        } else {
            size = std::clamp<qsizetype>(len - pos, 0, kBlockSize);
            if (keepCrLf && size == kBlockSize && text[pos + kBlockSize - 1] == u'\r')
                size = std::min<qsizetype>(kBlockSize + 1, len - pos);
        }
        blocks.push_back(int(size));
        pos += size;
    }
    return blocks;
}

std::vector<int> CutLegacyBlocks(QStringView text, bool runsDriver) {
    const qsizetype len = text.size();
    const qsizetype n = len / kBlockSize;
    const char16_t* const s = text.utf16();
    qsizetype lastTsheg = -1;
    for (qsizetype i = len - 1; i >= 0; --i)
        if (s[i] == kTsheg) {
            lastTsheg = i;
            break;
        }
    std::vector<int> blocks;
    blocks.reserve(size_t(n) + 1);
    qsizetype pos = 0;
    for (qsizetype b = 0; b <= n; ++b) {
        if (b == n) {
            blocks.push_back(int(len - pos));
            break;
        }
        qsizetype cut = 0;
        if (runsDriver && lastTsheg < pos) {
            cut = std::min<qsizetype>(kBlockSize, len - pos);
        } else if (lastTsheg >= pos + kBlockSize - 1) {
            const char16_t* f = std::find(s + pos + kBlockSize - 1, s + len, kTsheg);
            cut = f - (s + pos) + 1;
        }
        blocks.push_back(int(cut));
        pos += cut;
    }
    return blocks;
}

FontSlot ScriptsSlot(char16_t c) {
    if (c >= 0x0F00 && c <= 0x0FCF) return kTargetSlot;
    return c >= 0x21 && c <= 0x7E ? kTahomaSlot : kSongTiSlot;
}

FontSlot EncodingsSlot(char16_t c) {
    if (c >= 0x0F00 && c <= 0x0FCF) return kTargetSlot;
    if (c <= 0x7E || (c >= 0x4E00 && c <= 0x9FA5)) return kSongTiSlot;
    return kTahomaSlot;
}

namespace {

// Room for the output of n more units; returns the write pointer.
char16_t* Reserve(QString& out, qsizetype n, int maxValue) {
    const qsizetype start = out.size();
    out.resize(start + n * std::max(maxValue, 1));
    return reinterpret_cast<char16_t*>(out.data()) + start;
}

void Trim(QString& out, const char16_t* w) {
    out.resize(w - reinterpret_cast<const char16_t*>(out.constData()));
}

}  // namespace

void SegmentBlock(const ReverseTable& table, const char16_t* p, const char16_t* end, QString& out) {
    char16_t* w = Reserve(out, end - p, table.maxValueLength());
    while (p < end) {
        const char16_t c = *p;
        if (ReverseTable::IsTibetan(c)) {
            const char16_t* v = nullptr;
            int vlen = 0;
            const int m = table.match(p, end, &v, &vlen);
            if (m) {
                for (int k = 0; k < vlen; ++k) w[k] = v[k];
                w += vlen;
                p += m;
                continue;
            }
        }
        *w++ = c;
        ++p;
    }
    Trim(out, w);
}

void SegmentBlockStepwise(const ReverseTable& table, const char16_t* p, const char16_t* end, QString& out,
                          const std::function<void(int)>& onStep) {
    const char16_t* const begin = p;
    while (p < end) {
        const char16_t c = *p;
        int m = 0;
        if (ReverseTable::IsTibetan(c)) {
            const char16_t* v = nullptr;
            int vlen = 0;
            m = table.match(p, end, &v, &vlen);
            if (m) out.append(QStringView(v, vlen));
        }
        if (!m) {
            out.append(QChar(c));
            m = 1;
        }
        p += m;
        onStep(int(p - begin));
    }
}

void SegmentBlockRuns(const ReverseTable& table, const char16_t* p, const char16_t* end, bool encodingsMode,
                      QString& out, std::vector<RunMark>& marks, const std::function<void(int)>* onStep) {
    const char16_t* const begin = p;
    FontSlot current = kTargetSlot;
    bool first = true;
    char16_t* w = Reserve(out, end - p, table.maxValueLength());
    auto mark = [&](FontSlot slot) {
        if (!first && slot == current) return;
        first = false;
        current = slot;
        marks.push_back(RunMark{qsizetype(w - reinterpret_cast<char16_t*>(out.data())), slot});
    };
    while (p < end) {
        const char16_t c = *p;
        if (ReverseTable::IsTibetan(c)) {
            mark(kTargetSlot);
            const char16_t* v = nullptr;
            int vlen = 0;
            const int m = table.match(p, end, &v, &vlen);
            if (m) {
                for (int k = 0; k < vlen; ++k) w[k] = v[k];
                w += vlen;
                p += m;
            } else {
                *w++ = c;
                ++p;
            }
        } else {
            mark(encodingsMode ? EncodingsSlot(c) : ScriptsSlot(c));
            *w++ = c;
            ++p;
        }
        if (onStep) (*onStep)(int(p - begin));
    }
    Trim(out, w);
}

}  // namespace varnel
