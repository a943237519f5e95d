// Word documents (DOCX): the text of the main document, headers, footers, notes and
// comments, read run by run; written back by replacing text elements and the fonts of
// their runs.
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "office/OfficeParts.h"
#include "office/Xml.h"

namespace varnel::office {
namespace {

// Transitional and Strict WordprocessingML namespaces: IsW and WAttr accept either, so a document
// in either conformance class is read the same way. The markup-compatibility namespace is used
// only to count open mc:Fallback elements.
constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// The run properties that come in pairs: the Western one, then the complex one.
constexpr std::string_view kPairs[6] = {"sz", "szCs", "b", "bCs", "i", "iCs"};

bool IsW(const XmlName& n) { return n.ns == kW || n.ns == kWStrict; }
bool IsW(const XmlName& n, std::string_view local) { return n.local == local && IsW(n); }

// Looks the attribute up under the transitional namespace first, then under the strict one; null
// when neither holds it.
const char* WAttr(const XmlAttributes& a, std::string_view local) {
    const char* v = a.get(kW, local);
    return v ? v : a.get(kWStrict, local);
}

// An absent val means on, as for a bare <w:b/>. Only "0", "false", "off" and "none" read as off;
// any other value, "1" or unknown, reads as on.
bool OnOff(const char* v) {
    if (!v) return true;
    const std::string_view s(v);
    return !(s == "0" || s == "false" || s == "off" || s == "none");
}

// Run properties as a run, a style or the defaults give them; unset fields come from
// the level below.
struct Props {
    // Indexed ascii 0, hAnsi 1, eastAsia 2, cs 3; format() reads these by slot number through its
    // order table.
    std::optional<std::string> font[4];  // ascii, hAnsi, eastAsia, cs
    // Stored in points: w:val is in half-points, so sz val="24" gives 12.
    std::optional<double> size[2];       // sz, szCs (points)
    // -1 for "auto", otherwise the RRGGBB value as an integer; unset when the value cannot be
    // read.
    std::optional<int> color;
    std::optional<bool> bold[2], italic[2];
    std::optional<bool> underline, strike;

    // Fills only fields still unset, so the first Props filled in keeps its values. Resolved
    // relies on this: run, then character style, then paragraph style, then defaults.
    void fill(const Props& base) {
        for (int i = 0; i < 4; ++i)
            if (!font[i]) font[i] = base.font[i];
        for (int i = 0; i < 2; ++i) {
            if (!size[i]) size[i] = base.size[i];
            if (!bold[i]) bold[i] = base.bold[i];
            if (!italic[i]) italic[i] = base.italic[i];
        }
        if (!color) color = base.color;
        if (!underline) underline = base.underline;
        if (!strike) strike = base.strike;
    }

    // Reads one child element of a w:rPr.
    void take(const XmlName& n, const XmlAttributes& a) {
        // Children outside the w namespace are ignored.
        if (!IsW(n)) return;
        const std::string_view l = n.local;
        if (l == "rFonts") {
            static constexpr std::string_view names[4] = {"ascii", "hAnsi", "eastAsia", "cs"};
            for (int i = 0; i < 4; ++i)
                if (const char* v = WAttr(a, names[i])) font[i] = v;
        } else if (l == "sz" || l == "szCs") {
            if (const char* v = WAttr(a, "val")) {
                bool ok = false;
                const double half = ParseNumber(v, &ok);
                // A value that does not parse, or is zero or negative, leaves the size unset.
                if (ok && half > 0) size[l == "szCs" ? 1 : 0] = half / 2;
            }
        } else if (l == "color") {
            const char* v = WAttr(a, "val");
            if (v && std::string_view(v) != "auto") {
                int c = 0;
                // Exactly six hex digits are needed: "FF0000" gives 16711680. A non-hex digit
                // clears good, so that value is dropped and the colour stays unset.
                bool good = std::string_view(v).size() == 6;
                for (const char* p = v; good && *p; ++p) {
                    const char ch = *p;
                    const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                                      : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                               : -1;
                    if (digit < 0) good = false;
                    c = c * 16 + digit;
                }
                if (good) color = c;
            } else if (v) {
                color = -1;
            }
        } else if (l == "b" || l == "bCs") {
            // Index 0 holds the Western property and index 1 the complex one, the same pairing as
            // the sizes.
            bold[l == "bCs" ? 1 : 0] = OnOff(WAttr(a, "val"));
        } else if (l == "i" || l == "iCs") {
            italic[l == "iCs" ? 1 : 0] = OnOff(WAttr(a, "val"));
        } else if (l == "u") {
            underline = OnOff(WAttr(a, "val"));
        } else if (l == "strike") {
            strike = OnOff(WAttr(a, "val"));
        }
    }

    // The format text of this slot shows in. A font or size set on the run itself wins
    // over the styles' (writers do not always set the slot the text falls in: a
    // Tibetan run may name its font only for the Western slots).
    RunFormat format(int slot, const Props& direct) const {
        RunFormat f;
        // For each slot, the font indices tried in turn, starting with the slot's own. For
        // example, slot 3 tries cs, hAnsi, ascii, then eastAsia.
        static constexpr int order[4][4] = {{0, 1, 3, 2}, {1, 0, 3, 2}, {2, 0, 1, 3}, {3, 1, 0, 2}};
        // The direct properties are searched in full before the resolved ones. A direct font in
        // any slot therefore beats a style's font in the exact slot. An empty font name counts as
        // unset.
        for (const Props* p : {&direct, this}) {
            for (int i : order[slot])
                if (p->font[i] && !p->font[i]->empty()) {
                    f.font = *p->font[i];
                    break;
                }
            if (!f.font.empty()) break;
        }
        // Only slot 3 reads the complex sizes and toggles (szCs, bCs, iCs); the other three slots
        // read the Western ones.
        const int cs = slot == 3 ? 1 : 0;
        // Size precedence: direct same-slot, direct other-slot, resolved same-slot, resolved
        // other-slot, else 0. For example, a run with only sz=24 whose text is in slot 3, under a
        // style with szCs=22, gets 12, not 11.
        f.size = direct.size[cs].value_or(direct.size[1 - cs].value_or(size[cs].value_or(size[1 - cs].value_or(0))));
        f.color = color.value_or(-1);
        // Bold and italic use only the slot's own index, with no fallback to the other one.
        // Colour, underline and strike ignore the slot.
        f.bold = bold[cs].value_or(false);
        f.italic = italic[cs].value_or(false);
        f.underline = underline.value_or(false);
        f.strike = strike.value_or(false);
        return f;
    }
};

struct Style {
    Props props;
    std::string basedOn;
    bool paragraph = false;
};

// word/styles.xml: the document's defaults and its styles' run properties.
class StylesReader : public XmlHandler {
public:
    Props defaults;
    std::unordered_map<std::string, Style> styles;
    std::string defaultParagraph;

    void startElement(const XmlName& n, const XmlAttributes& a, size_t, size_t) override {
        ++depth_;
        if (IsW(n, "rPrDefault")) inDefault_ = true;
        if (IsW(n, "style")) {
            // A style without a styleId is filed under the empty id, which resolve() never
            // reaches.
            current_ = WAttr(a, "styleId") ? WAttr(a, "styleId") : "";
            Style& s = styles[current_];
            const char* type = WAttr(a, "type");
            s.paragraph = type && std::string_view(type) == "paragraph";
            // WAttr is checked as well because OnOff(null) is true: only a paragraph style that
            // carries w:default with an on value becomes the default paragraph style.
            if (s.paragraph && OnOff(WAttr(a, "default")) && WAttr(a, "default")) defaultParagraph = current_;
            inStyle_ = true;
        } else if (inStyle_ && IsW(n, "basedOn")) {
            if (const char* v = WAttr(a, "val")) styles[current_].basedOn = v;
        }
        // The first rPr opened marks its depth. Only its direct children are read, into the
        // current style or into the document defaults.
        if (IsW(n, "rPr") && rPrDepth_ == 0) {
            rPrDepth_ = depth_;
            return;
        }
        if (rPrDepth_ && depth_ == rPrDepth_ + 1) {
            if (inStyle_) styles[current_].props.take(n, a);
            else if (inDefault_) defaults.take(n, a);
        }
    }
    void endElement(const XmlName& n, size_t, size_t) override {
        // Compared before depth_ is decremented, so the depth matches the one recorded at the
        // rPr's start.
        if (depth_ == rPrDepth_) rPrDepth_ = 0;
        if (IsW(n, "rPrDefault")) inDefault_ = false;
        if (IsW(n, "style")) inStyle_ = false;
        --depth_;
    }
    void text(std::string_view, size_t, size_t) override {}

    // A style's properties over those of the styles it is based on.
    Props resolve(const std::string& id) const {
        Props p;
        std::string at = id;
        // Walks the basedOn chain: the nearer style's values win through fill. The walk stops at
        // an empty or unknown id, or after 32 steps, which also ends a cycle of basedOn links.
        for (int guard = 0; guard < 32 && !at.empty(); ++guard) {
            const auto s = styles.find(at);
            if (s == styles.end()) break;
            p.fill(s->second.props);
            at = s->second.basedOn;
        }
        return p;
    }

private:
    int depth_ = 0;
    int rPrDepth_ = 0;
    bool inDefault_ = false;
    bool inStyle_ = false;
    std::string current_;
};

// A text part: paragraphs (nested ones too, in text boxes), runs, text elements.
class PartReader : public XmlHandler {
public:
    PartReader(Document::Impl& d, int part, bool body, const StylesReader& styles, std::vector<Paragraph>& paragraphs,
               std::vector<Segment>& segments)
        : d_(d), part_(part), body_(body), styles_(styles), paragraphs_(paragraphs), segments_(segments) {}

    void startElement(const XmlName& n, const XmlAttributes& a, size_t begin, size_t end) override {
        ++depth_;
        // Paragraphs opened inside mc:Fallback get a false second Paragraph field, as do all
        // paragraphs outside the main document.
        if (n.ns == kMc && n.local == "Fallback") ++fallback_;
        if (!IsW(n)) {
            // Any element outside the w namespace closes the open segment, so the texts on either
            // side are never joined.
            barrier();
            return;
        }
        const std::string_view l = n.local;
        if (l == "p") {
            // Paragraphs stack, so a paragraph nested in a text box becomes the innermost one
            // until it closes.
            paras_.push_back(Para{int(paragraphs_.size()), depth_, {}, -1, {}});
            paragraphs_.push_back(Paragraph{part_, body_ && fallback_ == 0});
            return;
        }
        if (paras_.empty()) return;
        Para& p = paras_.back();
        // Read only as a grandchild of the paragraph, as in p/pPr/pStyle; a pStyle deeper down is
        // ignored.
        if (l == "pStyle" && depth_ == p.depth + 2) {
            if (const char* v = WAttr(a, "val")) p.style = v;
            return;
        }
        if (l == "r") {
            RunInfo r;
            r.part = part_;
            // The end of the run's start tag is where WriteDocx inserts a new rPr when the run has
            // none.
            r.startTagEnd = end;
            r.prefix = std::string(n.prefix);
            r.ns = std::string(n.ns);
            runs_.push_back(Run{int(d_.runs.size()), depth_, Props{}, {}, {}, false});
            d_.runs.push_back(std::move(r));
            // The byte before the tag's last byte is '/' for a self-closing <w:r/>.
            if (end - begin >= 2 && d_.parts[size_t(part_)].xml[end - 2] == '/') runs_.back().empty = true;
            return;
        }
        // An element inside no run, or in a run that does not belong to the innermost paragraph,
        // closes the open segment.
        if (runs_.empty() || runs_.back().paraDepth(paras_) == false) {
            barrier();
            return;
        }
        Run& run = runs_.back();
        RunInfo& info = d_.runs[size_t(run.index)];
        if (l == "rPr" && depth_ == run.depth + 1) {
            // The byte span of the rPr's start tag; rPrEnd is set when the element closes.
            info.rPrBegin = begin;
            info.rPrOpenEnd = end;
            rPrDepth_ = depth_;
            return;
        }
        if (rPrDepth_ && depth_ == rPrDepth_ + 1) {
            run.props.take(n, a);
            // The properties are read, and the byte spans of rFonts, rStyle and the six paired
            // elements are kept so that PropertiesWithFont can rewrite them.
            if (l == "rFonts") {
                info.fontsBegin = begin;
                info.fontsEnd = end;  // an empty element; a non-empty one ends at its end tag
                fontsOpen_ = true;
            } else if (l == "rStyle") {
                if (const char* v = WAttr(a, "val")) run.style = v;
                // A new rFonts goes just after rStyle when the run has no rFonts.
                info.styleEnd = end;
                styleOpen_ = true;
            } else {
                for (int k = 0; k < 6; ++k)
                    if (l == kPairs[k]) {
                        info.pair[k][0] = begin;
                        info.pair[k][1] = end;
                    }
            }
            return;
        }
        // Nothing else inside rPr is read.
        if (rPrDepth_) return;
        // A text element directly in the run starts collecting characters; its byte span starts at
        // its start tag.
        if (l == "t" && depth_ == run.depth + 1) {
            tBegin_ = begin;
            inT_ = true;
            tText_.clear();
            return;
        }
        if (depth_ == run.depth + 1) {
            // A tab shows as such, a line break as a space; anything else in a run (a
            // field character, a drawing, a note reference) stands between the texts
            // around it.
            if (l == "tab") fixedSegment(u"\t");
            else if (l == "br" || l == "cr") fixedSegment(u" ");
            else barrier();
        }
    }

    void endElement(const XmlName& n, size_t begin, size_t end) override {
        if (n.ns == kMc && n.local == "Fallback") --fallback_;
        if (IsW(n)) {
            const std::string_view l = n.local;
            // The slot spans the whole text element, from its start tag to the end of its end tag,
            // so that WriteDocx replaces it whole.
            if (l == "t" && inT_ && !runs_.empty() && depth_ == runs_.back().depth + 1) {
                inT_ = false;
                const size_t tEnd = end > begin ? end : begin;
                addText(tBegin_, std::max(tEnd, begin));
            } else if (rPrDepth_ && depth_ == rPrDepth_) {
                RunInfo& info = d_.runs[size_t(runs_.back().index)];
                // When end equals begin, which the code takes as a self-closing rPr, the span ends
                // with the start tag and rPrEmpty makes PropertiesWithFont replace it whole.
                info.rPrEnd = end > begin ? end : info.rPrOpenEnd;
                info.rPrEmpty = end == begin;
                rPrDepth_ = 0;
            } else if (rPrDepth_ && depth_ == rPrDepth_ + 1) {
                RunInfo& info = d_.runs[size_t(runs_.back().index)];
                // A non-empty element's span is extended to the end of its end tag.
                if (l == "rFonts" && fontsOpen_ && end > begin) info.fontsEnd = end;
                if (l == "rStyle" && styleOpen_ && end > begin) info.styleEnd = end;
                for (int k = 0; k < 6; ++k)
                    if (l == kPairs[k] && end > begin) info.pair[k][1] = end;
                fontsOpen_ = styleOpen_ = false;
            } else if (l == "r" && !runs_.empty() && runs_.back().depth == depth_) {
                runs_.pop_back();
            } else if (l == "p" && !paras_.empty() && paras_.back().depth == depth_) {
                paras_.pop_back();
                // When a nested paragraph closes, the outer paragraph's open segment is closed
                // too, so text after a text box does not join text before it.
                if (!paras_.empty()) paras_.back().open = -1;
            }
        }
        --depth_;
    }

    void text(std::string_view t, size_t, size_t) override {
        // Character data may arrive in several calls, so it is appended.
        if (inT_) tText_.append(t);
    }

private:
    struct Para {
        int index;
        int depth;
        std::string style;
        // The segment that more text with the same properties joins; -1 when none is open.
        int open = -1;        // the segment more text of the same properties joins
        // The raw bytes of the rPr of the run that opened that segment.
        std::string openKey;  // the properties' bytes of that segment's run
    };
    struct Run {
        int index;
        int depth;
        Props props;
        std::string style;
        std::string key;
        bool empty = false;
        // Whether the run belongs to the innermost open paragraph.
        bool paraDepth(const std::vector<Para>& paras) const { return !paras.empty() && depth > paras.back().depth; }
    };

    void barrier() {
        // Stops the innermost paragraph's open segment from taking more text.
        if (!paras_.empty()) paras_.back().open = -1;
    }

    // The properties a run shows: its own over its character style's, its
    // paragraph style's and the document's defaults.
    Props Resolved(const Run& run, const Para& p) const {
        // The character style and paragraph style are each resolved through their basedOn chains.
        // An empty run style resolves to nothing, and a paragraph without pStyle uses the default
        // paragraph style.
        Props props = run.props;
        props.fill(styles_.resolve(run.style));
        props.fill(styles_.resolve(p.style.empty() ? styles_.defaultParagraph : p.style));
        props.fill(styles_.defaults);
        return props;
    }

    void fixedSegment(std::u16string_view text) {
        // A tab or break becomes a fixed segment of its own, with an empty slot list. WriteDocx
        // skips fixed segments, so the element stays as it is.
        Segment s;
        s.text = text;
        s.paragraph = paras_.back().index;
        s.fixed = true;
        segments_.push_back(std::move(s));
        d_.slots.emplace_back();
        pending_.push_back({int(segments_.size() - 1), Resolved(runs_.back(), paras_.back()), runs_.back().props});
        barrier();
    }

    void addText(size_t begin, size_t end) {
        Para& p = paras_.back();
        Run& run = runs_.back();
        const RunInfo& info = d_.runs[size_t(run.index)];
        const std::string& xml = d_.parts[size_t(part_)].xml;
        // Runs are compared by the bytes of their rPr. Runs without one all have the empty key and
        // may join each other.
        const std::string key = info.rPrBegin == kNone ? std::string() : xml.substr(info.rPrBegin, info.rPrEnd - info.rPrBegin);
        // Line ends and tabs inside a text element show as spaces.
        const std::u16string text = SpacedText(Utf16(tText_));
        // Joins the open segment only when the run's rPr bytes are identical. For example, "ab"
        // and "cd" in two runs that both have <w:rPr><w:b/></w:rPr> make one segment "abcd" with
        // two slots.
        if (p.open >= 0 && p.openKey == key) {
            segments_[size_t(p.open)].text += text;
            d_.slots[size_t(p.open)].push_back(TextSlot{begin, end, run.index, part_});
            return;
        }
        const Props direct = run.props;
        const Props props = Resolved(run, p);
        Segment s;
        s.text = text;
        s.paragraph = p.index;
        segments_.push_back(std::move(s));
        // The format waits for finish(), since the script of the whole joined text decides the
        // slot.
        pending_.push_back({int(segments_.size() - 1), props, direct});
        // d_.slots grows in step with segments_, one entry per segment, so a segment's index is
        // also its slot list's index.
        d_.slots.push_back({TextSlot{begin, end, run.index, part_}});
        p.open = int(segments_.size() - 1);
        p.openKey = key;
    }

public:
    // Formats depend on the script of the whole segment, known once the part is read.
    void finish() {
        // Must run after the part is parsed: the slot comes from FontSlotOf of the finished
        // segment text. ReadDocx calls it right after ParseXml.
        for (const Pending& p : pending_) {
            Segment& s = segments_[size_t(p.index)];
            s.format = p.props.format(FontSlotOf(s.text), p.direct);
        }
    }

private:
    Document::Impl& d_;
    int part_;
    bool body_;
    const StylesReader& styles_;
    // Caller-owned vectors, shared by every part of the document, so indices keep counting across
    // parts.
    std::vector<Paragraph>& paragraphs_;
    std::vector<Segment>& segments_;
    std::vector<Para> paras_;
    std::vector<Run> runs_;
    struct Pending {
        int index;
        Props props, direct;
    };
    std::vector<Pending> pending_;
    int depth_ = 0;
    int fallback_ = 0;
    int rPrDepth_ = 0;
    bool fontsOpen_ = false, styleOpen_ = false;
    bool inT_ = false;
    size_t tBegin_ = 0;
    std::string tText_;
};

// word/fontTable.xml: the fonts declared, and where another one goes.
class FontTableReader : public XmlHandler {
public:
    explicit FontTableReader(Document::Impl& d) : d_(d) {}
    void startElement(const XmlName& n, const XmlAttributes& a, size_t, size_t end) override {
        ++depth_;
        // Only the root fonts element sets the prefix and namespace that new font entries reuse.
        // Only its direct font children add declared names.
        if (depth_ == 1 && IsW(n, "fonts")) {
            d_.fontTablePrefix = std::string(n.prefix);
            d_.fontTableNs = std::string(n.ns);
            rootOpenEnd_ = end;
        }
        if (depth_ == 2 && IsW(n, "font"))
            if (const char* v = WAttr(a, "name")) d_.fontTableNames.push_back(v);
    }
    void endElement(const XmlName& n, size_t begin, size_t end) override {
        // New font entries go just before the root's end tag. A self-closing root gives kNone, and
        // no fonts are then added.
        if (depth_ == 1 && IsW(n, "fonts")) d_.fontTableInsert = end > begin ? begin : kNone;
        --depth_;
    }
    void text(std::string_view, size_t, size_t) override {}

private:
    Document::Impl& d_;
    int depth_ = 0;
    size_t rootOpenEnd_ = 0;
};

bool TextPartName(const std::string& n) {
    // Only parts directly under word/ and ending in .xml qualify: word/header1.xml does,
    // word/glossary/document.xml does not.
    if (!n.starts_with("word/") || !n.ends_with(".xml") || n.find('/', 5) != std::string::npos) return false;
    const std::string_view base = std::string_view(n).substr(5);
    return base == "document.xml" || base.starts_with("header") || base.starts_with("footer") ||
           base == "footnotes.xml" || base == "endnotes.xml" || base == "comments.xml";
}

// The attributes of a new element in the namespace of `prefix` (the prefix of the
// element around it): where that namespace is the default one, attributes need a
// prefix of their own, declared on the element.
std::string AttributePrefix(const std::string& prefix, std::string_view ns, std::string* declare) {
    // With an empty prefix and kW, declare becomes xmlns:w with that namespace, and "w:" is
    // returned.
    if (!prefix.empty()) return prefix + ":";
    *declare = " xmlns:w=\"" + std::string(ns) + "\"";
    return "w:";
}

// All four font attributes get the same font, so the text shows in it whichever slot it falls in.
// The element is self-closing.
std::string FontsElement(const std::string& prefix, std::string_view ns, const std::string& font) {
    const std::string p = prefix.empty() ? std::string() : prefix + ":";
    std::string declare;
    const std::string a = AttributePrefix(prefix, ns, &declare);
    const std::string f = EscapeXml(font);
    return "<" + p + "rFonts" + declare + " " + a + "ascii=\"" + f + "\" " + a + "hAnsi=\"" + f + "\" " + a +
           "eastAsia=\"" + f + "\" " + a + "cs=\"" + f + "\"/>";
}

// The run's properties element with the font set to `font`. New text may fall in
// another slot than the old (legacy text in the Western or East Asian slot, Unicode
// Tibetan in the complex one), so a size, weight or slant the run sets for one slot is
// set for the other too: the text keeps the size and weight it showed.
std::string PropertiesWithFont(const std::string& xml, const RunInfo& r, const std::string& font) {
    const std::string p = r.prefix.empty() ? std::string() : r.prefix + ":";
    const std::string fonts = FontsElement(r.prefix, r.ns, font);
    // With no rPr, or an empty one, a new rPr holding only the rFonts element is returned.
    if (r.rPrBegin == kNone || r.rPrEmpty) return "<" + p + "rPr>" + fonts + "</" + p + "rPr>";
    std::vector<Edit> edits;
    if (r.fontsBegin != kNone) {
        edits.push_back({r.fontsBegin, r.fontsEnd, fonts});
    } else {
        // Without an existing rFonts, the new one goes after rStyle, or right after the rPr's
        // start tag.
        const size_t at = r.styleEnd != kNone ? r.styleEnd : r.rPrOpenEnd;
        edits.push_back({at, at, fonts});
    }
    // k steps over the pairs sz/szCs, b/bCs and i/iCs. Nothing is added when both or neither are
    // present.
    for (int k = 0; k < 6; k += 2) {
        const size_t* western = r.pair[k];
        const size_t* complex = r.pair[k + 1];
        const bool hasW = western[0] != kNone, hasC = complex[0] != kNone;
        if (hasW == hasC) continue;
        // The missing one is the present one under the other name, just before or
        // after it (the order the schema gives them).
        const size_t* from = hasW ? western : complex;
        const std::string element = xml.substr(from[0], from[1] - from[0]);
        const std::string name = "<" + p + std::string(kPairs[hasW ? k : k + 1]);
        // Only a self-closing element that starts with the expected name is copied. For example,
        // <w:sz w:val="24"/> gains <w:szCs w:val="24"/> just after it.
        if (!element.starts_with(name) || !element.ends_with("/>")) continue;
        const std::string other = "<" + p + std::string(kPairs[hasW ? k + 1 : k]) + element.substr(name.size());
        if (hasW) edits.push_back({from[1], from[1], other});
        else edits.push_back({from[0], from[0], other});
    }
    std::string_view whole(xml);
    whole = whole.substr(0, r.rPrEnd);
    // Edit offsets are rebased to the rPr's start, and applied to the rPr's bytes alone. The
    // result replaces the whole rPr span.
    for (Edit& e : edits) {
        e.begin -= r.rPrBegin;
        e.end -= r.rPrBegin;
    }
    return ApplyEdits(whole.substr(r.rPrBegin), std::move(edits));
}

}  // namespace

bool ReadDocx(Document::Impl& d, std::vector<std::string>& partNames, std::vector<Paragraph>& paragraphs,
              std::vector<Segment>& segments, std::string* error) {
    StylesReader styles;
    std::string why;
    // Styles and the font table are optional. Without styles, every run resolves only to its own
    // properties.
    if (d.package.contains("word/styles.xml")) {
        std::string xml;
        if (!d.package.read("word/styles.xml", &xml, &why)) {
            *error = why;
            return false;
        }
        if (!ParseXml(xml, styles, &why)) {
            *error = "word/styles.xml: " + why;
            return false;
        }
    }
    if (d.package.contains("word/fontTable.xml")) {
        d.fontTableName = "word/fontTable.xml";
        if (!d.package.read(d.fontTableName, &d.fontTableXml, &why)) {
            *error = why;
            return false;
        }
        FontTableReader fonts(d);
        // A parse error is prefixed with the part name; a read error is passed on as it is.
        if (!ParseXml(d.fontTableXml, fonts, &why)) {
            *error = d.fontTableName + ": " + why;
            return false;
        }
    }
    // The main text first, then the other text parts in the package's order.
    std::vector<std::string> names{"word/document.xml"};
    for (const std::string& n : d.package.names())
        if (TextPartName(n) && n != "word/document.xml") names.push_back(n);
    for (const std::string& name : names) {
        PartText part;
        part.name = name;
        if (!d.package.read(name, &part.xml, &why)) {
            *error = why;
            return false;
        }
        const int index = int(d.parts.size());
        // The part is stored before parsing, since PartReader reads its bytes through d.parts
        // during the parse.
        d.parts.push_back(std::move(part));
        partNames.push_back(name);
        PartReader reader(d, index, name == "word/document.xml", styles, paragraphs, segments);
        if (!ParseXml(d.parts.back().xml, reader, &why)) {
            *error = name + ": " + why;
            return false;
        }
        reader.finish();
    }
    // One empty prefix per segment, over every part.
    d.segmentPrefix.assign(segments.size(), std::string());
    return true;
}

bool WriteDocx(const Document::Impl& d, const std::vector<Segment>& segments,
               const std::vector<std::vector<Piece>>& pieces, std::map<std::string, std::string>* replaced,
               std::string* error) {
    std::vector<std::vector<Edit>> edits(d.parts.size());
    std::unordered_map<int, std::string> runFont;  // the font each touched run now has
    // Fonts used by the new text that the font table does not declare yet, each once, in the order
    // first met.
    std::vector<std::string> newFonts;
    auto useFont = [&](const std::string& f) {
        if (f.empty()) return;
        if (std::find(d.fontTableNames.begin(), d.fontTableNames.end(), f) != d.fontTableNames.end()) return;
        if (std::find(newFonts.begin(), newFonts.end(), f) == newFonts.end()) newFonts.push_back(f);
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (s.fixed) continue;
        const std::vector<Piece>& out = pieces[i];
        // A segment is left alone when it comes out as one piece with the same text and either the
        // same font or no font of its own. An empty segment with no pieces is left alone too.
        const bool same = out.size() == 1 && out[0].text == s.text && (out[0].font == s.format.font || out[0].font.empty());
        if (same || (out.empty() && s.text.empty())) continue;
        const std::vector<TextSlot>& slots = d.slots[i];
        if (slots.empty()) continue;
        // The font the segment's runs take: the first piece's, or the segment's current font when
        // that piece names none.
        const std::string firstFont = out.empty() || out[0].font.empty() ? s.format.font : out[0].font;
        for (size_t k = 0; k < slots.size(); ++k) {
            const TextSlot& slot = slots[k];
            const RunInfo& r = d.runs[size_t(slot.run)];
            const std::string& xml = d.parts[size_t(r.part)].xml;
            const std::string p = r.prefix.empty() ? std::string() : r.prefix + ":";
            // Each run's rPr is rewritten at most once. A run reached again by a later segment
            // keeps the font it got first, and base is that font, so pieces without a font of
            // their own follow it.
            auto [it, fresh] = runFont.try_emplace(slot.run, firstFont);
            const std::string base = it->second;
            if (fresh && !base.empty()) {
                useFont(base);
                // An existing rPr is replaced whole; otherwise the new one is inserted just after
                // the run's start tag.
                if (r.rPrBegin != kNone)
                    edits[size_t(r.part)].push_back({r.rPrBegin, r.rPrEnd, PropertiesWithFont(xml, r, base)});
                else
                    edits[size_t(r.part)].push_back({r.startTagEnd, r.startTagEnd, PropertiesWithFont(xml, r, base)});
            }
            std::string text;
            // The first slot takes all the segment's new text, and every later slot becomes an
            // empty text element, so the text stands at the place of its first element.
            if (k == 0) {
                std::string current = base;
                for (const Piece& piece : out) {
                    const std::string font = piece.font.empty() ? base : piece.font;
                    if (font != current) {
                        useFont(font);
                        // A piece in another font splits the run: the run is closed and a new one
                        // opened, with a copy of the run's properties set to that font.
                        text += "</" + p + "r><" + p + "r>" + PropertiesWithFont(xml, r, font);
                        current = font;
                    }
                    text += "<" + p + "t xml:space=\"preserve\">" + EscapeXml(Utf8(piece.text)) + "</" + p + "t>";
                }
                // After the last piece, a run in the base font is reopened. The rest of the
                // original run, up to its end tag, then keeps the font it had.
                if (current != base) text += "</" + p + "r><" + p + "r>" + PropertiesWithFont(xml, r, base);
            } else {
                text = "<" + p + "t/>";
            }
            edits[size_t(r.part)].push_back({slot.begin, slot.end, std::move(text)});
        }
    }
    // Only parts with edits are put into replaced, keyed by part name.
    for (size_t i = 0; i < d.parts.size(); ++i)
        if (!edits[i].empty()) (*replaced)[d.parts[i].name] = ApplyEdits(d.parts[i].xml, std::move(edits[i]));
    // New fonts are appended only when a font table exists with an end tag to insert before. Each
    // entry carries its own namespace declaration when the root has no prefix.
    if (!newFonts.empty() && d.fontTableInsert != kNone) {
        const std::string p = d.fontTablePrefix.empty() ? std::string() : d.fontTablePrefix + ":";
        std::string declare;
        const std::string a = AttributePrefix(d.fontTablePrefix, d.fontTableNs, &declare);
        std::string add;
        for (const std::string& f : newFonts) add += "<" + p + "font" + declare + " " + a + "name=\"" + EscapeXml(f) + "\"/>";
        (*replaced)[d.fontTableName] = ApplyEdits(d.fontTableXml, {{d.fontTableInsert, d.fontTableInsert, add}});
    }
    (void)error;
    return true;
}

}  // namespace varnel::office
