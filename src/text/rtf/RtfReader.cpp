// The RTF reader: a tokenizer over bytes or UTF-16 units feeding a stack of group
// states. The current run's text is collected in one buffer, grown in place and
// appended to the result when the run ends, so reading is linear in the input. Groups nest at most kMaxDepth deep; everything else in the
// input is bounded by its length.
#include "Rtf.h"

#include <QHash>

#include <algorithm>
#include <string>
#include <vector>

#include "RtfCodePage.h"
#include "RtfKeywords.h"
#include "RtfLayout.h"
#include "RtfScript.h"

namespace varnel::rtf {
namespace {

constexpr qsizetype kMaxFontName = 1024;

enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable, Upr };
enum Slot : int { kLatin = 0, kEast = 1, kComplex = 2 };

struct GroupState {
    int font[3] = {-1, -1, -1};  // font numbers of the Latin, East Asian, complex slots
    int size[3] = {0, 0, 0};     // half-points; 0 = not set
    int color = -1;              // colour table index; -1 = not set
    int uc = 1;                  // fallback characters after \uN
    int assoc = kComplex;        // the slot \af and \afs address
    bool dbch = false;           // \dbch is the current character type
    bool dbchHere = false;       // ... and was made so in this group itself
    bool rtl = false;            // \rtlch is the current direction (\ltrch clears it)
    // Bold and italic per slot: \b and \i set the Latin slot, \ab and \ai the slot
    // \af addresses; -1 means "as the Latin slot".
    int8_t bold[3] = {0, -1, -1};
    int8_t italic[3] = {0, -1, -1};
    bool underline = false, strike = false;
    bool hidden = false;         // \v: text that is not shown is not read
    bool star = false;           // \* seen: an unknown destination word is skipped
    Dest dest = Dest::Text;
};

struct FontEntry {
    QString name;
    int codePage = 0;  // 0 = the document's code page
};

struct ColorEntry {
    int rgb = kAutoColor;
};

inline bool IsLetter(unsigned c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }
inline int HexValue(unsigned c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return int((c | 0x20) - 'a' + 10);
    return -1;
}

template <typename Ch>
class Reader {
public:
    Reader(const Ch* begin, const Ch* end, RtfLayout* layout = nullptr)
        : p_(begin), end_(end), begin_(begin), layout_(layout) {}

    ReadResult run();

private:
    void token();
    // A token, and whether it belongs to a stretch of text (a hole of the layout).
    void layoutToken();
    qsizetype textLength() const { return out_.length() + cur_.size(); }
    void closeHole(const Ch* at, qsizetype textEnd);
    void separator(char code) {
        if (layout_) layout_->separators.push_back(code);
    }

    // --- tokenizer -----------------------------------------------------------------
    void controlWord();
    void controlSymbol(unsigned c);
    void literalText();

    // --- groups --------------------------------------------------------------------
    bool openGroup();
    void closeGroup();
    GroupState& st() { return stack_.back(); }

    // --- text ----------------------------------------------------------------------
    void addByte(char b);
    void flushBytes();
    void textChars(const char16_t* s, qsizetype n);     // decoded characters to the sink
    void emit(const char16_t* s, qsizetype n);          // document text
    void emitOne(char16_t c) { emit(&c, 1); }
    void emitBreak();
    void appendChar(char16_t c, int slot);
    void flushRun();
    // Spaces, digits and punctuation follow the run's direction: a right-to-left run
    // gives them its complex-script font, a left-to-right run its Latin font (\loch,
    // \hich), as Word draws them, even when the run also names a complex-script or an
    // East Asian font and whatever character stands before them. A Dedris run's tsheg
    // "-" thus keeps the run's Dedris font. A run whose own group makes \dbch the
    // character type is East Asian text, spaces included: LibreOffice writes its
    // portions of Chinese so, with their size in the East Asian slot only. (A \dbch
    // that a run inherits says nothing: Word leaves one at every paragraph's start.)
    int weakSlot() const {
        const GroupState& s = stack_.back();
        return s.rtl ? kComplex : s.dbchHere ? kEast : kLatin;
    }
    int codePageNow() const;
    const CharFormat& formatFor(int slot);

    // --- tables --------------------------------------------------------------------
    void fontTableText(const char16_t* s, qsizetype n);
    void commitFont();
    void commitColor();

    void handleKeyword(Kw kw, std::string_view word, bool hasParam, int param);
    void changed() { ++gen_; }

    const Ch* p_;
    const Ch* end_;
    const Ch* begin_;
    // Set when the document's layout is kept: the holes found so far, the one open.
    RtfLayout* layout_;
    bool holeOpen_ = false;
    RtfLayout::Hole hole_;
    char sepCode_ = 0;  // the word that makes the next break or tab
    qsizetype lastBrace_ = 0;
    int fontTableDepth_ = -1, colorTableDepth_ = -1;
    std::vector<GroupState> stack_;
    int skipChars_ = 0;  // fallback characters still to skip after \uN
    bool failed_ = false;
    bool done_ = false;
    QString error_;

    int docCodePage_ = 1252;
    int deff_ = -1;
    QHash<int, FontEntry> fonts_;
    std::vector<ColorEntry> colors_;
    int colorParts_[3] = {-1, -1, -1};

    // the font table entry being read
    bool fontOpen_ = false;
    int fontNum_ = 0;
    int fontCharset_ = -1;
    int fontCpg_ = 0;
    QString fontName_;

    // bytes waiting to be decoded in pendCp_
    std::string pend_;
    int pendCp_ = 1252;

    ByteDecoder decoder_;
    QString decoded_;

    // output
    StyledText out_;
    QString cur_;
    CharFormat curFmt_;
    int curSlot_ = -1;
    unsigned curGen_ = 0;
    unsigned gen_ = 1;
    CharFormat fmtCache_[3];
    unsigned fmtGen_[3] = {0, 0, 0};
    bool afterCr_ = false;  // the last character was a CR taken as a break
};

template <typename Ch>
ReadResult Reader<Ch>::run() {
    ReadResult r;
    // Accept "{" (any number of them, with white space) followed by \rtf.
    const Ch* q = p_;
    while (q < end_ && (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n')) ++q;
    if (q + 2 < end_ && unsigned(q[0]) == 0xEF && unsigned(q[1]) == 0xBB && unsigned(q[2]) == 0xBF) q += 3;
    if (q < end_ && unsigned(*q) == 0xFEFF) ++q;
    bool isRtf = false;
    if (q < end_ && *q == '{') {
        while (q < end_ && (*q == '{' || *q == ' ' || *q == '\r' || *q == '\n')) ++q;
        isRtf = end_ - q >= 4 && q[0] == '\\' && q[1] == 'r' && q[2] == 't' && q[3] == 'f';
    }
    if (!isRtf) {
        r.ok = false;
        r.error = QStringLiteral("not RTF: the text does not begin with {\\rtf");
        return r;
    }
    stack_.reserve(64);
    stack_.emplace_back();  // the level outside every group
    stack_.back().dest = Dest::Skip;

    if (layout_) {
        while (p_ < end_ && !failed_ && !done_) layoutToken();
        flushBytes();
        if (holeOpen_) closeHole(p_, textLength());
    } else {
        while (p_ < end_ && !failed_ && !done_) token();
    }
    flushBytes();
    if (fontOpen_) commitFont();
    flushRun();
    if (layout_) {
        layout_->text = out_;
        for (auto it = fonts_.cbegin(); it != fonts_.cend(); ++it) layout_->fonts.insert(it.key(), it->name);
        for (const ColorEntry& c : colors_) layout_->colors.push_back(c.rgb);
    }
    r.text = std::move(out_);
    r.ok = !failed_;
    r.error = error_;
    r.endedEarly = !failed_ && !done_;
    return r;
}

template <typename Ch>
void Reader<Ch>::token() {
    const unsigned c = unsigned(*p_);
    if (c == '\\') {
        ++p_;
        if (p_ >= end_) return;
        const unsigned d = unsigned(*p_);
        if (IsLetter(d)) controlWord();
        else controlSymbol(d);
    } else if (c == '{') {
        ++p_;
        flushBytes();
        skipChars_ = 0;
        lastBrace_ = p_ - 1 - begin_;
        openGroup();
    } else if (c == '}') {
        ++p_;
        flushBytes();
        skipChars_ = 0;
        closeGroup();
    } else if (c == '\r' || c == '\n') {
        ++p_;
    } else {
        literalText();
    }
}

template <typename Ch>
void Reader<Ch>::layoutToken() {
    const Ch* const at = p_;
    const unsigned c = unsigned(*p_);
    const bool byte = c == '\\' && p_ + 1 < end_ && p_[1] == '\'';
    const bool literal = c != '\\' && c != '{' && c != '}';
    // Bytes waiting to be decoded belong to the text before this token.
    if (!byte && !literal) flushBytes();
    const qsizetype before = textLength();
    const int skipBefore = skipChars_;
    const size_t pendBefore = pend_.size();
    const qsizetype separatorsBefore = qsizetype(layout_->separators.size());
    sepCode_ = 0;
    token();
    const bool brace = c == '{' || c == '}';
    // Bytes still waiting to be decoded after the token (a malformed escape among
    // them) keep the stretch open: their text is yet to come.
    const bool text = textLength() != before || pend_.size() > pendBefore || !pend_.empty() ||
                      (!brace && skipChars_ < skipBefore) || (holeOpen_ && (c == '\r' || c == '\n'));
    if (text && !holeOpen_) {
        holeOpen_ = true;
        hole_.byteStart = at - begin_;
        hole_.textStart = int(before);
        hole_.separatorStart = separatorsBefore;
    } else if (!text && holeOpen_) {
        closeHole(at, before);
    }
}

template <typename Ch>
void Reader<Ch>::closeHole(const Ch* at, qsizetype textEnd) {
    holeOpen_ = false;
    hole_.byteEnd = at - begin_;
    hole_.textEnd = int(textEnd);
    hole_.separatorEnd = qsizetype(layout_->separators.size());
    layout_->holes.push_back(hole_);
    changed();  // the next text carries the next hole's number
}

template <typename Ch>
bool Reader<Ch>::openGroup() {
    if (int(stack_.size()) > kMaxGroupDepth) {
        failed_ = true;
        error_ = QStringLiteral("RTF groups are nested more than %1 deep").arg(kMaxGroupDepth);
        return false;
    }
    stack_.push_back(stack_.back());
    st().star = false;
    st().dbchHere = false;
    if (stack_.size() == 2) st().dest = Dest::Text;  // the outermost group holds the document
    return true;
}

template <typename Ch>
void Reader<Ch>::closeGroup() {
    if (stack_.size() <= 1) return;  // an extra closing brace
    const GroupState& inner = stack_.back();
    const GroupState& outer = stack_[stack_.size() - 2];
    if (inner.dest == Dest::FontTable && fontOpen_) commitFont();
    if (layout_ && int(stack_.size()) == fontTableDepth_) {
        layout_->fontTableEnd = p_ - begin_;
        fontTableDepth_ = -1;
    }
    if (layout_ && int(stack_.size()) == colorTableDepth_) {
        layout_->colorTableEnd = p_ - begin_;
        colorTableDepth_ = -1;
    }
    const bool same = std::equal(inner.font, inner.font + 3, outer.font) &&
                      std::equal(inner.size, inner.size + 3, outer.size) && inner.color == outer.color &&
                      std::equal(inner.bold, inner.bold + 3, outer.bold) &&
                      std::equal(inner.italic, inner.italic + 3, outer.italic) &&
                      inner.underline == outer.underline && inner.strike == outer.strike &&
                      inner.dest == outer.dest;
    stack_.pop_back();
    if (!same) changed();
    if (stack_.size() == 1) done_ = true;  // the document's outermost group has closed
}

template <typename Ch>
void Reader<Ch>::literalText() {
    const Ch* q = p_;
    if (skipChars_ > 0) {
        // Fallback characters after \uN: each one counts.
        while (q < end_ && skipChars_ > 0) {
            const unsigned c = unsigned(*q);
            if (c == '\\' || c == '{' || c == '}') break;
            if (c != '\r' && c != '\n') --skipChars_;
            ++q;
        }
        p_ = q;
        return;
    }
    while (q < end_) {
        const unsigned c = unsigned(*q);
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n') break;
        ++q;
    }
    const Dest d = st().dest;
    if (d == Dest::Skip || d == Dest::Upr) {
        p_ = q;
        return;
    }
    if (d == Dest::ColorTable) {
        for (const Ch* s = p_; s < q; ++s)
            if (*s == ';') commitColor();
        p_ = q;
        return;
    }
    const Ch* s = p_;
    p_ = q;
    if constexpr (sizeof(Ch) == 1) {
        // Bytes: ASCII goes straight out while no byte waits for decoding; from the first
        // byte above 0x7F on, the bytes are decoded together (a double-byte character's
        // second byte may be ASCII).
        while (s < q) {
            if (pend_.empty()) {
                const Ch* a = s;
                while (a < q && unsigned(*a) < 0x80 && (d != Dest::FontTable || *a != ';')) ++a;
                if (a > s) {
                    char16_t buf[256];
                    while (s < a) {
                        const qsizetype n = std::min<qsizetype>(a - s, 256);
                        for (qsizetype i = 0; i < n; ++i) buf[i] = char16_t(s[i]);
                        textChars(buf, n);
                        s += n;
                    }
                }
                if (s >= q) break;
                if (*s == ';') {  // end of a font table entry
                    commitFont();
                    ++s;
                    continue;
                }
            }
            if (d == Dest::FontTable && *s == ';') {
                flushBytes();
                commitFont();
                ++s;
                continue;
            }
            addByte(char(*s));
            ++s;
        }
    } else {
        // UTF-16: characters above U+007F are taken as they are.
        while (s < q) {
            const char16_t c = char16_t(*s);
            if (d == Dest::FontTable && c == u';') {
                flushBytes();
                commitFont();
                ++s;
                continue;
            }
            if (c < 0x80 && !pend_.empty()) {
                addByte(char(c));
                ++s;
                continue;
            }
            flushBytes();
            const Ch* a = s;
            while (a < q && (d != Dest::FontTable || *a != u';') && (*a >= 0x80 || pend_.empty())) ++a;
            textChars(reinterpret_cast<const char16_t*>(s), a - s);
            s = a;
        }
    }
}

template <typename Ch>
void Reader<Ch>::controlSymbol(unsigned c) {
    ++p_;
    switch (c) {
    case '\'': {
        int hi = -1, lo = -1;
        if (p_ < end_) hi = HexValue(unsigned(*p_));
        if (hi >= 0) {
            ++p_;
            if (p_ < end_) lo = HexValue(unsigned(*p_));
            if (lo >= 0) ++p_;
        }
        if (hi < 0 || lo < 0) return;  // not a byte: ignored
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        const Dest d = st().dest;
        if (d == Dest::Text || d == Dest::FontTable) addByte(char(hi * 16 + lo));
        return;
    }
    case '*':
        st().star = true;
        return;
    case '\r':
    case '\n':
        if (skipChars_ > 0) { --skipChars_; return; }
        flushBytes();
        if (st().dest == Dest::Text) emitBreak();
        return;
    default:
        break;
    }
    if (skipChars_ > 0) {
        --skipChars_;
        return;
    }
    char16_t ch = 0;
    switch (c) {
    case '\\': ch = u'\\'; break;
    case '{': ch = u'{'; break;
    case '}': ch = u'}'; break;
    case '~': ch = 0x00A0; break;
    case '-': ch = 0x00AD; break;
    case '_': ch = 0x2011; break;
    default: return;  // \: \| and unknown symbols
    }
    const Dest d = st().dest;
    if (d == Dest::Text || d == Dest::FontTable) {
        if (ch < 0x80 && !pend_.empty()) {
            addByte(char(ch));
        } else {
            flushBytes();
            textChars(&ch, 1);
        }
    }
}

template <typename Ch>
void Reader<Ch>::controlWord() {
    // p_ is at the first letter.
    char word[33];
    int len = 0;
    while (p_ < end_ && IsLetter(unsigned(*p_))) {
        if (len < 32) word[len] = char(*p_);
        ++len;
        ++p_;
    }
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && IsDigit(unsigned(p_[1]))) {
        negative = true;
        ++p_;
    }
    int digits = 0;
    while (p_ < end_ && IsDigit(unsigned(*p_))) {
        hasParam = true;
        if (digits < 10) value = value * 10 + (unsigned(*p_) - '0');
        ++digits;
        ++p_;
    }
    if (p_ < end_ && *p_ == ' ') ++p_;
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    if (value < -2147483647LL) value = -2147483647LL;
    const int param = int(value);
    const std::string_view w(word, size_t(len > 32 ? 32 : len));
    const Kw kw = len > 32 ? Kw::Unknown : LookupKeyword(w);

    if (kw == Kw::Bin) {
        // Binary data: skipped, whatever destination it is in.
        const long long n = hasParam && param > 0 ? param : 0;
        p_ += std::min<long long>(n, end_ - p_);
        if (skipChars_ > 0) --skipChars_;
        return;
    }
    if (skipChars_ > 0) {
        --skipChars_;
        return;
    }
    flushBytes();
    handleKeyword(kw, w, hasParam, param);
}

template <typename Ch>
void Reader<Ch>::handleKeyword(Kw kw, std::string_view word, bool hasParam, int param) {
    GroupState& s = st();
    if (s.star) {
        s.star = false;
        // A starred note or header ("{\*\footnote", as LibreOffice writes it) is text
        // of the document like an unstarred one.
        if (kw != Kw::Ud && !((kw == Kw::PartDest || kw == Kw::ShapeDest) && layout_)) {
            s.dest = Dest::Skip;
            return;
        }
    }
    if (s.dest == Dest::Skip) return;
    if (s.dest == Dest::Upr && kw != Kw::Ud) return;

    const bool on = !hasParam || param != 0;
    switch (kw) {
    case Kw::Unknown:
        return;
    case Kw::Rtf:
        if (layout_ && layout_->headerEnd == 0) layout_->headerEnd = p_ - begin_;
        return;
    case Kw::PartDest:
    case Kw::ShapeDest:
        // Headers, footers, notes and text boxes hold text of the document when its
        // layout is kept. (A shape's own properties are destinations that stay skipped.)
        if (!layout_) s.dest = Dest::Skip;
        return;
    case Kw::SkipDest:
        s.dest = Dest::Skip;
        return;
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        if (layout_ && layout_->fontTableStart < 0) {
            layout_->fontTableStart = lastBrace_;
            fontTableDepth_ = int(stack_.size());
        }
        return;
    case Kw::ColorTable:
        if (layout_ && layout_->colorTableStart < 0) {
            layout_->colorTableStart = lastBrace_;
            colorTableDepth_ = int(stack_.size());
        }
        s.dest = Dest::ColorTable;
        colors_.clear();
        colorParts_[0] = colorParts_[1] = colorParts_[2] = -1;
        return;
    case Kw::Upr:
        s.dest = Dest::Upr;
        return;
    case Kw::Ud:
        s.dest = Dest::Text;
        return;
    case Kw::FieldResult:
        return;
    case Kw::Ansi: docCodePage_ = 1252; return;
    case Kw::Mac: docCodePage_ = 10000; return;
    case Kw::Pc: docCodePage_ = 437; return;
    case Kw::Pca: docCodePage_ = 850; return;
    case Kw::AnsiCpg:
        if (hasParam && param > 0) docCodePage_ = param;
        return;
    case Kw::Deff:
        if (hasParam) deff_ = param;
        changed();
        return;
    default:
        break;
    }

    if (s.dest == Dest::FontTable) {
        switch (kw) {
        case Kw::Font:
            if (fontOpen_) commitFont();
            fontOpen_ = true;
            fontNum_ = param;
            fontCharset_ = -1;
            fontCpg_ = 0;
            fontName_.clear();
            return;
        case Kw::FCharset: fontCharset_ = param; return;
        case Kw::Cpg: fontCpg_ = param > 0 ? param : 0; return;
        case Kw::U: break;  // a character of the name
        default: return;
        }
    }
    if (s.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        switch (kw) {
        case Kw::Red: colorParts_[0] = v; return;
        case Kw::Green: colorParts_[1] = v; return;
        case Kw::Blue: colorParts_[2] = v; return;
        default: return;
        }
    }

    switch (kw) {
    case Kw::Font:
        s.font[kLatin] = param;
        changed();
        return;
    case Kw::FontSize:
        if (param > 0) s.size[kLatin] = std::min(param, 32767);
        changed();
        return;
    case Kw::AssocFont:
        s.font[s.assoc] = param;
        changed();
        return;
    case Kw::AssocSize:
        if (param > 0) s.size[s.assoc] = std::min(param, 32767);
        changed();
        return;
    case Kw::Color:
        s.color = param;
        changed();
        return;
    case Kw::Bold: s.bold[kLatin] = on; changed(); return;
    case Kw::Italic: s.italic[kLatin] = on; changed(); return;
    case Kw::AssocBold: s.bold[s.assoc] = on; changed(); return;
    case Kw::AssocItalic: s.italic[s.assoc] = on; changed(); return;
    case Kw::Underline: s.underline = on; changed(); return;
    case Kw::UnderlineNone: s.underline = false; changed(); return;
    case Kw::Strike: s.strike = on; changed(); return;
    case Kw::Hidden: s.hidden = on; return;
    case Kw::Plain: {
        const int uc = s.uc;
        const Dest d = s.dest;
        s = GroupState{};
        s.uc = uc;
        s.dest = d;
        changed();
        return;
    }
    case Kw::Loch:
    case Kw::Hich:
        s.assoc = kLatin;
        s.dbch = s.dbchHere = false;
        return;
    case Kw::Dbch:
        s.assoc = kEast;
        s.dbch = s.dbchHere = true;
        return;
    case Kw::Rtlch:
    case Kw::Ltrch:
        s.assoc = kComplex;
        s.rtl = kw == Kw::Rtlch;
        return;
    case Kw::Fcs:
        if (param == 1) s.assoc = kComplex;
        return;
    case Kw::Uc:
        s.uc = std::clamp(param, 0, 255);
        return;
    case Kw::U: {
        if (!hasParam) return;
        long long v = param;
        if (v < 0) v += 65536;
        char16_t units[2];
        qsizetype n = 1;
        if (v < 0 || v > 0x10FFFF) {
            units[0] = 0xFFFD;
        } else if (v > 0xFFFF) {
            v -= 0x10000;
            units[0] = char16_t(0xD800 + (v >> 10));
            units[1] = char16_t(0xDC00 + (v & 0x3FF));
            n = 2;
        } else {
            units[0] = char16_t(v);
        }
        textChars(units, n);
        skipChars_ = s.uc;
        return;
    }
    default:
        break;
    }
    if (s.dest != Dest::Text) return;
    switch (kw) {
    case Kw::Par:
    case Kw::Line:
    case Kw::Row:
        if (layout_) sepCode_ = SeparatorCode(word);
        emitBreak();
        return;
    case Kw::Tab:
    case Kw::Cell:
        if (layout_) sepCode_ = SeparatorCode(word);
        emitOne(u'\t');
        return;
    case Kw::EmDash: emitOne(0x2014); return;
    case Kw::EnDash: emitOne(0x2013); return;
    case Kw::EmSpace: emitOne(0x2003); return;
    case Kw::EnSpace: emitOne(0x2002); return;
    case Kw::QmSpace: emitOne(0x2005); return;
    case Kw::Bullet: emitOne(0x2022); return;
    case Kw::LQuote: emitOne(0x2018); return;
    case Kw::RQuote: emitOne(0x2019); return;
    case Kw::LDblQuote: emitOne(0x201C); return;
    case Kw::RDblQuote: emitOne(0x201D); return;
    case Kw::Zwj: emitOne(0x200D); return;
    case Kw::Zwnj: emitOne(0x200C); return;
    case Kw::LtrMark: emitOne(0x200E); return;
    case Kw::RtlMark: emitOne(0x200F); return;
    default:
        return;
    }
}

// --- text ------------------------------------------------------------------------

template <typename Ch>
int Reader<Ch>::codePageNow() const {
    const GroupState& s = stack_.back();
    if (s.dest == Dest::FontTable) {
        if (fontCpg_ > 0) return fontCpg_;
        return CodePageOfCharset(fontCharset_, docCodePage_);
    }
    int f = s.dbch && s.font[kEast] >= 0 ? s.font[kEast] : s.font[kLatin];
    if (f < 0) f = deff_;
    const auto it = fonts_.constFind(f);
    if (it == fonts_.constEnd() || it->codePage == 0) return docCodePage_;
    return it->codePage;
}

template <typename Ch>
void Reader<Ch>::addByte(char b) {
    if (pend_.empty()) pendCp_ = codePageNow();
    pend_.push_back(b);
}

template <typename Ch>
void Reader<Ch>::flushBytes() {
    if (pend_.empty()) return;
    decoded_.clear();
    decoder_.decode(pend_.data(), int(pend_.size()), pendCp_, decoded_);
    pend_.clear();
    textChars(reinterpret_cast<const char16_t*>(decoded_.constData()), decoded_.size());
}

template <typename Ch>
void Reader<Ch>::textChars(const char16_t* s, qsizetype n) {
    switch (st().dest) {
    case Dest::Text: emit(s, n); return;
    case Dest::FontTable: fontTableText(s, n); return;
    default: return;
    }
}

template <typename Ch>
void Reader<Ch>::fontTableText(const char16_t* s, qsizetype n) {
    if (!fontOpen_) {
        // A name before any \f: the entry numbered 0 in a table without numbers.
        fontOpen_ = true;
        fontNum_ = 0;
        fontCharset_ = -1;
        fontCpg_ = 0;
        fontName_.clear();
    }
    // Names are short; a longer one is cut.
    const qsizetype room = kMaxFontName - fontName_.size();
    if (room > 0) fontName_.append(reinterpret_cast<const QChar*>(s), std::min(n, room));
}

template <typename Ch>
void Reader<Ch>::commitFont() {
    if (!fontOpen_) return;
    fontOpen_ = false;
    FontEntry e;
    e.name = fontName_.trimmed();
    e.codePage = fontCpg_ > 0 ? fontCpg_ : (fontCharset_ >= 0 ? CodePageOfCharset(fontCharset_, 0) : 0);
    if (!fonts_.contains(fontNum_)) fonts_.insert(fontNum_, e);
    fontName_.clear();
    changed();
}

template <typename Ch>
void Reader<Ch>::commitColor() {
    ColorEntry e;
    if (colorParts_[0] >= 0 || colorParts_[1] >= 0 || colorParts_[2] >= 0)
        e.rgb = (std::max(colorParts_[0], 0) << 16) | (std::max(colorParts_[1], 0) << 8) |
                std::max(colorParts_[2], 0);
    if (colors_.size() < 65536) colors_.push_back(e);
    colorParts_[0] = colorParts_[1] = colorParts_[2] = -1;
    changed();
}

template <typename Ch>
const CharFormat& Reader<Ch>::formatFor(int slot) {
    if (fmtGen_[slot] == gen_) return fmtCache_[slot];
    const GroupState& s = stack_.back();
    CharFormat f;
    auto fontName = [&](int num, QString* name) {
        if (num < 0) return false;
        const auto it = fonts_.constFind(num);
        if (it == fonts_.constEnd()) return false;
        *name = it->name;
        return true;
    };
    if (!fontName(s.font[slot], &f.font))
        if (slot == kLatin || !fontName(s.font[kLatin], &f.font)) fontName(deff_, &f.font);
    int half = s.size[slot] > 0 ? s.size[slot] : s.size[kLatin];
    f.size = half > 0 ? half / 2.0 : 0;
    if (s.color >= 0 && s.color < int(colors_.size())) f.color = colors_[size_t(s.color)].rgb;
    f.bold = (s.bold[slot] >= 0 ? s.bold[slot] : s.bold[kLatin]) > 0;
    f.italic = (s.italic[slot] >= 0 ? s.italic[slot] : s.italic[kLatin]) > 0;
    f.underline = s.underline;
    f.strike = s.strike;
    if (layout_) f.keep = int(layout_->holes.size());
    fmtCache_[slot] = std::move(f);
    fmtGen_[slot] = gen_;
    return fmtCache_[slot];
}

template <typename Ch>
void Reader<Ch>::flushRun() {
    // The run's characters are copied once, onto the end of the text; cur_ keeps its
    // buffer for the next run.
    if (!cur_.isEmpty()) out_.append(QStringView(cur_), curFmt_);
    cur_.resize(0);
}

template <typename Ch>
inline void Reader<Ch>::appendChar(char16_t c, int slot) {
    if (slot != curSlot_ || curGen_ != gen_) {
        const CharFormat& f = formatFor(slot);
        if (cur_.isEmpty() || !(f == curFmt_)) {
            flushRun();
            curFmt_ = f;
        }
        curSlot_ = slot;
        curGen_ = gen_;
    }
    cur_.append(QChar(c));
}

template <typename Ch>
void Reader<Ch>::emitBreak() {
    if (stack_.back().hidden) return;
    separator(sepCode_ ? sepCode_ : 'P');
    sepCode_ = 0;
    afterCr_ = false;
    const int slot = weakSlot();
    appendChar(u'\r', slot);
    appendChar(u'\n', slot);
}

template <typename Ch>
void Reader<Ch>::emit(const char16_t* s, qsizetype n) {
    if (stack_.back().hidden) return;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c == u'\n' && afterCr_) {  // CR LF: one break
            afterCr_ = false;
            continue;
        }
        afterCr_ = false;
        const CharClass k = ClassOf(c);
        if (k == CharClass::Control) {
            if (c == u'\r') {
                emitBreak();
                afterCr_ = true;
            } else if (c == u'\n') {
                emitBreak();
            }
            continue;
        }
        if (c == u'\t') {
            separator(sepCode_ ? sepCode_ : 'T');
            sepCode_ = 0;
        }
        appendChar(c, k == CharClass::Weak ? weakSlot() : int(k));
    }
}

}  // namespace

ReadResult ReadRtf(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    return Reader<unsigned char>(b, b + bytes.size()).run();
}

ReadResult ReadRtfKeepingLayout(const QByteArray& bytes) {
    auto layout = std::make_shared<RtfLayout>();
    layout->source = bytes;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    ReadResult r = Reader<unsigned char>(b, b + bytes.size(), layout.get()).run();
    if (r.ok) r.layout = std::move(layout);
    return r;
}

ReadResult ReadRtf(const QString& rtf) {
    const auto* b = reinterpret_cast<const char16_t*>(rtf.constData());
    return Reader<char16_t>(b, b + rtf.size()).run();
}

}  // namespace varnel::rtf
