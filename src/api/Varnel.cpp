// The public library interface over the engine, the RTF layer and the document opener.
#include <varnel/varnel.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/InputFile.h"
#include "documents/OpenFile.h"
#include "documents/WriteFile.h"
#include "engine/Convert.h"
#include "engine/Extension.h"
#include "session/Session.h"
#include "session/Steps.h"
#include "sort/TibetanSort.h"
#include "text/Encodings.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"
#include "text/rtf/RtfLayout.h"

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
    // The document keeps everything but its text's encoding: notes, headers, footers and
    // table cells convert with the body, the rest is written back as it was.
    const varnel::rtf::ReadResult read =
        varnel::rtf::ReadRtfKeepingLayout(QByteArray(rtf.data(), qsizetype(rtf.size())));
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
    out.rtf = (read.layout ? varnel::rtf::WriteRtf(r.text, *read.layout) : varnel::rtf::WriteRtf(r.text)).toStdString();
    out.report = Report(r.report);
    return out;
}

namespace {

std::optional<Encoding> FromDetected(varnel::Detected d) {
    using varnel::Detected;
    switch (d) {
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
    case Detected::EWTS: return Encoding::EWTS;
    default: return std::nullopt;
    }
}

std::optional<Encoding> DetectPath(const QString& path) {
    varnel::Session s;
    const varnel::OpenOutcome o = varnel::OpenDocumentFile(s, path, varnel::OpenOptions{0, 120000});
    if (!o.ok) return std::nullopt;
    return FromDetected(o.detected);
}

// The name a document's bytes would carry: the Open tells documents from texts by name.
QString SuffixForBytes(std::string_view b) {
    if (b.substr(0, 5) == "{\\rtf") return QStringLiteral(".rtf");
    if (b.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return QStringLiteral(".doc");
    if (b.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        return b.substr(0, 100).find("application/vnd.oasis.opendocument") != std::string_view::npos
                   ? QStringLiteral(".odt")
                   : QStringLiteral(".docx");
    return QStringLiteral(".txt");
}

}  // namespace

std::optional<Encoding> detectFile(const std::string& path) { return DetectPath(QString::fromStdString(path)); }

std::optional<Encoding> detectBytes(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/varnel-detect-XXXXXX") + SuffixForBytes(bytes));
    if (!f.open() || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !f.flush())
        return std::nullopt;
    f.close();
    return DetectPath(f.fileName());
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

std::optional<Format> formatFromName(std::string_view name) {
    varnel::OutputFormat f;
    if (!varnel::ParseOutputFormat(QString::fromUtf8(name.data(), qsizetype(name.size())), &f)) return std::nullopt;
    return Format(int(f));
}

Format formatFromPath(const std::string& path) { return Format(int(varnel::FormatFromPath(QString::fromStdString(path)))); }

std::string formatExtension(Format format) {
    return varnel::FormatExtension(varnel::OutputFormat(int(format))).toStdString();
}

namespace {

static_assert(int(Format::Odt) == int(varnel::OutputFormat::Odt) && int(Format::Gbk) == int(varnel::OutputFormat::Gbk),
              "the public formats follow the documents layer's order");

FileResult Failed(FileError e, int status, const QString& message) {
    FileResult r;
    r.error = e;
    r.exitStatus = status;
    r.message = message.toStdString();
    return r;
}

QString ExistsMessage(const QString& out) {
    return out + QStringLiteral(": already exists; not replaced (--force replaces it)");
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Exists(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Puts a finished temporary file in place under `out` unless something of that name
// exists at that moment (a link too: it is never followed).
bool MoveIntoPlaceNoReplace(const QString& tmp, const QString& out, bool* existed, QString* error) {
    const QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(out);
    *existed = false;
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without the no-replace rename: a hard link fails just as well
        // on an existing name.
        rc = ::link(from.constData(), to.constData());
        if (rc == 0) ::unlink(from.constData());
    }
    if (rc == 0) return true;
    *existed = errno == EEXIST;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    ::unlink(from.constData());
    return false;
}

}  // namespace

FileResult convertFile(const std::string& inPath, const std::string& outPath, const Options& options,
                       const FileOptions& fileOptions) {
    const QString in = QString::fromStdString(inPath);
    const QString out = QString::fromStdString(outPath);
    if (options.source == options.target)
        return Failed(FileError::BadArguments, 2, QStringLiteral("source and target are the same encoding"));
    QString why;
    if (!varnel::CheckInputFile(QFile::encodeName(in), &why))
        return Failed(FileError::NotFound, 1, in + QStringLiteral(": ") + why);
    if (SameFile(in, out) && !fileOptions.force)
        return Failed(FileError::Exists, 2,
                      QStringLiteral("%1: the output is the input file %2; it would be replaced by its conversion "
                                     "(choose another output, or give --force to replace it)")
                          .arg(out, in));
    if (fileOptions.keepExisting && Exists(out)) return Failed(FileError::Exists, 1, ExistsMessage(out));

    varnel::Session s;
    // As on the command line: an RTF document converts into its own layout, and the
    // document's colours stay.
    varnel::OpenOptions openOptions{0, 120000};
    openOptions.keepLayout = true;
    const varnel::OpenOutcome opened = varnel::OpenDocumentFile(s, in, openOptions);
    if (!opened.ok) return Failed(FileError::Read, 1, in + QStringLiteral(": ") + opened.error);
    s.choices.markConverted = false;
    const varnel::Encoding from = varnel::EncodingByIndex(int(options.source));
    const varnel::Encoding to = varnel::EncodingByIndex(int(options.target));
    if (varnel::IsFontFamily(from) && !opened.rich)
        return Failed(FileError::BadArguments, 2,
                      in + QStringLiteral(": a plain text carries no fonts; --from %1 needs a rich-text input")
                               .arg(varnel::EncodingCode(from)));
    s.choices.setDedrisVariant(options.dedrisVariant == DedrisVariant::Dedris ? varnel::DedrisVariant::Dedris
                                                                              : varnel::DedrisVariant::Ededris);
    s.choices.setSeparateScripts(options.mode == Mode::SeparateScripts);
    s.choices.setSeparateEncodings(options.mode == Mode::SeparateEncodings);
    s.choices.selectionOnly = false;
    varnel::CaptureText(s, s.editor());

    FileResult result;
    result.bytesRead = QFileInfo(in).size();
    // The window asks for a confirmation when the document's font does not fit the
    // source; here, as on the command line, a warning and the conversion runs.
    const bool bzdToTy = from == varnel::Encoding::BZD && to == varnel::Encoding::TY;
    if (!varnel::ConfirmTest(from, s.doc.fontBox()) && !(s.choices.separateEncodings() && !bzdToTy))
        result.warnings.push_back(
            QStringLiteral("%1: the document's font \"%2\" does not fit the source encoding %3; converting anyway")
                .arg(in, s.doc.fontBox(), varnel::EncodingCode(from))
                .toStdString());
    s.choices.setSource(from);
    s.choices.setTarget(to);
    if (!varnel::RunRoute(s, from, to))
        return Failed(FileError::BadArguments, 2,
                      QStringLiteral("no route from %1 to %2").arg(varnel::EncodingCode(from), varnel::EncodingCode(to)));
    if (!s.doc.lastReport.isEmpty()) result.warnings.push_back((in + QStringLiteral(": ") + s.doc.lastReport.summary()).toStdString());

    const varnel::OutputFormat format = fileOptions.format ? varnel::OutputFormat(int(*fileOptions.format))
                                                           : varnel::FormatFromPath(out);
    QString target = out;
    if (fileOptions.keepExisting) {
        // Written beside the output under a private name, then moved into place only if
        // the name is still free.
        const QFileInfo info(out);
        // The reserved name is freed again so that the writer creates the file with the
        // usual permissions rather than the private ones of a temporary file.
        QTemporaryFile tmp(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
        if (!tmp.open()) return Failed(FileError::Write, 1, out + QStringLiteral(": ") + tmp.errorString());
        target = tmp.fileName();
    }
    const varnel::WriteOutcome w = varnel::WriteDocumentFile(target, format, s.editor().content(), opened.rtfLayout.get());
    if (!w.ok) {
        if (target != out) ::unlink(QFile::encodeName(target).constData());
        return Failed(FileError::Write, 1, out + QStringLiteral(": ") + w.error);
    }
    if (target != out) {
        bool existed = false;
        QString error;
        if (!MoveIntoPlaceNoReplace(target, out, &existed, &error))
            return existed ? Failed(FileError::Exists, 1, ExistsMessage(out))
                           : Failed(FileError::Write, 1, out + QStringLiteral(": ") + error);
    }
    if (w.lostCharacters > 0)
        result.warnings.push_back(
            QStringLiteral("%1: %2 characters cannot be held by code page 936 and were written as \"?\"")
                .arg(out)
                .arg(w.lostCharacters)
                .toStdString());
    result.bytesWritten = QFileInfo(out).size();
    result.report = Report(s.doc.lastReport);
    return result;
}

std::string version() { return VARNEL_VERSION_STRING; }

}  // namespace varnel::api
