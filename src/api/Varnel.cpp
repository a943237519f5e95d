// The public library interface over the engine, the RTF layer and the document opener.
#include <varnel/varnel.h>

#include <QString>

#include "documents/OpenFile.h"
#include "engine/Convert.h"
#include "engine/Extension.h"
#include "session/Session.h"
#include "sort/TibetanSort.h"
#include "text/Encodings.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"

namespace varnel::api {
namespace {

using varnel::CharFormat;
using varnel::ConversionMode;
using varnel::ConversionReport;
using varnel::ConversionResult;
using varnel::ConvertOptions;
using varnel::StyledText;

QString ToQ(std::u16string_view s) { return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size())); }
std::u16string FromQ(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

ConvertOptions EngineOptions(const Options& o) {
    ConvertOptions c;
    c.source = varnel::EncodingByIndex(int(o.source));
    c.target = varnel::EncodingByIndex(int(o.target));
    c.mode = o.mode == Mode::SeparateScripts     ? ConversionMode::SeparateScripts
             : o.mode == Mode::SeparateEncodings ? ConversionMode::SeparateEncodings
                                                 : ConversionMode::Plain;
    c.dedrisVariant = o.dedrisVariant == DedrisVariant::Dedris ? varnel::DedrisVariant::Dedris
                                                               : varnel::DedrisVariant::Ededris;
    c.markerFont = varnel::CanonicalFont(c.source);
    return c;
}

std::vector<Unconverted> Report(const ConversionReport& r) {
    std::vector<Unconverted> out;
    for (const varnel::UnconvertedItem& u : r.items()) out.push_back({FromQ(u.text), u.count, u.firstPosition});
    return out;
}

}  // namespace

std::string encodingName(Encoding e) {
    return varnel::EncodingCode(varnel::EncodingByIndex(int(e))).toStdString();
}

std::optional<Encoding> encodingFromName(std::string_view name) {
    const auto e = varnel::EncodingByCodeLoose(QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (!e) return std::nullopt;
    return Encoding(varnel::EncodingIndex(*e));
}

TextResult convertText(std::u16string_view text, const Options& options) {
    const ConvertOptions o = EngineOptions(options);
    const QString plain = StyledText::NormaliseBreaks(ToQ(text));
    const ConversionResult r = varnel::Convert(StyledText(plain, CharFormat{varnel::CanonicalFont(o.source), 24}), o);
    return TextResult{r.ok, FromQ(r.text.plainText()), Report(r.report)};
}

DocumentResult convertRtf(std::string_view rtf, const Options& options) {
    DocumentResult out;
    const varnel::rtf::ReadResult read = varnel::rtf::ReadRtf(QByteArray(rtf.data(), qsizetype(rtf.size())));
    if (!read.ok) {
        out.error = read.error.toStdString();
        return out;
    }
    const ConversionResult r = varnel::Convert(read.text, EngineOptions(options));
    if (!r.ok) {
        out.error = "source and target are the same encoding";
        return out;
    }
    out.ok = true;
    out.rtf = varnel::rtf::WriteRtf(r.text).toStdString();
    out.report = Report(r.report);
    return out;
}

std::optional<Encoding> detectFile(const std::string& path) {
    using varnel::Detected;
    varnel::Session s;
    const varnel::OpenOutcome o = varnel::OpenDocumentFile(s, QString::fromStdString(path), varnel::OpenOptions{0, 120000});
    if (!o.ok) return std::nullopt;
    switch (o.detected) {
    case Detected::BZD: return Encoding::BZD;
    case Detected::TY: return Encoding::TY;
    case Detected::FZ: return Encoding::FZ;
    case Detected::HG: return Encoding::HG;
    case Detected::Himalaya: return Encoding::Himalaya;
    case Detected::Sambhota: return Encoding::Sambhota;
    case Detected::TMW: return Encoding::TMW;
    case Detected::TM: return Encoding::TM;
    case Detected::Sambhota1: return Encoding::Sambhota1;
    case Detected::LTibetan: return Encoding::LTibetan;
    case Detected::TCRC: return Encoding::TCRC;
    default: return std::nullopt;
    }
}

std::u16string sortLines(std::u16string_view text) {
    return FromQ(varnel::SortTibetanLines(StyledText::NormaliseBreaks(ToQ(text))));
}

std::u16string extensionToBasic(std::u16string_view text) {
    return FromQ(varnel::ExtensionTextToBasic(varnel::LoadExtensionTable(), ToQ(text)));
}

std::u16string basicToExtension(std::u16string_view text) {
    return FromQ(varnel::BasicTextToExtension(varnel::LoadExtensionTable(), ToQ(text)));
}

std::string version() { return VARNEL_VERSION_STRING; }

}  // namespace varnel::api
