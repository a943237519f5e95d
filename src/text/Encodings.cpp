/*
 * Maps each Encoding to its short code, interface line and canonical font name, and recognises
 * which encoding a font name implies. BareFontName strips subset prefixes and style words.
 * SqueezedFontName also drops case, spaces, hyphens and underscores, so that different spellings
 * of a name meet in the FamilyKeys table. The family, legacy and Himalaya rules combine in
 * FontEncodingRule. ConfirmTest uses them to check whether a document's font fits a chosen source
 * encoding.
 */
#include "Encodings.h"

#include "InterfaceLines.h"

#include <QHash>

namespace varnel {

// Returns a mutable reference to a function-local static, so a change made through it is what
// CanonicalFont, ConfirmTest and IsSeparateScriptsMarker see afterwards.
QString& HgFontName() {
    static QString name = QStringLiteral("JBHGZWBZ");
    return name;
}

// An index and its enum value are the same number.
Encoding EncodingByIndex(int index) { return static_cast<Encoding>(index); }
int EncodingIndex(Encoding e) { return static_cast<int>(e); }

QString EncodingCode(Encoding e) {
    switch (e) {
    case Encoding::BZD: return QStringLiteral("BZD");
    case Encoding::TY: return QStringLiteral("TY");
    case Encoding::FZ: return QStringLiteral("FZ");
    case Encoding::HG: return QStringLiteral("HG");
    case Encoding::Himalaya: return QStringLiteral("Himalaya");
    case Encoding::Sambhota: return QStringLiteral("Sambhota");
    case Encoding::TMW: return QStringLiteral("TMW");
    case Encoding::TM: return QStringLiteral("TM");
    case Encoding::Sambhota1: return QStringLiteral("Sambhota1");
    case Encoding::LTibetan: return QStringLiteral("LTibetan");
    case Encoding::TCRC: return QStringLiteral("TCRC");
    case Encoding::EWTS: return QStringLiteral("EWTS");
    case Encoding::ACIP: return QStringLiteral("ACIP");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// Case-sensitive comparison against each code in index order; the first match wins.
std::optional<Encoding> EncodingByCode(const QString& code) {
    for (int i = 0; i < kAllEncodingCount; ++i)
        if (EncodingCode(EncodingByIndex(i)) == code) return EncodingByIndex(i);
    return std::nullopt;
}

// Case-insensitive, so "himalaya" yields Encoding::Himalaya.
std::optional<Encoding> EncodingByCodeLoose(const QString& code) {
    for (int i = 0; i < kAllEncodingCount; ++i)
        if (EncodingCode(EncodingByIndex(i)).compare(code, Qt::CaseInsensitive) == 0)
            return EncodingByIndex(i);
    return std::nullopt;
}

int EncodingDisplayLine(Encoding e) {
    switch (e) {
    case Encoding::BZD: return line::kBzd;
    case Encoding::TY: return line::kTy;
    case Encoding::FZ: return line::kFz;
    case Encoding::HG: return line::kHg;
    case Encoding::Himalaya: return line::kHimalaya;
    case Encoding::Sambhota: return line::kSambhota;
    case Encoding::TMW: return line::kTmw;
    case Encoding::TM: return line::kTm;
    case Encoding::Sambhota1: return line::kSambhota1;
    case Encoding::LTibetan: return line::kLTibetan;
    case Encoding::TCRC: return line::kTcrc;
    case Encoding::EWTS: return line::kEwts;
    case Encoding::ACIP: return line::kAcip;
    }
    // 0 for a value outside the listed enumerators.
    return 0;
}

QString CanonicalFont(Encoding e) {
    switch (e) {
    case Encoding::BZD: return QStringLiteral("BZDBT");
    case Encoding::TY: return QStringLiteral("CHINATIBET");
    case Encoding::FZ: return QStringLiteral("方正藏文新白体");
    case Encoding::HG: return HgFontName();
    case Encoding::Himalaya: return kHimalayaFont;
    case Encoding::Sambhota: return QStringLiteral("Dedris");
    case Encoding::TMW: return QStringLiteral("TibetanMachineWeb");
    case Encoding::TM: return QStringLiteral("TibetanMachine");
    case Encoding::Sambhota1: return QStringLiteral("Sama");
    case Encoding::LTibetan: return QStringLiteral("LTibetan");
    case Encoding::TCRC: return QStringLiteral("TCRC Bod-Yig");
    // Both transliterations are plain ASCII and share one Latin font.
    case Encoding::EWTS:
    case Encoding::ACIP: return kTahoma;
    }
    return {};
}

bool IsLegacyEncoding(Encoding e) {
    return e == Encoding::BZD || e == Encoding::TY || e == Encoding::FZ || e == Encoding::HG;
}

// These are the encodings that FamilyKeys and DedrisFontSuffix recognise by font name.
bool IsFontFamily(Encoding e) {
    switch (e) {
    case Encoding::Sambhota:
    case Encoding::TMW:
    case Encoding::TM:
    case Encoding::Sambhota1:
    case Encoding::LTibetan:
    case Encoding::TCRC: return true;
    default: return false;
    }
}

// Example: "ABCDEF+TibetanMachine-Bold Italic" loses its prefix, then "Italic", then "Bold", and
// the loop stops at "TibetanMachine" because no separator remains.
QString BareFontName(const QString& fontName) {
    QString name = fontName.trimmed();
    // A subset prefix: six capital letters and a plus sign.
    if (name.size() > 7 && name.at(6) == u'+') {
        bool capitals = true;
        for (int i = 0; i < 6; ++i) capitals = capitals && name.at(i) >= u'A' && name.at(i) <= u'Z';
        if (capitals) name.remove(0, 7);
    }
    // A style after a comma ("TibetanMachine,Bold").
    if (const qsizetype comma = name.indexOf(u','); comma > 0) name.truncate(comma);
    // Styles that a driver or a word processor appends after a space, hyphen or
    // underscore ("-Regular", " Bold Italic").
    static const char16_t* const styles[] = {u"regular", u"normal", u"roman", u"book", u"plain", u"bold",
                                             u"italic", u"oblique", u"bolditalic", u"boldoblique"};
    const auto separator = [](QChar c) { return c == u' ' || c == u'-' || c == u'_'; };
    // Each pass removes one trailing style word and the separators before it. "BoldItalic" is one
    // listed word; "Bold Italic" takes two passes.
    for (;;) {
        qsizetype sep = name.size();
        while (sep > 0 && !separator(name.at(sep - 1))) --sep;
        if (sep == 0) break;
        const QStringView last = QStringView(name).mid(sep);
        bool style = false;
        for (const char16_t* st : styles) style = style || last.compare(QStringView(st), Qt::CaseInsensitive) == 0;
        if (!style) break;
        qsizetype end = sep;
        while (end > 0 && separator(name.at(end - 1))) --end;
        if (end == 0) break;  // the name is nothing but a style word: keep it
        name.truncate(end);
    }
    // An empty result falls back to the trimmed input.
    return name.isEmpty() ? fontName.trimmed() : name;
}

namespace {

// The bare name in upper case without spaces, hyphens and underscores: the form in
// which spellings of one font's name meet.
QString SqueezedFontName(const QString& fontName) {
    // "Tibetan Machine Web" becomes "TIBETANMACHINEWEB".
    QString s = BareFontName(fontName).toUpper();
    s.removeIf([](QChar c) { return c == u' ' || c == u'-' || c == u'_'; });
    return s;
}

// Squeezed names of the families' fonts -> the key of the font whose glyph set they
// carry, and that key's family.
struct FamilyKey { QString key; Encoding family; };
const QHash<QString, FamilyKey>& FamilyKeys() {
    // Built on first call; static initialisation makes this happen once.
    static const QHash<QString, FamilyKey> keys = [] {
        QHash<QString, FamilyKey> k;
        // Only the spelled name is squeezed, the same way SqueezedFontName does, so lookups match
        // it; the key is stored as given, as with "TCRC BOD-YIG".
        const auto add = [&k](const QString& spelled, const QString& key, Encoding e) {
            QString s = spelled.toUpper();
            s.removeIf([](QChar c) { return c == u' ' || c == u'-' || c == u'_'; });
            k.insert(s, {key, e});
        };
        const auto self = [&add](const QString& key, Encoding e) { add(key, key, e); };
        self(QStringLiteral("TIBETANMACHINEWEB"), Encoding::TMW);
        // TibetanMachineWeb1 to TibetanMachineWeb9 each map to themselves, not to the base font.
        for (int i = 1; i <= 9; ++i) self(QStringLiteral("TIBETANMACHINEWEB%1").arg(i), Encoding::TMW);
        // The other faces of Tibetan Machine's keyboard package draw the same codes:
        // each has a main font and four Sanskrit sub-fonts laid out as TibetanMachine's.
        const QString tmFaces[] = {QStringLiteral("TIBETANMACHINE"), QStringLiteral("TIBETANCHOGYAL"),
                                   QStringLiteral("TIBETANCLASSIC"), QStringLiteral("TIBETANCALLIGRAPHIC"),
                                   QStringLiteral("DZONGKHACALLIGRAPHIC")};
        for (const QString& face : tmFaces) {
            // "Tibetan Chogyal Skt2" squeezes to "TIBETANCHOGYALSKT2" and maps to key
            // "TIBETANMACHINESKT2".
            add(face, QStringLiteral("TIBETANMACHINE"), Encoding::TM);
            for (int i = 1; i <= 4; ++i)
                add(face + QStringLiteral("SKT%1").arg(i), QStringLiteral("TIBETANMACHINESKT%1").arg(i), Encoding::TM);
        }
        for (const char* f : {"SAMA", "SAMB", "SAMC"}) {
            const QString name = QString::fromLatin1(f);
            self(name, Encoding::Sambhota1);
            // "ESAMA" maps to key "SAMA".
            add(u'E' + name, name, Encoding::Sambhota1);
        }
        self(QStringLiteral("LTIBETAN"), Encoding::LTibetan);
        self(QStringLiteral("LMANTRA"), Encoding::LTibetan);
        const QString tcrc = QStringLiteral("TCRC BOD-YIG");
        // All three TCRC names share one key.
        for (const char* f : {"TCRC BOD-YIG", "TCRC YOUTSO", "TCRC YOUTSOWEB"})
            add(QString::fromLatin1(f), tcrc, Encoding::TCRC);
        return k;
    }();
    return keys;
}

// The Dedris fonts and the look-alikes that share their code layout: the font's
// letters after the family's name ("A1", "VOWA"), or none for another name.
std::optional<QString> DedrisFontSuffix(const QString& squeezed) {
    // "DEDRISA1" yields "A1", "DEDRIS" yields an empty suffix, and "KHAMDRISVOWA" yields "VOWA".
    for (const char* family : {"EDEDRIS", "DEDRIS", "KHAMDRIS"}) {
        const QString f = QString::fromLatin1(family);
        if (squeezed.startsWith(f)) return squeezed.mid(f.size());
    }
    return std::nullopt;
}

}  // namespace

// A Dedris name gives "DEDRIS" or "DEDRIS-" plus its suffix. A name in the table gives its key.
// Any other name gives the bare name in upper case, with its spaces and hyphens kept.
QString FamilyFontKey(const QString& fontName) {
    const QString squeezed = SqueezedFontName(fontName);
    if (const auto suffix = DedrisFontSuffix(squeezed))
        return suffix->isEmpty() ? QStringLiteral("DEDRIS") : QStringLiteral("DEDRIS-") + *suffix;
    const auto& keys = FamilyKeys();
    const auto it = keys.constFind(squeezed);
    if (it != keys.constEnd()) return it->key;
    return BareFontName(fontName).toUpper();
}

std::optional<Encoding> FamilyFontRule(const QString& fontName) {
    const QString squeezed = SqueezedFontName(fontName);
    // Any name containing "DEDRIS" anywhere counts, as does a name starting with one of the Dedris
    // family prefixes.
    if (squeezed.contains(u"DEDRIS") || DedrisFontSuffix(squeezed)) return Encoding::Sambhota;
    const auto& keys = FamilyKeys();
    const auto it = keys.constFind(squeezed);
    if (it == keys.constEnd()) return std::nullopt;
    return it->family;
}

// Compares the bare name case-sensitively, so "bzdbt" is not recognised.
std::optional<Encoding> LegacyFontRule(const QString& fontName) {
    const QString f = BareFontName(fontName);
    if (f.left(3) == u"BZD") return Encoding::BZD;
    if (f == u"CHINATIBET" || f == u"TIBETBT") return Encoding::TY;
    if (f.left(4) == u"方正藏文") return Encoding::FZ;
    if (f.left(6) == u"JBHGZW" || f == u"A-Tibetan") return Encoding::HG;
    return std::nullopt;
}

// Sambhota is tested first, then an exact match with the Himalaya font name.
std::optional<Encoding> FontEncodingRule(const QString& fontName) {
    const QString f = BareFontName(fontName);
    if (FamilyFontRule(f) == Encoding::Sambhota) return Encoding::Sambhota;
    if (f == kHimalayaFont) return Encoding::Himalaya;
    // The legacy names cannot overlap (each rule's names start differently), so
    // their order does not matter; nor do the families' names overlap them.
    if (const auto legacy = LegacyFontRule(f)) return legacy;
    return FamilyFontRule(f);
}

// Checks whether the document font agrees with a chosen source encoding. Most cases compare the
// upper-cased bare name, so for TY any name containing "TIBET" passes, "TibetanMachine" included.
bool ConfirmTest(Encoding source, const QString& documentFont) {
    const QString fontName = BareFontName(documentFont);
    const QString up = fontName.toUpper();
    switch (source) {
    case Encoding::BZD: return up.contains(u"BZD");
    case Encoding::TY: return fontName == u"CHINATIBET" || up.contains(u"TIBET");
    case Encoding::FZ: return up.contains(u"方正藏文");
    // Exact, case-sensitive comparison with the current HG font name.
    case Encoding::HG: return fontName == HgFontName();
    case Encoding::Himalaya: return up.contains(u"HIMALAYA");
    case Encoding::Sambhota: return FamilyFontRule(fontName) == Encoding::Sambhota;
    case Encoding::TMW:
    case Encoding::TM:
    case Encoding::Sambhota1:
    case Encoding::LTibetan:
    case Encoding::TCRC: return FamilyFontRule(fontName) == source;
    case Encoding::EWTS:
    case Encoding::ACIP: {
        // Transliteration is plain ASCII: any font but those of a Tibetan encoding
        // (an editor's Unicode Tibetan font holds Latin letters too).
        const auto e = FontEncodingRule(fontName);
        // Accepted when the font implies no encoding, or implies Himalaya.
        return !e || *e == Encoding::Himalaya;
    }
    }
    return false;
}

// Empty when the two encodings are equal; BZD and TMW give "BZD-TMW".
QString PairCode(Encoding source, Encoding target) {
    if (source == target) return {};
    return EncodingCode(source) + u'-' + EncodingCode(target);
}

// True when the font is exactly the source's canonical font. For HG, "A-Tibetan" also counts while
// the HG font name starts with "JBHGZW".
bool IsSeparateScriptsMarker(Encoding source, const QString& fontName) {
    const QString marker = CanonicalFont(source);
    if (fontName == marker) return true;
    return source == Encoding::HG && fontName == u"A-Tibetan" && marker.startsWith(u"JBHGZW");
}

}  // namespace varnel
