#include "WriteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <QTemporaryDir>

#include "documents/LibreOffice.h"

#include "text/CodePage936.h"
#include "text/rtf/Rtf.h"

namespace varnel {

bool ParseOutputFormat(const QString& name, OutputFormat* out) {
    const QString n = name.toLower();
    if (n == u"rtf") *out = OutputFormat::Rtf;
    else if (n == u"utf8") *out = OutputFormat::Utf8;
    else if (n == u"utf16") *out = OutputFormat::Utf16;
    else if (n == u"gbk") *out = OutputFormat::Gbk;
    else if (n == u"doc") *out = OutputFormat::Doc;
    else if (n == u"docx") *out = OutputFormat::Docx;
    else if (n == u"odt") *out = OutputFormat::Odt;
    else return false;
    return true;
}

OutputFormat FormatFromPath(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"rtf") return OutputFormat::Rtf;
    if (ext == u"doc") return OutputFormat::Doc;
    if (ext == u"docx") return OutputFormat::Docx;
    if (ext == u"odt") return OutputFormat::Odt;
    return OutputFormat::Utf8;
}

QString FormatExtension(OutputFormat f) {
    switch (f) {
    case OutputFormat::Rtf: return QStringLiteral("rtf");
    case OutputFormat::Doc: return QStringLiteral("doc");
    case OutputFormat::Docx: return QStringLiteral("docx");
    case OutputFormat::Odt: return QStringLiteral("odt");
    case OutputFormat::Utf8:
    case OutputFormat::Utf16:
    case OutputFormat::Gbk: return QStringLiteral("txt");
    }
    return QStringLiteral("txt");
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

QString OfficeFilter(OutputFormat f) {
    switch (f) {
    case OutputFormat::Doc: return QStringLiteral("doc:MS Word 97");
    case OutputFormat::Docx: return QStringLiteral("docx:MS Word 2007 XML");
    case OutputFormat::Odt: return QStringLiteral("odt");
    default: return {};
    }
}

bool ConvertRtfThroughOffice(const QByteArray& rtfBytes, OutputFormat format, QByteArray* out,
                             QString* error, bool* officeMissing) {
    if (officeMissing) *officeMissing = false;
    if (!LibreOfficeAvailable()) {
        if (officeMissing) *officeMissing = true;
        if (error) *error = QStringLiteral("LibreOffice (soffice) not found; install libreoffice-writer-nogui");
        return false;
    }
    // The intermediate RTF lives in a private folder that disappears afterwards, so no
    // file beside the target is written or replaced.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error) *error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    const QString rtfPath = QDir(dir.path()).filePath(QStringLiteral("document.rtf"));
    {
        QFile f(rtfPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtfBytes) != rtfBytes.size()) {
            if (error) *error = f.errorString();
            return false;
        }
    }
    const QString outDir = QDir(dir.path()).filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    const OfficeResult r = ConvertWithLibreOffice(rtfPath, OfficeFilter(format), outDir);
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    QFile converted(r.outputPath);
    if (!converted.open(QIODevice::ReadOnly)) {
        if (error) *error = converted.errorString();
        return false;
    }
    *out = converted.readAll();
    if (out->isEmpty()) {
        if (error) *error = QStringLiteral("LibreOffice wrote an empty file");
        return false;
    }
    return true;
}

WriteOutcome WriteDocumentFile(const QString& path, OutputFormat format, const StyledText& content) {
    WriteOutcome r;
    QByteArray bytes;
    switch (format) {
    case OutputFormat::Rtf:
        bytes = rtf::WriteRtf(content);
        break;
    case OutputFormat::Utf8:
        bytes = StyledText::NormaliseBreaks(content.plainText()).toUtf8();
        break;
    case OutputFormat::Utf16: {
        // Little-endian with its byte order mark, whatever the machine's byte order.
        const QString text = StyledText::NormaliseBreaks(content.plainText());
        bytes = QByteArray(2 + text.size() * 2, Qt::Uninitialized);
        bytes[0] = '\xFF';
        bytes[1] = '\xFE';
        qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data() + 2);
        break;
    }
    case OutputFormat::Gbk:
        bytes = EncodeGbk(StyledText::NormaliseBreaks(content.plainText()), &r.lostCharacters);
        break;
    case OutputFormat::Doc:
    case OutputFormat::Docx:
    case OutputFormat::Odt:
        if (!ConvertRtfThroughOffice(rtf::WriteRtf(content), format, &bytes, &r.error, &r.officeMissing)) {
            r.officeFailed = !r.officeMissing;
            return r;
        }
        break;
    }
    r.ok = WriteWholeFile(path, bytes, &r.error);
    return r;
}

}  // namespace varnel
