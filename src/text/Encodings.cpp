#include "Encodings.h"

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
    }
    return {};
}

std::optional<Encoding> EncodingByCode(const QString& code) {
    for (int i = 0; i < kEncodingCount; ++i)
        if (EncodingCode(EncodingByIndex(i)) == code) return EncodingByIndex(i);
    return std::nullopt;
}

std::optional<Encoding> EncodingByCodeLoose(const QString& code) {
    for (int i = 0; i < kEncodingCount; ++i)
        if (EncodingCode(EncodingByIndex(i)).compare(code, Qt::CaseInsensitive) == 0)
            return EncodingByIndex(i);
    return std::nullopt;
}

int EncodingDisplayLine(Encoding e) {
    return e == Encoding::Sambhota ? 45 : 10 + EncodingIndex(e);
}

QString CanonicalFont(Encoding e) {
    switch (e) {
    case Encoding::BZD: return QStringLiteral("BZDBT");
    case Encoding::TY: return QStringLiteral("CHINATIBET");
    case Encoding::FZ: return QStringLiteral("方正藏文新白体");
    case Encoding::HG: return HgFontName();
    case Encoding::Himalaya: return kHimalayaFont;
    case Encoding::Sambhota: return QStringLiteral("Dedris");
    }
    return {};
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
    // their order does not matter.
    return LegacyFontRule(f);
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
