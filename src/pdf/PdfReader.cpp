#include "PdfReader.h"

// poppler's own classes: the text device sees every glyph with its font, code and
// rendering mode, which its public wrapper does not show.
#include <Error.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "pdf/GlyphPrints.h"
#include "text/Encodings.h"

namespace varnel {
namespace {

void Quiet(ErrorCategory, Goffset, const char*) {}

void InitPoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!globalParams) globalParams = std::make_unique<GlobalParams>();
        globalParams->setErrQuiet(true);
        setErrorCallback(&Quiet);
    });
}

// Code page 1252 at 0x80..0x9F; the five bytes it leaves undefined stand for themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

Unicode CharacterOfByte(unsigned b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b; }

// The byte a character stands for in an 8-bit font: Latin-1 and code page 1252
// characters, and the private-use area where symbol fonts put their bytes; -1 otherwise.
int ByteOfUnicode(Unicode u) {
    if (u >= 0xF000 && u <= 0xF0FF) return int(u - 0xF000);
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int(u);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u) return 0x80 + i;
    if (u >= 0x80 && u < 0xA0) return int(u);
    return -1;
}

// Names a producer makes up when it drops the real one: "F1", "CIDFont+F12", "T3Font_0".
bool IsGeneratedName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(CIDFont\\+)?(F|TT|T3Font_?|Type3)\\d*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return name.isEmpty() || re.match(name).hasMatch();
}

// Whether a glyph name tells its character: a name of the standard glyph list, or
// "uniXXXX" / "uXXXX[XX]". Type 3 fonts often number their glyphs instead ("g12", "a3").
bool MeaningfulName(const char* name) {
    if (!name || !*name) return false;
    if (globalParams->mapNameToUnicodeText(name) != 0) return true;
    const QByteArray n(name);
    auto hex = [](QByteArrayView v) {
        if (v.isEmpty()) return false;
        for (char ch : v)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        return true;
    };
    if (n.startsWith("uni") && n.size() >= 7) return hex(QByteArrayView(n).sliced(3, 4));
    if (n.startsWith('u') && n.size() >= 5 && n.size() <= 7) return hex(QByteArrayView(n).sliced(1));
    return false;
}

struct FontFacts {
    QString name;             // prefix dropped; for a made-up name, the font its glyphs show
    QString pdfName;          // as the PDF names it
    bool family = false;       // a font of a legacy family
    bool legacyBytes = false;  // an 8-bit font of a legacy family: its codes are the text
    bool type3 = false;
    bool generated = false;
};

struct ProblemKey {
    QString font;
    QString what;
    bool operator<(const ProblemKey& o) const { return std::tie(font, what) < std::tie(o.font, o.what); }
};

// The text device with glyph filtering: invisible glyphs are dropped, and the glyphs of
// legacy 8-bit fonts carry their byte code as their character.
class Collector : public TextOutputDev {
public:
    // `reference`: collect the glyph prints of fonts that keep their names.
    // `known`: the fonts told by their glyphs so far in the document, by embedded font file
    // (the same file on every page is hashed once).
    using KnownFonts = std::map<std::pair<int, int>, QString>;
    Collector(XRef* xref, KnownFonts* known, bool reference = false)
        : TextOutputDev(nullptr, false, 0, false, false), xref_(xref), known_(known), reference_(reference) {}

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode c, int nBytes, const Unicode* u, int uLen) override {
        if ((state->getRender() & 3) == 3) {
            ++invisible;
            return;
        }
        const std::shared_ptr<GfxFont>& font = state->getFont();
        if (!font) {
            TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
            return;
        }
        const FontFacts& f = factsOf(font);
        // Spaces and no-break spaces (which word processors put between shads).
        const unsigned space = f.legacyBytes ? unsigned(c) : uLen == 1 ? unsigned(u[0]) : 0u;
        if (space == 0x20 || space == 0xA0) {
            double mx, my;
            state->transform(x + dx / 2, y + dy / 2, &mx, &my);
            spaces.push_back({mx, my});
        }
        if (f.legacyBytes) {
            int b = -1;
            if (font->hasToUnicodeCMap() && uLen == 1) b = ByteOfUnicode(u[0]);
            if (b < 0) b = int(c & 0xFF);
            const Unicode one = CharacterOfByte(unsigned(b));
            TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, &one, 1);
            return;
        }
        if (f.type3 && !MeaningfulName(static_cast<Gfx8BitFont*>(font.get())->getEncoding()[c & 0xFF])) {
            // The code of a glyph that has no name says nothing of its character: the
            // glyph is left out rather than read as a made-up character.
            ++problems[{f.name, QStringLiteral("Type 3 glyphs without names")}];
            return;
        }
        if (f.family && uLen == 1 && u[0] >= 0xF000 && u[0] <= 0xF0FF) {
            // A legacy font mapped to the symbol-font area: the byte it stands for.
            const Unicode one = CharacterOfByte(u[0] - 0xF000);
            TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, &one, 1);
            return;
        }
        if (uLen == 0) {
            ++problems[{f.name, QStringLiteral("glyphs without characters")}];
        } else if (f.generated && !(uLen == 1 && (u[0] == ' ' || u[0] == 0xA0))) {
            ++problems[{f.name, QStringLiteral("font name replaced by a generated one: its encoding is unknown")}];
        }
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
    }

    int invisible = 0;
    std::map<ProblemKey, int> problems;  // of the page being read
    std::vector<QPointF> spaces;          // the middle of each space glyph drawn, on the page
    QHash<QString, QString> renamed;       // font names the PDF gives -> fonts told by their glyphs
    QList<QPair<quint64, QString>> referencePrints;

private:
    const FontFacts& factsOf(const std::shared_ptr<GfxFont>& font) {
        auto it = facts_.find(font.get());
        if (it != facts_.end()) return it->second.second;
        FontFacts f;
        const std::optional<std::string>& name = font->getName();
        f.pdfName = name ? QString::fromUtf8(name->data(), qsizetype(name->size())) : QString();
        f.name = DropSubsetPrefix(f.pdfName);
        f.type3 = font->getType() == fontType3;
        // Type 3 glyphs are named one by one; their font needs no name.
        f.generated = !f.type3 && IsGeneratedName(f.name);
        if (reference_ && !f.generated) {
            for (quint64 p : PrintsOf(*font)) referencePrints.append({p, f.name});
        } else if (f.generated) {
            Ref file;
            QString known;
            if (font->getEmbeddedFontID(&file)) {
                const auto key = std::make_pair(file.num, file.gen);
                auto at = known_->find(key);
                if (at == known_->end()) at = known_->emplace(key, FontOfPrints(PrintsOf(*font))).first;
                known = at->second;
            }
            if (!known.isEmpty()) {
                renamed.insert(f.pdfName, known);
                f.name = known;
                f.generated = false;
            }
        }
        f.family = FamilyFontRule(f.name).has_value();
        f.legacyBytes = f.family && !font->isCIDFont() && !f.type3;
        // The font is kept alive so that its address names it for as long as it is cached.
        return facts_.emplace(font.get(), std::make_pair(font, f)).first->second.second;
    }
    std::vector<quint64> PrintsOf(GfxFont& font) {
        const GfxFontType t = font.getType();
        if (t != fontTrueType && t != fontTrueTypeOT && t != fontCIDType2 && t != fontCIDType2OT) return {};
        const std::optional<std::vector<unsigned char>> file = font.readEmbFontFile(xref_);
        if (!file) return {};
        return TrueTypeGlyphPrints(file->data(), file->size());
    }
    XRef* xref_;
    KnownFonts* known_;
    bool reference_;
    std::map<const GfxFont*, std::pair<std::shared_ptr<GfxFont>, FontFacts>> facts_;
};

struct Abort {
    const std::function<bool()>* cancelled;
    static bool Check(void* data) {
        const auto* a = static_cast<const Abort*>(data);
        return *a->cancelled && (*a->cancelled)();
    }
};

double RoundSize(double s) { return s > 0 ? qRound(s * 2) / 2.0 : 0; }

// Whether the text device's word gap is to be believed. Tibetan is written without
// spaces between words, and the glyphs of the legacy fonts overlap and stand apart in
// ways that look like gaps; there only a space glyph drawn in the gap counts. Other text
// keeps the device's judgement, which also sees spaces made by moving the pen.
bool GlyphSpacedFont(const QString& font) {
    return FontEncodingRule(font).has_value() || IsGeneratedName(font);
}
bool GlyphSpacedChar(Unicode u) { return u >= 0x0F00 && u <= 0x0FFF; }

QRectF BoxOf(const TextWord& w) {
    double x0, y0, x1, y1;
    w.getBBox(&x0, &y0, &x1, &y1);
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Whether a space glyph was drawn between two words of a line.
bool SpaceDrawnBetween(const TextWord& a, const TextWord& b, const std::vector<QPointF>& spaces) {
    const QRectF ra = BoxOf(a), rb = BoxOf(b);
    const QRectF all = ra.united(rb).adjusted(-1, -1, 1, 1);
    for (const QPointF& p : spaces) {
        if (!all.contains(p)) continue;
        // Past the end of the first word and before the start of the second, along the line.
        switch (a.getRotation()) {
        case 0: if (p.x() >= ra.right() - 1 && p.x() <= rb.left() + 1) return true; break;
        case 1: if (p.y() >= ra.bottom() - 1 && p.y() <= rb.top() + 1) return true; break;
        case 2: if (p.x() <= ra.left() + 1 && p.x() >= rb.right() - 1) return true; break;
        default: if (p.y() <= ra.top() + 1 && p.y() >= rb.bottom() - 1) return true; break;
        }
    }
    return false;
}

// The lines of a page, in the order poppler reads them, into `out`.
void AppendPage(const TextPage& page, const std::vector<QPointF>& spaces, const QHash<QString, QString>& renamed,
                StyledText& out) {
    static const QString kBreak = QStringLiteral("\r\n");
    QString fontName;
    QString previousRaw;
    for (const TextFlow* flow = page.getFlows(); flow; flow = flow->getNext()) {
        for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext()) {
            for (const TextLine* line = block->getLines(); line; line = line->getNext()) {
                CharFormat last;
                for (const TextWord* word = line->getWords(); word; word = word->getNext()) {
                    const double size = RoundSize(word->getFontSize());
                    for (int i = 0; i < word->getLength(); ++i) {
                        const GooString* raw = word->getFontName(i);
                        const QString rawName = raw ? QString::fromUtf8(raw->c_str(), raw->getLength()) : QString();
                        if (rawName != previousRaw) {
                            previousRaw = rawName;
                            fontName = renamed.value(rawName, DropSubsetPrefix(rawName));
                        }
                        CharFormat f;
                        f.font = fontName;
                        f.size = size;
                        const Unicode u = *word->getChar(i);
                        char32_t cp = u;
                        out.append(QString::fromUcs4(&cp, 1), f);
                        last = f;
                    }
                    const TextWord* next = word->getNext();
                    if (word->hasSpaceAfter() && next && next->getLength() > 0 && word->getLength() > 0) {
                        const int lastChar = word->getLength() - 1;
                        const GooString* nextFont = next->getFontName(0);
                        const bool byGlyphs =
                            GlyphSpacedChar(*word->getChar(lastChar)) || GlyphSpacedChar(*next->getChar(0)) ||
                            GlyphSpacedFont(last.font) ||
                            (nextFont && GlyphSpacedFont(renamed.value(QString::fromUtf8(nextFont->c_str()),
                                                                         DropSubsetPrefix(QString::fromUtf8(nextFont->c_str())))));
                        if (!byGlyphs || SpaceDrawnBetween(*word, *next, spaces)) out.append(QStringLiteral(" "), last);
                    }
                }
                out.append(kBreak, last);
            }
        }
    }
}

}  // namespace

bool LooksLikePdf(const QByteArray& bytes) {
    const qsizetype at = bytes.indexOf("%PDF-");
    return at >= 0 && at < 1024;
}

QString DropSubsetPrefix(const QString& fontName) {
    if (fontName.size() > 7 && fontName[6] == u'+') {
        bool capitals = true;
        for (int i = 0; i < 6; ++i)
            if (fontName[i] < u'A' || fontName[i] > u'Z') capitals = false;
        if (capitals) return fontName.mid(7);
    }
    return fontName;
}

QString DescribeProblems(const QList<PdfProblem>& problems) {
    QStringList lines;
    for (const PdfProblem& p : problems)
        lines << QStringLiteral("page %1: font %2: %3 (%4 glyphs)")
                     .arg(p.page)
                     .arg(p.font.isEmpty() ? QStringLiteral("(unnamed)") : p.font, p.what)
                     .arg(p.glyphs);
    return lines.join(u'\n');
}

PdfReadResult ReadPdf(const QByteArray& bytes, const std::function<bool()>& cancelled) {
    PdfReadResult r;
    if (!LooksLikePdf(bytes)) {
        r.error = QStringLiteral("not a PDF file");
        return r;
    }
    InitPoppler();
    // The stream reads the bytes in place; `bytes` outlives the document.
    PDFDoc doc(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    if (!doc.isOk()) {
        r.error = doc.getErrorCode() == errEncrypted ? QStringLiteral("the PDF is protected by a password")
                                                     : QStringLiteral("not a readable PDF file (damaged?)");
        return r;
    }
    r.pages = doc.getNumPages();
    Abort abort{&cancelled};
    Collector::KnownFonts known;
    for (int p = 1; p <= r.pages; ++p) {
        if (cancelled && cancelled()) {
            r.error = QStringLiteral("cancelled");
            return r;
        }
        // A device per page: the text device's handling of replacement text keeps
        // writing into the page it started with.
        Collector dev(doc.getXRef(), &known);
        if (!dev.isOk()) {
            r.error = QStringLiteral("the PDF's text cannot be read");
            return r;
        }
        // The crop box is the page: text drawn outside it is not read.
        doc.displayPage(&dev, p, 72, 72, 0, false, true, false, &Abort::Check, &abort);
        TextPage* page = dev.takeText();
        if (p > 1 && !r.text.isEmpty()) r.text.append(QStringLiteral("\r\n"), r.text.formatAt(r.text.length()));
        if (page) {
            AppendPage(*page, dev.spaces, dev.renamed, r.text);
            page->decRefCnt();
        }
        r.invisibleGlyphs += dev.invisible;
        for (const auto& [key, count] : dev.problems) r.problems.append(PdfProblem{p, key.font, key.what, count});
    }
    if (cancelled && cancelled()) {
        r.error = QStringLiteral("cancelled");
        return r;
    }
    // The last line's break closes no paragraph that follows.
    const QString& all = r.text.plainText();
    int end = int(all.size());
    while (end >= 2 && all[end - 2] == u'\r' && all[end - 1] == u'\n') end -= 2;
    if (end < all.size()) r.text = r.text.mid(0, end);
    r.ok = true;
    return r;
}

QList<QPair<quint64, QString>> ReferenceGlyphPrints(const QByteArray& bytes) {
    QList<QPair<quint64, QString>> out;
    if (!LooksLikePdf(bytes)) return out;
    InitPoppler();
    PDFDoc doc(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    if (!doc.isOk()) return out;
    QSet<QPair<quint64, QString>> seen;
    Collector::KnownFonts known;
    for (int p = 1; p <= doc.getNumPages(); ++p) {
        Collector dev(doc.getXRef(), &known, true);
        doc.displayPage(&dev, p, 72, 72, 0, false, true, false);
        for (const auto& pair : dev.referencePrints)
            if (!seen.contains(pair)) {
                seen.insert(pair);
                out.append(pair);
            }
    }
    return out;
}

}  // namespace varnel
