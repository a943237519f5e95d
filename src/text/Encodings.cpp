#include "Encodings.h"

#include "InterfaceLines.h"

#include <QHash>

namespace varnel {

QString& HgFontName() {
    static QString name = QStringLiteral("JBHGZWBZ");
    return name;
}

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
    }
    return {};
}

std::optional<Encoding> EncodingByCode(const QString& code) {
    for (int i = 0; i < kAllEncodingCount; ++i)
        if (EncodingCode(EncodingByIndex(i)) == code) return EncodingByIndex(i);
    return std::nullopt;
}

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
    }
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
    case Encoding::EWTS: return kTahoma;
    }
    return {};
}

bool IsLegacyEncoding(Encoding e) {
    return e == Encoding::BZD || e == Encoding::TY || e == Encoding::FZ || e == Encoding::HG;
}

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

QString FamilyFontKey(const QString& fontName) {
    QString key = fontName.toUpper();
    if (key.startsWith(u"EDEDRIS") || key == u"ESAMA" || key == u"ESAMB" || key == u"ESAMC") key.remove(0, 1);
    else if (key == u"TCRC YOUTSO" || key == u"TCRC YOUTSOWEB") key = QStringLiteral("TCRC BOD-YIG");
    return key;
}

std::optional<Encoding> FamilyFontRule(const QString& fontName) {
    if (fontName.contains(u"dedris", Qt::CaseInsensitive)) return Encoding::Sambhota;
    // Keys of the families' fonts; twins reach them through FamilyFontKey.
    static const QHash<QString, Encoding> keys = [] {
        QHash<QString, Encoding> k;
        k.insert(QStringLiteral("TIBETANMACHINEWEB"), Encoding::TMW);
        for (int i = 1; i <= 9; ++i) k.insert(QStringLiteral("TIBETANMACHINEWEB%1").arg(i), Encoding::TMW);
        k.insert(QStringLiteral("TIBETANMACHINE"), Encoding::TM);
        for (int i = 1; i <= 4; ++i) k.insert(QStringLiteral("TIBETANMACHINESKT%1").arg(i), Encoding::TM);
        for (const char* f : {"SAMA", "SAMB", "SAMC"}) k.insert(QString::fromLatin1(f), Encoding::Sambhota1);
        k.insert(QStringLiteral("LTIBETAN"), Encoding::LTibetan);
        k.insert(QStringLiteral("LMANTRA"), Encoding::LTibetan);
        k.insert(QStringLiteral("TCRC BOD-YIG"), Encoding::TCRC);
        return k;
    }();
    const auto it = keys.constFind(FamilyFontKey(fontName));
    if (it == keys.constEnd()) return std::nullopt;
    return *it;
}

std::optional<Encoding> LegacyFontRule(const QString& f) {
    if (f.left(3) == u"BZD") return Encoding::BZD;
    if (f == u"CHINATIBET" || f == u"TIBETBT") return Encoding::TY;
    if (f.left(4) == u"方正藏文") return Encoding::FZ;
    if (f.left(6) == u"JBHGZW" || f == u"A-Tibetan") return Encoding::HG;
    return std::nullopt;
}

std::optional<Encoding> FontEncodingRule(const QString& f) {
    if (f.toLower().contains(u"dedris")) return Encoding::Sambhota;
    if (f == kHimalayaFont) return Encoding::Himalaya;
    // The legacy names cannot overlap (each rule's names start differently), so
    // their order does not matter; nor do the families' names overlap them.
    if (const auto legacy = LegacyFontRule(f)) return legacy;
    return FamilyFontRule(f);
}

bool ConfirmTest(Encoding source, const QString& fontName) {
    const QString up = fontName.toUpper();
    switch (source) {
    case Encoding::BZD: return up.contains(u"BZD");
    case Encoding::TY: return fontName == u"CHINATIBET" || up.contains(u"TIBET");
    case Encoding::FZ: return up.contains(u"方正藏文");
    case Encoding::HG: return fontName == HgFontName();
    case Encoding::Himalaya: return up.contains(u"HIMALAYA");
    case Encoding::Sambhota: return up.contains(u"DEDRIS");
    case Encoding::TMW:
    case Encoding::TM:
    case Encoding::Sambhota1:
    case Encoding::LTibetan:
    case Encoding::TCRC: return FamilyFontRule(fontName) == source;
    case Encoding::EWTS: {
        // Transliteration is plain ASCII: any font but those of a Tibetan encoding
        // (an editor's Unicode Tibetan font holds Latin letters too).
        const auto e = FontEncodingRule(fontName);
        return !e || *e == Encoding::Himalaya;
    }
    }
    return false;
}

QString PairCode(Encoding source, Encoding target) {
    if (source == target) return {};
    return EncodingCode(source) + u'-' + EncodingCode(target);
}

bool IsSeparateScriptsMarker(Encoding source, const QString& fontName) {
    const QString marker = CanonicalFont(source);
    if (fontName == marker) return true;
    return source == Encoding::HG && fontName == u"A-Tibetan" && marker.startsWith(u"JBHGZW");
}

}  // namespace varnel
