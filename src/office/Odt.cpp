// OpenDocument texts (ODT): the text of content.xml and of the headers and footers in
// styles.xml, read stretch by stretch; written back by replacing each changed stretch,
// with a span of a new automatic style around text in another font.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

#include "office/OfficeParts.h"
#include "office/Xml.h"

namespace varnel::office {
namespace {

// Reads the text of content.xml and styles.xml as numbered segments and writes changed segments
// back as byte-range edits to the same XML. Each PartReader receives parser callbacks for one
// part. It joins adjacent character data into stretches and turns space, tab and line-break
// elements into fixed segments. It also collects styles, font declarations and the places where
// new ones can go. Formats are resolved only after every part is read, through Styles::resolve and
// Props::fill, because automatic styles can name common styles defined in a later part. WriteOdt
// then replaces each changed stretch and adds the styles and font declarations its spans need.
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view kFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr std::string_view kSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

// Text properties of a style; unset fields come from its parent.
struct Props {
    // Index 0, 1 and 2 mean the same script in every three-element array here, and finish picks
    // one index per segment.
    std::optional<std::string> font[3];  // Western, Asian, complex
    std::optional<double> size[3];
    std::optional<int> color;
    std::optional<bool> bold[3], italic[3];
    std::optional<bool> underline, strike;

    // Only unset fields are copied, so whichever Props is filled first has priority; callers fill
    // from the nearest source outward.
    void fill(const Props& b) {
        for (int i = 0; i < 3; ++i) {
            if (!font[i]) font[i] = b.font[i];
            if (!size[i]) size[i] = b.size[i];
            if (!bold[i]) bold[i] = b.bold[i];
            if (!italic[i]) italic[i] = b.italic[i];
        }
        if (!color) color = b.color;
        if (!underline) underline = b.underline;
        if (!strike) strike = b.strike;
    }

    // Reads one text-properties element; an attribute that is absent leaves the field unset, so it
    // can still be inherited.
    void take(const XmlAttributes& a) {
        static constexpr std::string_view fonts[3] = {"font-name", "font-name-asian", "font-name-complex"};
        static constexpr std::string_view sizes[3] = {"font-size", "font-size-asian", "font-size-complex"};
        static constexpr std::string_view weights[3] = {"font-weight", "font-weight-asian", "font-weight-complex"};
        static constexpr std::string_view styles[3] = {"font-style", "font-style-asian", "font-style-complex"};
        for (int i = 0; i < 3; ++i) {
            if (const char* v = a.get(kStyle, fonts[i])) font[i] = v;
            const std::string_view ns = i == 0 ? kFo : kStyle;
            if (const char* v = a.get(ns, sizes[i])) {
                bool ok = false;
                const std::string_view s(v);
                const double n = ParseNumber(s, &ok);
                // A size in any unit other than points is ignored and stays unset; for example
                // "12pt" gives 12, but "0.5in" gives nothing.
                if (ok && s.ends_with("pt")) size[i] = n;
            }
            // A weight counts as bold when it is the word bold or a number of at least 600, so
            // "700" is bold and "500" is not.
            if (const char* v = a.get(ns, weights[i])) bold[i] = std::string_view(v) == "bold" || ParseNumber(v) >= 600;
            if (const char* v = a.get(ns, styles[i])) italic[i] = std::string_view(v) == "italic" || std::string_view(v) == "oblique";
        }
        if (const char* v = a.get(kFo, "color")) {
            const std::string_view s(v);
            // Only the #rrggbb form is read; for example "#FF8000" gives 0xFF8000 = 16744448. Any
            // character that is not a hex digit leaves the color unset.
            if (s.size() == 7 && s[0] == '#') {
                int c = 0;
                bool good = true;
                for (char ch : s.substr(1)) {
                    const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                                  : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                  : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                           : -1;
                    if (d < 0) good = false;
                    c = c * 16 + d;
                }
                if (good) color = c;
            }
        }
        // Any style other than "none" counts as on, whatever the line kind is.
        if (const char* v = a.get(kStyle, "text-underline-style")) underline = std::string_view(v) != "none";
        if (const char* v = a.get(kStyle, "text-line-through-style")) strike = std::string_view(v) != "none";
    }
};

// One named style: its parent's name, which is empty for none, and the properties it sets itself.
struct Style {
    std::string parent;
    Props props;
};

// The styles, font declarations and text of the parts, in reading order (styles.xml
// first, for the common styles both parts use).
struct Styles {
    std::unordered_map<std::string, Style> common;
    std::vector<std::unordered_map<std::string, Style>> automatic;  // per part
    Props defaults;
    std::unordered_map<std::string, std::string> families;  // declared font name -> family

    // Walks from the named style up its parent chain, filling nearer styles first so they win. An
    // empty or unknown name yields all-unset Props.
    Props resolve(int part, const std::string& name) const {
        Props p;
        std::string at = name;
        bool automaticFirst = true;
        // The 32-step limit ends the walk on a chain of parents that loops back on itself.
        for (int guard = 0; guard < 32 && !at.empty(); ++guard) {
            const Style* s = nullptr;
            // Only the first lookup may hit the part's automatic styles; every later step looks
            // only in the common ones.
            if (automaticFirst && part >= 0 && size_t(part) < automatic.size()) {
                const auto a = automatic[size_t(part)].find(at);
                if (a != automatic[size_t(part)].end()) s = &a->second;
            }
            if (!s) {
                const auto c = common.find(at);
                if (c != common.end()) s = &c->second;
            }
            if (!s) break;
            p.fill(s->props);
            // An automatic style's parent is a common one.
            automaticFirst = false;
            at = s->parent;
        }
        return p;
    }

    // A declared face name maps to its family, and any undeclared name is returned unchanged.
    std::string family(const std::string& name) const {
        const auto f = families.find(name);
        return f == families.end() ? name : f->second;
    }
};

// Strips one pair of matching quotes, or else keeps the first name of a list; for example
// "'Liberation Serif'" gives Liberation Serif and "Arial, sans-serif" gives Arial.
std::string Unquote(std::string s) {
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front()) return s.substr(1, s.size() - 2);
    const size_t comma = s.find(',');
    return comma == std::string::npos ? s : s.substr(0, comma);
}

// Receives the parse of one part. It keeps stacks of open paragraphs and spans and one pending
// stretch of text. It records in d_.parts where new automatic styles and font declarations may be
// inserted.
class PartReader : public XmlHandler {
public:
    PartReader(Document::Impl& d, Styles& styles, int part, bool bodyPart, std::vector<Paragraph>& paragraphs,
               std::vector<Segment>& segments)
        : d_(d), styles_(styles), part_(part), bodyPart_(bodyPart), paragraphs_(paragraphs), segments_(segments) {}

    void startElement(const XmlName& n, const XmlAttributes& a, size_t begin, size_t end) override {
        // Any open stretch ends here, because text on the far side of a tag is never contiguous
        // with it.
        close();
        ++depth_;
        PartText& pt = d_.parts[size_t(part_)];
        if (n.ns == kOffice) {
            // The root's prefix, which is empty for a default namespace, is reused when WriteOdt
            // builds new office elements.
            if (depth_ == 1) pt.officePrefix = std::string(n.prefix);
            if (depth_ == 2 && n.local == "automatic-styles") {
                inAutomatic_ = true;
                // The start tag's range is kept so that a self-closing element can later be
                // replaced whole; the end tag moves the insert point if it has one.
                pt.autoStylesInsert = begin;
                pt.autoStylesEmptyEnd = end;
                pt.autoStylesEmpty = true;  // until its end tag says otherwise
                pt.autoStylesMissing = false;
            } else if (depth_ == 2 && n.local == "font-face-decls") {
                pt.fontDeclsInsert = begin;
                pt.fontDeclsEmptyEnd = end;
                pt.fontDeclsEmpty = true;
                pt.fontDeclsMissing = false;
            }
            // Font declarations must come before any of these sections, so the first one met marks
            // where missing declarations would go.
            if (depth_ == 2 && (n.local == "styles" || n.local == "automatic-styles" || n.local == "master-styles" ||
                                n.local == "body")) {
                if (pt.fontDeclsInsert == kNone) {
                    pt.fontDeclsInsert = begin;
                    pt.fontDeclsMissing = true;
                }
                // Missing automatic styles go before master-styles or body, but not before styles,
                // which they follow.
                if (n.local != "styles" && n.local != "automatic-styles" && pt.autoStylesInsert == kNone) {
                    pt.autoStylesInsert = begin;
                    pt.autoStylesMissing = true;
                }
            }
            if (n.local == "body") inBody_ = true;
        } else if (n.ns == kStyle) {
            if (n.local == "font-face") {
                const char* name = a.get(kStyle, "name");
                const char* family = a.get(kSvg, "font-family");
                if (name) {
                    // With no svg:font-family, the face name itself is used as the family.
                    const std::string fam = family ? Unquote(family) : std::string(name);
                    styles_.families[name] = fam;
                    d_.fontFaces.emplace_back(name, fam);
                }
            } else if (n.local == "style" || n.local == "default-style") {
                const char* name = a.get(kStyle, "name");
                const char* parent = a.get(kStyle, "parent-style-name");
                if (name) d_.styleNames.push_back(name);
                if (n.local == "default-style") {
                    const char* family = a.get(kStyle, "family");
                    // Only the paragraph family's default feeds the defaults; text-properties of
                    // other defaults are dropped because current_ is null.
                    current_ = family && std::string_view(family) == "paragraph" ? &styles_.defaults : nullptr;
                } else if (name) {
                    // Styles inside automatic-styles go into this part's own map; all others go
                    // into the shared common map.
                    Style& s = inAutomatic_ ? styles_.automatic[size_t(part_)][name] : styles_.common[name];
                    s.parent = parent ? parent : "";
                    current_ = &s.props;
                }
            } else if (n.local == "text-properties" && current_) {
                current_->take(a);
            } else if (n.local == "header" || n.local == "footer" || n.local == "header-first" ||
                       n.local == "footer-first" || n.local == "header-left" || n.local == "footer-left") {
                inMasterText_ = true;
            }
        } else if (n.ns == kText && (inBody_ || inMasterText_)) {
            const std::string_view l = n.local;
            if (l == "p" || l == "h") {
                // A paragraph's index is its position in paragraphs_, which is the value every
                // segment inside it carries.
                paras_.push_back(Para{int(paragraphs_.size()), depth_, a.get(kText, "style-name") ? a.get(kText, "style-name") : ""});
                // The flag is true only for paragraphs in the body of content.xml, and false for
                // header and footer text in either part.
                paragraphs_.push_back(Paragraph{part_, bodyPart_ && inBody_});
                textParent_ = true;
                textPrefix_ = std::string(n.prefix);
                return;
            }
            // Spans and links outside a paragraph are ignored, and so are their styles.
            if (!paras_.empty() && (l == "span" || l == "a")) {
                spans_.push_back({depth_, a.get(kText, "style-name") ? a.get(kText, "style-name") : ""});
                textParent_ = true;
                return;
            }
            if (!paras_.empty() && textParent_) {
                if (l == "s") {
                    const char* c = a.get(kText, "c");
                    // The c attribute is clamped, so c="0" gives one space and c="5000" gives
                    // 1000.
                    const int count = c ? std::clamp(int(ParseNumber(c)), 1, 1000) : 1;
                    fixed(std::u16string(size_t(count), u' '));
                } else if (l == "tab") {
                    fixed(u"\t");
                } else if (l == "line-break") {
                    fixed(u" ");
                }
            }
        }
        // Any other element, and the content of the s, tab and line-break elements, is not read as
        // text until endElement restores textParent_.
        textParent_ = false;
    }

    void endElement(const XmlName& n, size_t begin, size_t end) override {
        close();
        PartText& pt = d_.parts[size_t(part_)];
        if (n.ns == kOffice && depth_ == 2) {
            if (n.local == "automatic-styles") {
                inAutomatic_ = false;
                // An end tag with a nonzero range means the element had one, so new styles go just
                // before it, after the existing ones. A zero-length end leaves it marked empty.
                if (end > begin) {
                    pt.autoStylesEmpty = false;
                    pt.autoStylesInsert = begin;
                }
            } else if (n.local == "font-face-decls") {
                if (end > begin) {
                    pt.fontDeclsEmpty = false;
                    pt.fontDeclsInsert = begin;
                }
            }
        }
        if (n.ns == kOffice && n.local == "body") inBody_ = false;
        if (n.ns == kStyle && (n.local == "style" || n.local == "default-style")) current_ = nullptr;
        if (n.ns == kStyle && (n.local == "header" || n.local == "footer" || n.local == "header-first" ||
                               n.local == "footer-first" || n.local == "header-left" || n.local == "footer-left"))
            inMasterText_ = false;
        // An element closing at the depth of the innermost span or paragraph is that element, so
        // it leaves its stack.
        if (!spans_.empty() && spans_.back().depth == depth_) spans_.pop_back();
        if (!paras_.empty() && paras_.back().depth == depth_) paras_.pop_back();
        --depth_;
        // Text after an element's end stands in the element that holds it.
        textParent_ = !paras_.empty() && ((!spans_.empty() && spans_.back().depth == depth_) ||
                                          paras_.back().depth == depth_);
    }

    void text(std::string_view t, size_t begin, size_t end) override {
        if (!textParent_ || paras_.empty()) return;
        // Character data that starts exactly where the open stretch ended extends it, so one run
        // of text keeps one segment and one byte range.
        if (open_ && begin == openEnd_) {
            openText_.append(t);
            openEnd_ = end;
            return;
        }
        close();
        open_ = true;
        openBegin_ = begin;
        openEnd_ = end;
        openText_.assign(t);
    }

    // Must run after every part is parsed, since pending formats can name common styles from
    // styles.xml.
    void finish() {
        for (const Pending& p : pending_) {
            Props props;
            // Spans were pushed outermost first, so walking in reverse fills the innermost span
            // first, giving it priority.
            for (auto s = p.spans.rbegin(); s != p.spans.rend(); ++s) props.fill(styles_.resolve(part_, *s));
            // A font or size the innermost span sets wins over the slot's inherited one
            // (writers do not always set the slot the text falls in).
            const Props direct = p.spans.empty() ? Props{} : styles_.resolve(part_, p.spans.back());
            props.fill(styles_.resolve(part_, p.paragraphStyle));
            props.fill(styles_.defaults);
            Segment& seg = segments_[size_t(p.segment)];
            // FontSlotOf's 3 maps to index 2, its 2 maps to index 1, and anything else maps to
            // index 0.
            const int slot = FontSlotOf(seg.text);
            const int i = slot == 3 ? 2 : slot == 2 ? 1 : 0;
            RunFormat f;
            // Each row is the fallback order for one index; for example, text at index 1 tries
            // index 1, then 0, then 2. The innermost span's fonts are tried in full before any
            // merged font.
            static constexpr int order[3][3] = {{0, 2, 1}, {1, 0, 2}, {2, 0, 1}};
            for (const Props* q : {static_cast<const Props*>(&direct), static_cast<const Props*>(&props)}) {
                for (int k : order[i])
                    if (q->font[k] && !q->font[k]->empty()) {
                        f.font = styles_.family(*q->font[k]);
                        break;
                    }
                if (!f.font.empty()) break;
            }
            // The order is the slot's own size from the span, then the merged slot size, then each
            // index-0 size, then 0. For example, a span with only font-size 10pt, on Asian text
            // whose paragraph sets font-size-asian 14pt, gets 14.
            f.size = direct.size[i].value_or(props.size[i].value_or(direct.size[0].value_or(props.size[0].value_or(0))));
            // -1 stands for no color set anywhere in the chain.
            f.color = props.color.value_or(-1);
            f.bold = props.bold[i].value_or(false);
            f.italic = props.italic[i].value_or(false);
            f.underline = props.underline.value_or(false);
            f.strike = props.strike.value_or(false);
            seg.format = f;
        }
        pending_.clear();
    }

private:
    struct Para {
        int index;
        int depth;
        std::string style;
    };
    struct Span {
        int depth;
        std::string style;
    };
    struct Pending {
        int segment;
        std::string paragraphStyle;
        std::vector<std::string> spans;
    };

    // Fixed segments get an empty slot list and prefix, so WriteOdt never edits them.
    void fixed(std::u16string text) {
        Segment s;
        s.text = std::move(text);
        s.paragraph = paras_.back().index;
        s.fixed = true;
        segments_.push_back(std::move(s));
        // segments_, d_.slots and d_.segmentPrefix grow together, so index i names the same
        // segment in all three.
        d_.slots.emplace_back();
        d_.segmentPrefix.emplace_back();
        pend();
    }

    // The segment just added takes its format from the spans and paragraph around it
    // once every style is known.
    void pend() {
        Pending p;
        p.segment = int(segments_.size() - 1);
        p.paragraphStyle = paras_.back().style;
        // Only spans opened inside the current paragraph apply; spans of an enclosing paragraph,
        // such as one holding a note, are skipped.
        for (const Span& sp : spans_)
            if (sp.depth > paras_.back().depth) p.spans.push_back(sp.style);
        pending_.push_back(std::move(p));
    }

public:
    // Ends the stretch of text being read, as a segment.
    void close() {
        if (!open_) return;
        open_ = false;
        // Blank stretches that contain a line end are taken as layout between tags and dropped;
        // other blank ones become one fixed space.
        const bool blank = openText_.find_first_not_of(" \t\r\n") == std::string::npos;
        if (blank) {
            // White space between elements shows as one space at most.
            if (openText_.find_first_of("\r\n") == std::string::npos) fixed(u" ");
            return;
        }
        Segment s;
        // Line ends and tabs in a paragraph's character data show as spaces.
        s.text = SpacedText(Utf16(openText_));
        s.paragraph = paras_.back().index;
        segments_.push_back(std::move(s));
        // The byte range covers the stretch's raw characters in the part's XML, entities included,
        // which is exactly what WriteOdt replaces.
        d_.slots.push_back({TextSlot{openBegin_, openEnd_, -1, part_}});
        d_.segmentPrefix.push_back(textPrefix_);
        pend();
    }

private:
    Document::Impl& d_;
    Styles& styles_;
    int part_;
    bool bodyPart_;
    std::vector<Paragraph>& paragraphs_;
    std::vector<Segment>& segments_;
    // Stacks of open paragraphs and spans, each entry tagged with its depth so endElement can tell
    // when it closes.
    std::vector<Para> paras_;
    std::vector<Span> spans_;
    std::vector<Pending> pending_;
    // The Props that the next text-properties element fills; it is null outside a style element
    // that is read.
    Props* current_ = nullptr;
    int depth_ = 0;
    bool inAutomatic_ = false, inBody_ = false, inMasterText_ = false;
    bool textParent_ = false;
    // The prefix of the latest paragraph element, which is empty when the text namespace is the
    // default one.
    std::string textPrefix_ = "text";
    bool open_ = false;
    size_t openBegin_ = 0, openEnd_ = 0;
    std::string openText_;
};

}  // namespace

// Parses content.xml and, when present, styles.xml into d.parts, paragraphs and segments. On the
// first read or parse failure it sets error and returns false.
bool ReadOdt(Document::Impl& d, std::vector<std::string>& partNames, std::vector<Paragraph>& paragraphs,
             std::vector<Segment>& segments, std::string* error) {
    Styles styles;
    std::string why;
    // The main text first, as in a Word document; the headers and footers of
    // styles.xml after it. Formats are worked out once both are read, as content.xml's
    // styles build on the common ones in styles.xml.
    std::vector<std::string> names{"content.xml"};
    if (d.package.contains("styles.xml")) names.push_back("styles.xml");
    // One automatic-style map per part, indexed by the same number as d.parts.
    styles.automatic.resize(names.size());
    std::vector<std::unique_ptr<PartReader>> readers;
    for (const std::string& name : names) {
        PartText part;
        part.name = name;
        if (!d.package.read(name, &part.xml, &why)) {
            *error = why;
            return false;
        }
        const int index = int(d.parts.size());
        // The part must be in d.parts before parsing, because the reader writes insertion points
        // into d.parts[index].
        d.parts.push_back(std::move(part));
        partNames.push_back(name);
        readers.push_back(std::make_unique<PartReader>(d, styles, index, name == "content.xml", paragraphs, segments));
        if (!ParseXml(d.parts.back().xml, *readers.back(), &why)) {
            *error = name + ": " + why;
            return false;
        }
        // Flushes a stretch still open when the document ends.
        readers.back()->close();
    }
    // Formats are resolved only now, with every part's styles loaded.
    for (auto& r : readers) r->finish();
    return true;
}

// Builds edits for each changed segment and for any styles or font declarations its spans need.
// Each edited part's new XML goes into replaced under its name.
bool WriteOdt(const Document::Impl& d, const std::vector<Segment>& segments,
              const std::vector<std::vector<Piece>>& pieces, std::map<std::string, std::string>* replaced,
              std::string* error) {
    std::vector<std::vector<Edit>> edits(d.parts.size());
    // Per part: the automatic style made for each new font, and the fonts declared.
    std::vector<std::map<std::string, std::string>> styleFor(d.parts.size());
    std::vector<std::vector<std::string>> declare(d.parts.size());
    // Shared across parts, so every new style name in the package is distinct.
    int counter = 0;
    // Returns the declared face for a font: first one whose family matches, then one whose name
    // matches. Failing both, it queues a declaration for this part named after the font itself.
    auto faceFor = [&](size_t part, const std::string& font) {
        for (const auto& [name, family] : d.fontFaces)
            if (family == font) return name;
        for (const auto& [name, family] : d.fontFaces)
            if (name == font) return name;
        if (std::find(declare[part].begin(), declare[part].end(), font) == declare[part].end())
            declare[part].push_back(font);
        return font;
    };
    // A span of new text sets its font in every slot, and the size, weight and slant
    // the old text showed, as the new text may fall in another slot than the old.
    struct NewStyle {
        std::string font;
        double size;
        bool bold, italic;
        std::string name;
    };
    std::vector<std::vector<NewStyle>> made(d.parts.size());
    // Gives the style for a font with this run's size, weight and slant, reusing one made earlier
    // in the same part. For example, the first new font becomes VarnelFont1, unless a document
    // style already has that name, in which case it becomes VarnelFont2.
    auto styleName = [&](size_t part, const std::string& font, const RunFormat& f) {
        for (const NewStyle& s : made[part])
            if (s.font == font && s.size == f.size && s.bold == f.bold && s.italic == f.italic) return s.name;
        std::string name;
        do {
            name = "VarnelFont" + std::to_string(++counter);
        } while (std::find(d.styleNames.begin(), d.styleNames.end(), name) != d.styleNames.end());
        faceFor(part, font);
        made[part].push_back({font, f.size, f.bold, f.italic, name});
        styleFor[part][name] = font;
        return name;
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        // Fixed segments and those without a byte range have nothing in the XML to replace.
        if (s.fixed || d.slots[i].empty()) continue;
        const std::vector<Piece>& out = pieces[i];
        // A single piece with the same text, and either no font or the old font, needs no edit.
        const bool same = out.size() == 1 && out[0].text == s.text && (out[0].font == s.format.font || out[0].font.empty());
        if (same || (out.empty() && s.text.empty())) continue;
        // Only the first slot is replaced.
        const TextSlot& slot = d.slots[i][0];
        const size_t part = size_t(slot.part);
        // A span in the namespace the paragraph's own prefix names; where the text
        // namespace is the default one, a prefix is declared on the span.
        const std::string& tp = d.segmentPrefix[i];
        // An empty prefix means the text namespace was the default, so the span uses text: and
        // declares it itself.
        const std::string p = tp.empty() ? std::string("text:") : tp + ":";
        const std::string declare = tp.empty() ? " xmlns:text=\"" + std::string(kText) + "\"" : std::string();
        std::string text;
        for (const Piece& piece : out) {
            const std::string body = EscapeXml(Utf8(piece.text));
            // Pieces in the segment's own font stay as plain text and inherit the surrounding
            // format.
            if (piece.font.empty() || piece.font == s.format.font) {
                text += body;
            } else {
                text += "<" + p + "span" + declare + " " + p + "style-name=\"" + EscapeXml(styleName(part, piece.font, s.format)) + "\">" + body +
                        "</" + p + "span>";
            }
        }
        // Replaces the stretch's whole byte range, including its original entity references, with
        // the rebuilt text.
        edits[part].push_back({slot.begin, slot.end, std::move(text)});
    }
    for (size_t part = 0; part < d.parts.size(); ++part) {
        const PartText& pt = d.parts[part];
        // New office wrappers use the root's prefix, or no prefix when office is the default
        // namespace.
        const std::string o = pt.officePrefix.empty() ? std::string() : pt.officePrefix + ":";
        // New styles and font declarations carry their namespaces with them, so they
        // read the same whatever prefixes the part binds.
        const std::string st = "style:";
        const std::string styleNs = " xmlns:style=\"" + std::string(kStyle) + "\"";
        const std::string foNs = " xmlns:fo=\"" + std::string(kFo) + "\"";
        const std::string svgNs = " xmlns:svg=\"" + std::string(kSvg) + "\"";
        if (!styleFor[part].empty()) {
            // New spans in this part would name styles that could not be added, so the write
            // fails.
            if (pt.autoStylesInsert == kNone) {
                *error = pt.name + ": no place for the styles of the new fonts";
                return false;
            }
            std::string add;
            for (const NewStyle& ns : made[part]) {
                const std::string face = EscapeXml(faceFor(part, ns.font));
                std::string props = st + "font-name=\"" + face + "\" " + st + "font-name-asian=\"" + face + "\" " + st +
                                    "font-name-complex=\"" + face + "\"";
                // An unknown size, 0, writes no size, so the span inherits it.
                if (ns.size > 0) {
                    char size[32];
                    // %g drops trailing zeros, so 12 gives "12pt" and 10.5 gives "10.5pt".
                    std::snprintf(size, sizeof size, "%gpt", ns.size);
                    props += std::string(" fo:font-size=\"") + size + "\" " + st + "font-size-asian=\"" + size + "\" " + st +
                             "font-size-complex=\"" + size + "\"";
                }
                // Bold and italic are written only when true; otherwise they are inherited from
                // around the span.
                if (ns.bold)
                    props += " fo:font-weight=\"bold\" " + st + "font-weight-asian=\"bold\" " + st +
                             "font-weight-complex=\"bold\"";
                if (ns.italic)
                    props += " fo:font-style=\"italic\" " + st + "font-style-asian=\"italic\" " + st +
                             "font-style-complex=\"italic\"";
                add += "<" + st + "style" + styleNs + foNs + " " + st + "name=\"" + EscapeXml(ns.name) + "\" " + st + "family=\"text\"><" + st +
                       "text-properties " + props + "/></" + st + "style>";
            }
            // With no section, a whole one is inserted; a self-closing one is replaced by a full
            // element; otherwise the styles go before its end tag.
            if (pt.autoStylesMissing)
                edits[part].push_back({pt.autoStylesInsert, pt.autoStylesInsert,
                                       "<" + o + "automatic-styles>" + add + "</" + o + "automatic-styles>"});
            else if (pt.autoStylesEmpty)
                edits[part].push_back({pt.autoStylesInsert, pt.autoStylesEmptyEnd,
                                       "<" + o + "automatic-styles>" + add + "</" + o + "automatic-styles>"});
            else
                edits[part].push_back({pt.autoStylesInsert, pt.autoStylesInsert, add});
        }
        // With no insertion point, the queued declarations are not written and no error is raised.
        if (!declare[part].empty() && pt.fontDeclsInsert != kNone) {
            std::string add;
            for (const std::string& font : declare[part]) {
                const std::string f = EscapeXml(font);
                // The family is written in quotes, the form Unquote strips when the document is
                // read again.
                add += "<" + st + "font-face" + styleNs + svgNs + " " + st + "name=\"" + f + "\" svg:font-family=\"&apos;" + f + "&apos;\"/>";
            }
            if (pt.fontDeclsMissing)
                edits[part].push_back({pt.fontDeclsInsert, pt.fontDeclsInsert,
                                       "<" + o + "font-face-decls>" + add + "</" + o + "font-face-decls>"});
            else if (pt.fontDeclsEmpty)
                edits[part].push_back({pt.fontDeclsInsert, pt.fontDeclsEmptyEnd,
                                       "<" + o + "font-face-decls>" + add + "</" + o + "font-face-decls>"});
            else
                edits[part].push_back({pt.fontDeclsInsert, pt.fontDeclsInsert, add});
        }
        // Only parts with at least one edit get an entry in replaced.
        if (!edits[part].empty()) (*replaced)[pt.name] = ApplyEdits(pt.xml, std::move(edits[part]));
    }
    return true;
}

}  // namespace varnel::office
