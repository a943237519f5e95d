#pragma once
// The formats that converted text is set in: the format of the source character it
// came from (size, colour, bold, italic, underline, strike and what the document keeps
// for the run), with the font the conversion sets and, for the fonts that draw Tibetan
// at half size, a size that follows them.
#include <QString>
#include <cmath>
#include <vector>

#include "text/Encodings.h"
#include "text/StyledText.h"

namespace varnel {

// The source's format in another font (and size).
inline CharFormat InFont(CharFormat source, const QString& font) {
    source.font = font;
    return source;
}
inline CharFormat InFont(CharFormat source, const QString& font, double size) {
    source.font = font;
    source.size = size;
    return source;
}

// Navy, the colour that marks converted text in the window.
inline CharFormat Navy(CharFormat f) {
    f.color = kNavy;
    return f;
}

// Converted text is navy, in the given font and size.
inline CharFormat NavyFormat(const QString& font, double size) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = kNavy;
    return f;
}

// Sizes of legacy documents read by font: whole points, halves to even (the default
// rounding mode).
inline double RoundedSize(double size) { return std::nearbyint(size); }

// The BZD and TY fonts draw Tibetan about half as large as a Unicode font at the same
// size: their text doubles its size when it becomes Unicode, and halves when Unicode
// becomes theirs.
inline bool DoublesSize(const QString& font) {
    return font.startsWith(u"BZD") || font == u"CHINATIBET" || font == u"TIBETBT";
}

// The output format number of each source format number, worked out once for each.
class FormatCache {
public:
    explicit FormatCache(const StyledText& source) : numbers_(size_t(source.formatTable().size()), -1) {}
    template <class Make>
    int get(int sourceNumber, Make make) {
        if (sourceNumber < 0) return make();
        if (size_t(sourceNumber) >= numbers_.size()) numbers_.resize(size_t(sourceNumber) + 1, -1);
        int& n = numbers_[size_t(sourceNumber)];
        if (n < 0) n = make();
        return n;
    }
    void reset() { std::fill(numbers_.begin(), numbers_.end(), -1); }

private:
    std::vector<int> numbers_;
};

}  // namespace varnel
