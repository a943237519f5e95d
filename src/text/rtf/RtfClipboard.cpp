/*
 * Moves StyledText to and from QMimeData. A copy writes the text as RTF once and sets those bytes
 * under two RTF types, plus plain text. A paste walks the RTF types in kRtfTypes order and returns
 * the first one that reads.
 */
#include "RtfClipboard.h"

#include "Rtf.h"

namespace varnel::rtf {
namespace {

// This order is the paste preference. text/richtext is read but never written.
const char* const kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

}  // namespace

void FillMimeData(QMimeData& data, const StyledText& text) {
    const QByteArray rtf = WriteRtf(text);
    data.setData(QStringLiteral("text/rtf"), rtf);
    data.setData(QStringLiteral("application/rtf"), rtf);
    QString plain = text.plainText();
#ifndef Q_OS_WIN
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    data.setText(plain);
}

std::unique_ptr<QMimeData> MakeMimeData(const StyledText& text) {
    auto data = std::make_unique<QMimeData>();
    FillMimeData(*data, text);
    return data;
}

bool HasRichText(const QMimeData& data) {
    for (const char* type : kRtfTypes)
        if (data.hasFormat(QString::fromLatin1(type))) return true;
    return false;
}

std::optional<StyledText> ReadMimeData(const QMimeData& data) {
    for (const char* type : kRtfTypes) {
        const QString t = QString::fromLatin1(type);
        if (!data.hasFormat(t)) continue;
        QByteArray bytes = data.data(t);
        // Some clipboards end the data with NUL bytes.
        while (bytes.endsWith('\0')) bytes.chop(1);
        ReadResult r = ReadRtf(bytes);
        // A form that fails to read does not end the paste: the next type is tried.
        if (r.ok) return std::move(r.text);
    }
    return std::nullopt;
}

}  // namespace varnel::rtf
