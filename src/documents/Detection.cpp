#include "Detection.h"

#include "documents/DetectionEvidence.h"
#include "text/CodePage936.h"
#include "text/Encodings.h"

namespace varnel {
namespace {

const QString kFzFont = QStringLiteral("方正藏文新白体");

QStringView Prefix(const QString& s) {
    return QStringView(s).left(qMin<qsizetype>(s.size(), kExaminedPrefix));
}

template <typename Pred>
bool PrefixHolds(const QString& s, Pred p) {
    for (QChar c : Prefix(s))
        if (p(c.unicode())) return true;
    return false;
}

bool PrefixHolds(const QString& s, char16_t unit) {
    return Prefix(s).contains(QChar(unit));
}

constexpr char16_t kHgMarker = u'娥';
constexpr char16_t kFzMarker = u'＃';
constexpr char16_t kBzdOpen = u'︽';

Detected FromEncoding(Encoding e) {
    switch (e) {
    case Encoding::BZD: return Detected::BZD;
    case Encoding::TY: return Detected::TY;
    case Encoding::FZ: return Detected::FZ;
    case Encoding::HG: return Detected::HG;
    case Encoding::Himalaya: return Detected::Himalaya;
    case Encoding::Sambhota: return Detected::Sambhota;
    case Encoding::TMW: return Detected::TMW;
    case Encoding::TM: return Detected::TM;
    case Encoding::Sambhota1: return Detected::Sambhota1;
    case Encoding::LTibetan: return Detected::LTibetan;
    case Encoding::TCRC: return Detected::TCRC;
    case Encoding::EWTS: return Detected::EWTS;
    case Encoding::ACIP: return Detected::ACIP;
    }
    return Detected::None;
}

// The encoding an outcome names; none for Empty, None and Chinese.
std::optional<Encoding> OutcomeEncoding(Detected d) {
    if (d == Detected::None) return std::nullopt;  // also what an encoding no font tells gives
    for (int i = 0; i < kAllEncodingCount; ++i)
        if (FromEncoding(EncodingByIndex(i)) == d) return EncodingByIndex(i);
    return std::nullopt;
}

// Sambhota and the other font families: the document's own fonts carry the text.
bool IsFamilyOutcome(Detected d) {
    const auto e = OutcomeEncoding(d);
    return e && IsFontFamily(*e);
}

// The font and the size that each outcome gives the boxes and the decoded text.
QString OutcomeFont(Detected d) {
    switch (d) {
    case Detected::BZD: return QStringLiteral("BZDBT");
    case Detected::TY: return QStringLiteral("CHINATIBET");
    case Detected::FZ: return kFzFont;
    case Detected::HG: return HgFontName();
    case Detected::Himalaya: return kHimalayaFont;
    case Detected::Chinese: return kSongTi;
    case Detected::EWTS: return CanonicalFont(Encoding::EWTS);
    case Detected::ACIP: return CanonicalFont(Encoding::ACIP);
    default: return {};
    }
}

int OutcomeSize(Detected d) {
    switch (d) {
    case Detected::HG:
    case Detected::Himalaya: return 24;
    case Detected::FZ: return 22;
    default: return 12;
    }
}

// Sets the font box (and the size box when `withSize`) and selects the source.
// Sambhota and the other font families leave both boxes as they are; None leaves the
// font box to the caller.
void ApplyOutcome(Session& s, Detected d, bool withSize) {
    if (!IsFamilyOutcome(d) && d != Detected::None) {
        s.doc.setFontBox(OutcomeFont(d));
        if (withSize) s.doc.setSizeBox(QString::number(OutcomeSize(d)));
    }
    if (const auto e = OutcomeEncoding(d)) s.choices.setSource(*e);
}

// Sets the editor's selection font and size, then inserts the text as plain text.
void InsertIn(Session& s, const QString& font, double size) {
    DocumentBox& e = s.editor();
    e.setSelFontName(font);
    e.setSelFontSize(size);
    e.setSelText(s.doc.workText);
}

// The font family a font name belongs to (any name holding "dedris" is Sambhota's).
Detected FamilyOfFont(const QString& font) {
    const auto family = FamilyFontRule(font);
    return family ? FromEncoding(*family) : Detected::None;
}

// The marker tests that LoadDecodedText and the plain-text load share. Returns None
// when no marker decides.
Detected DecodedMarkers(const QString& t) {
    if (PrefixHolds(t, IsTibetanUnit)) return Detected::Himalaya;
    if (t.contains(QChar(kHgMarker))) return Detected::HG;
    if (t.contains(QChar(kFzMarker))) return Detected::FZ;
    if (PrefixHolds(t, IsTyMarker)) return Detected::TY;
    for (QChar qc : Prefix(t)) {
        const char16_t c = qc.unicode();
        if (GbkForm(c) != 2) continue;
        if (IsBzdMarker(c)) return Detected::BZD;
        if (IsChinesePunctuation(c)) return Detected::Chinese;
    }
    return Detected::None;
}

// The rules' answer stands where it is clear. Where they find nothing, or find Unicode
// Tibetan that makes up less than half of the text, the text's own evidence decides
// when it can (the tables, and for a document also its fonts); else the answer stands.
// `document` (the editor holding the text) is null for plain text. *familyFont receives
// the font that carries most of a font family's document.
// `wylie`: where nothing else decides, a text that reads as ACIP is ACIP, one that
// reads as Extended Wylie EWTS
// (for opened files; a paste keeps its answer).
Detected Reconsider(Detected d, const QString& text, const DocumentBox* document, QString* familyFont = nullptr,
                    bool wylie = true) {
    if (d != Detected::None && !(d == Detected::Himalaya && TibetanExplainsLittle(text))) return d;
    const EncodingEvidence e = document ? DocumentEvidence(document->contentRange(0, int(kEvidenceWindow)))
                                        : TextEvidence(text);
    const std::optional<Encoding> shown = DecideByEvidence(e);
    if (!shown) {
        if (!wylie || d != Detected::None) return d;
        if (ReadsAsAcip(text)) return Detected::ACIP;
        return ReadsAsEwts(text) ? Detected::EWTS : d;
    }
    if (familyFont && IsFontFamily(*shown)) *familyFont = FamilyFont(e, *shown);
    return FromEncoding(*shown);
}

// Puts WorkText into the (empty) editor as the outcome asks and sets the boxes.
void PlaceDecoded(Session& s, Detected d) {
    DocumentBox& e = s.editor();
    if (d == Detected::Himalaya) {
        s.doc.setFontBox(kHimalayaFont);
        s.doc.setSizeBox(QStringLiteral("24"));
        e.setSelFontName(kHimalayaFont);
        e.setSelFontSize(24);
        ShowWorkText(s);
        s.choices.setSource(Encoding::Himalaya);
        return;
    }
    ApplyOutcome(s, d, true);
    InsertIn(s, OutcomeFont(d), OutcomeSize(d));
}

}  // namespace

QString DetectedName(Detected d) {
    switch (d) {
    case Detected::BZD: return QStringLiteral("BZD");
    case Detected::TY: return QStringLiteral("TY");
    case Detected::FZ: return QStringLiteral("FZ");
    case Detected::HG: return QStringLiteral("HG");
    case Detected::Himalaya: return QStringLiteral("Himalaya");
    case Detected::Sambhota: return QStringLiteral("Sambhota");
    case Detected::Chinese: return QStringLiteral("Chinese");
    case Detected::TMW:
    case Detected::TM:
    case Detected::Sambhota1:
    case Detected::LTibetan:
    case Detected::TCRC:
    case Detected::EWTS:
    case Detected::ACIP: return EncodingCode(*OutcomeEncoding(d));
    default: return QStringLiteral("none");
    }
}

bool IsTibetanUnit(char16_t c) { return c >= 0x0F00 && c <= 0x0FCE; }

bool IsTyMarker(char16_t c) {
    unsigned char second = 0;
    return GbkForm(c, &second) == 2 && second < 0xA0;
}

bool IsBzdMarker(char16_t c) { return c == 0xFE3D || c == 0xFE40; }

bool IsChinesePunctuation(char16_t c) { return c == 0x3002 || c == 0xFF0C || c == 0xFF1B; }

void ClearingStep(Session& s) {
    s.choices.setSource(std::nullopt);
    s.choices.setTarget(std::nullopt);
}

namespace {
// The tests that a loaded document and pasted text share, in their order: a font of a
// font family (Dedris, TMW ...) first, then Unicode Tibetan, then the markers of HG, FZ
// and TY in the prefix. BZD is found by "︽" anywhere in a loaded document, by either
// BZD marker in pasted text's prefix.
Detected SharedCascade(const Session& s, const QString& t, bool bzdAnywhere) {
    if (const Detected family = FamilyOfFont(s.doc.fontBox()); family != Detected::None) return family;
    if (PrefixHolds(t, IsTibetanUnit)) return Detected::Himalaya;
    if (PrefixHolds(t, kHgMarker)) return Detected::HG;
    if (PrefixHolds(t, kFzMarker)) return Detected::FZ;
    if (PrefixHolds(t, IsTyMarker)) return Detected::TY;
    if (bzdAnywhere ? t.contains(QChar(kBzdOpen)) : PrefixHolds(t, IsBzdMarker)) return Detected::BZD;
    return Detected::None;
}
}  // namespace

Detected DetectLoadedDocument(Session& s) {
    const QString& t = s.doc.workText;
    if (t.isEmpty()) {
        s.doc.fontCheckPending = false;
        return Detected::Empty;
    }
    ClearingStep(s);
    QString familyFont;
    const Detected d = Reconsider(SharedCascade(s, t, true), t, &s.editor(), &familyFont);
    if (d == Detected::None) s.doc.setFontBox(s.editor().selFontName());
    if (IsFamilyOutcome(d) && !familyFont.isEmpty()) s.doc.setFontBox(familyFont);
    ApplyOutcome(s, d, false);
    s.doc.fontCheckPending = false;
    return d;
}

Detected LoadDecodedText(Session& s) {
    if (s.doc.workText.isEmpty()) {
        s.doc.fontCheckPending = false;
        return Detected::Empty;
    }
    s.doc.fontCheckPending = false;
    ClearingStep(s);
    DocumentBox& e = s.editor();
    e.clear();
    s.doc.setFontBox(e.selFontName());
    if (const Detected family = FamilyOfFont(s.doc.fontBox()); family != Detected::None) {
        // The text goes into the editor in the family's font that is current.
        e.setSelText(s.doc.workText);
        s.choices.setSource(OutcomeEncoding(family));
        return family;
    }
    const Detected d = Reconsider(DecodedMarkers(s.doc.workText), s.doc.workText, nullptr);
    if (d != Detected::None) {
        PlaceDecoded(s, d);
        return d;
    }
    // No marker: the font box keeps the editor's font; the text goes in as Chinese.
    s.doc.setSizeBox(QStringLiteral("12"));
    InsertIn(s, kSongTi, 12);
    return Detected::None;
}

Detected LoadPlainText(Session& s) {
    if (s.doc.workText.isEmpty()) {
        s.doc.fontCheckPending = false;
        return Detected::Empty;
    }
    DocumentBox& e = s.editor();
    e.clear();
    const QString font = e.selFontName();
    const Detected family = FamilyOfFont(font);
    const Detected marker =
        family != Detected::None ? family : Reconsider(DecodedMarkers(s.doc.workText), s.doc.workText, nullptr);
    // Extended Wylie is taken only where no legacy font is current either (below).
    const bool transliteration = marker == Detected::EWTS || marker == Detected::ACIP;
    if (marker != Detected::None && !transliteration) {
        // The same tests and fonts as for decoded UTF-16 text.
        return LoadDecodedText(s);
    }
    s.doc.fontCheckPending = false;
    const auto rule = FontEncodingRule(font);
    if (rule && *rule != Encoding::Himalaya) {
        // A legacy font is current: the text is taken to be in its encoding and keeps it.
        s.doc.setFontBox(font);
        e.setSelText(s.doc.workText);
        s.choices.setSource(*rule);
        return FromEncoding(*rule);
    }
    if (transliteration) {
        PlaceDecoded(s, marker);
        return marker;
    }
    s.doc.setFontBox(font);
    s.doc.setSizeBox(QStringLiteral("12"));
    InsertIn(s, kSongTi, 12);
    return Detected::None;
}

Detected Change(Session& s, const QString& pasteText) {
    const QString& t = pasteText;
    if (t.isEmpty()) {
        s.doc.fontCheckPending = false;
        return Detected::Empty;
    }
    ClearingStep(s);
    const Detected d = Reconsider(SharedCascade(s, t, false), t, nullptr, nullptr, false);
    if (d == Detected::None) {
        s.doc.setFontBox(kSongTi);
        s.doc.setSizeBox(QStringLiteral("12"));
    } else {
        ApplyOutcome(s, d, true);
    }
    s.doc.fontCheckPending = false;
    return d;
}

Detected CheckEditorFont(Session& s) {
    DocumentBox& e = s.editor();
    if (e.length() == 0) {
        s.doc.fontCheckPending = false;
        return Detected::Empty;
    }
    if (!s.doc.fontCheckPending) return Detected::Empty;
    const QString font = e.selFontName();
    s.doc.setFontBox(font);
    Detected d = Detected::None;
    if (const auto rule = FontEncodingRule(font)) {
        d = FromEncoding(*rule);
        s.choices.setSource(*rule);
    }
    s.doc.fontCheckPending = false;
    return d;
}

}  // namespace varnel
