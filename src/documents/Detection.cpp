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
    }
    return Detected::None;
}

int SourceIndex(Detected d) {
    switch (d) {
    case Detected::BZD: return 0;
    case Detected::TY: return 1;
    case Detected::FZ: return 2;
    case Detected::HG: return 3;
    case Detected::Himalaya: return 4;
    case Detected::Sambhota: return 5;
    default: return -1;
    }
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
// Sambhota leaves both boxes as they are; None leaves the font box to the caller.
void ApplyOutcome(Session& s, Detected d, bool withSize) {
    if (d != Detected::Sambhota && d != Detected::None) {
        s.setFontBox(OutcomeFont(d));
        if (withSize) s.setSizeBox(QString::number(OutcomeSize(d)));
    }
    const int i = SourceIndex(d);
    if (i >= 0) s.setSourceChoice(i);
}

// Sets the editor's selection font and size, then inserts the text as plain text.
void InsertIn(Session& s, const QString& font, double size) {
    DocumentBox& e = s.editor();
    e.setSelFontName(font);
    e.setSelFontSize(size);
    e.setSelText(s.workText);
}

bool IsDedrisName(const QString& font) { return font.toLower().contains(u"dedris"); }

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
// `document` (the editor holding the text) is null for plain text. *dedrisFont receives
// the font that carries a Sambhota document.
Detected Reconsider(Detected d, const QString& text, const DocumentBox* document, QString* dedrisFont = nullptr) {
    if (d != Detected::None && !(d == Detected::Himalaya && TibetanExplainsLittle(text))) return d;
    const EncodingEvidence e = document ? DocumentEvidence(document->contentRange(0, int(kEvidenceWindow)))
                                        : TextEvidence(text);
    const std::optional<Encoding> shown = DecideByEvidence(e);
    if (!shown) return d;
    if (dedrisFont) *dedrisFont = e.dedrisFont;
    return FromEncoding(*shown);
}

// Puts WorkText into the (empty) editor as the outcome asks and sets the boxes.
void PlaceDecoded(Session& s, Detected d) {
    DocumentBox& e = s.editor();
    if (d == Detected::Himalaya) {
        s.setFontBox(kHimalayaFont);
        s.setSizeBox(QStringLiteral("24"));
        e.setSelFontName(kHimalayaFont);
        e.setSelFontSize(24);
        ShowWorkText(s);
        s.setSourceChoice(4);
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
    s.setSourceChoice(-1);
    s.setTargetChoice(-1);
}

namespace {
// The tests that a loaded document and pasted text share, in their order: a Dedris font
// first, then Unicode Tibetan, then the markers of HG, FZ and TY in the prefix. BZD is
// found by "︽" anywhere in a loaded document, by either BZD marker in pasted text's prefix.
Detected SharedCascade(const Session& s, const QString& t, bool bzdAnywhere) {
    if (IsDedrisName(s.fontBox())) return Detected::Sambhota;
    if (PrefixHolds(t, IsTibetanUnit)) return Detected::Himalaya;
    if (PrefixHolds(t, kHgMarker)) return Detected::HG;
    if (PrefixHolds(t, kFzMarker)) return Detected::FZ;
    if (PrefixHolds(t, IsTyMarker)) return Detected::TY;
    if (bzdAnywhere ? t.contains(QChar(kBzdOpen)) : PrefixHolds(t, IsBzdMarker)) return Detected::BZD;
    return Detected::None;
}
}  // namespace

Detected DetectLoadedDocument(Session& s) {
    const QString& t = s.workText;
    if (t.isEmpty()) {
        s.fontCheckPending = false;
        return Detected::Empty;
    }
    ClearingStep(s);
    QString dedrisFont;
    const Detected d = Reconsider(SharedCascade(s, t, true), t, &s.editor(), &dedrisFont);
    if (d == Detected::None) s.setFontBox(s.editor().selFontName());
    if (d == Detected::Sambhota && !dedrisFont.isEmpty()) s.setFontBox(dedrisFont);
    ApplyOutcome(s, d, false);
    s.fontCheckPending = false;
    return d;
}

Detected LoadDecodedText(Session& s) {
    if (s.workText.isEmpty()) {
        s.fontCheckPending = false;
        return Detected::Empty;
    }
    s.fontCheckPending = false;
    ClearingStep(s);
    DocumentBox& e = s.editor();
    e.clear();
    s.setFontBox(e.selFontName());
    if (IsDedrisName(s.fontBox())) {
        // The text goes into the editor in the Dedris font that is current.
        e.setSelText(s.workText);
        s.setSourceChoice(5);
        return Detected::Sambhota;
    }
    const Detected d = Reconsider(DecodedMarkers(s.workText), s.workText, nullptr);
    if (d != Detected::None) {
        PlaceDecoded(s, d);
        return d;
    }
    // No marker: the font box keeps the editor's font; the text goes in as Chinese.
    s.setSizeBox(QStringLiteral("12"));
    InsertIn(s, kSongTi, 12);
    return Detected::None;
}

Detected LoadPlainText(Session& s) {
    if (s.workText.isEmpty()) {
        s.fontCheckPending = false;
        return Detected::Empty;
    }
    DocumentBox& e = s.editor();
    e.clear();
    const QString font = e.selFontName();
    const Detected marker =
        IsDedrisName(font) ? Detected::Sambhota : Reconsider(DecodedMarkers(s.workText), s.workText, nullptr);
    if (marker != Detected::None) {
        // The same tests and fonts as for decoded UTF-16 text.
        return LoadDecodedText(s);
    }
    s.fontCheckPending = false;
    const auto rule = FontEncodingRule(font);
    if (rule && *rule != Encoding::Himalaya) {
        // A legacy font is current: the text is taken to be in its encoding and keeps it.
        s.setFontBox(font);
        e.setSelText(s.workText);
        s.setSourceChoice(EncodingIndex(*rule));
        return FromEncoding(*rule);
    }
    s.setFontBox(font);
    s.setSizeBox(QStringLiteral("12"));
    InsertIn(s, kSongTi, 12);
    return Detected::None;
}

Detected Change(Session& s, const QString& pasteText) {
    const QString& t = pasteText;
    if (t.isEmpty()) {
        s.fontCheckPending = false;
        return Detected::Empty;
    }
    ClearingStep(s);
    const Detected d = Reconsider(SharedCascade(s, t, false), t, nullptr);
    if (d == Detected::None) {
        s.setFontBox(kSongTi);
        s.setSizeBox(QStringLiteral("12"));
    } else {
        ApplyOutcome(s, d, true);
    }
    s.fontCheckPending = false;
    return d;
}

Detected CheckEditorFont(Session& s) {
    DocumentBox& e = s.editor();
    if (e.length() == 0) {
        s.fontCheckPending = false;
        return Detected::Empty;
    }
    if (!s.fontCheckPending) return Detected::Empty;
    const QString font = e.selFontName();
    s.setFontBox(font);
    Detected d = Detected::None;
    if (const auto rule = FontEncodingRule(font)) {
        d = FromEncoding(*rule);
        s.setSourceChoice(EncodingIndex(*rule));
    }
    s.fontCheckPending = false;
    return d;
}

}  // namespace varnel
