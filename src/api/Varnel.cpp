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

#include "documents/FileConversion.h"
#include "documents/InputFile.h"
#include "documents/Messages.h"
#include "documents/OpenFile.h"
#include "documents/TempFiles.h"
#include "documents/TextDecoding.h"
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

// The view need not end in a null, since its size is passed, and the QString gets its own copy of
// the UTF-16 units. FromQ copies size() UTF-16 units back, so a surrogate pair stays two units and
// positions keep counting UTF-16 units on both sides.
QString ToQ(std::u16string_view s) { return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size())); }
std::u16string FromQ(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

// Encodings cross by their index, so the public Encoding order must match the order
// EncodingByIndex uses. Any mode other than the two separating ones becomes Plain, and any variant
// other than Dedris becomes Ededris. The marker font is the source's canonical font.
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

// Each unconverted item keeps its count and first position as the engine gave them; only its text
// changes, from QString to UTF-16.
std::vector<Unconverted> Report(const ConversionReport& r) {
    std::vector<Unconverted> out;
    for (const varnel::UnconvertedItem& u : r.items()) out.push_back({FromQ(u.text), u.count, u.firstPosition});
    return out;
}

}  // namespace

// The name is the encoding's code, reached through the same index mapping as EngineOptions.
std::string encodingName(Encoding e) {
    return varnel::EncodingCode(varnel::EncodingByIndex(int(e))).toStdString();
}

// The name is read as UTF-8 and matched loosely by code; a name that matches no encoding gives
// nullopt.
std::optional<Encoding> encodingFromName(std::string_view name) {
    const auto e = varnel::EncodingByCodeLoose(QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (!e) return std::nullopt;
    return Encoding(varnel::EncodingIndex(*e));
}

bool isFontKeyed(Encoding e) { return varnel::IsFontFamily(varnel::EncodingByIndex(int(e))); }

namespace {

// The message each entry point returns when the source and target are the same encoding.
const char kSameEncoding[] = "source and target are the same encoding";

// Why a plain text cannot be converted from or to a font-keyed encoding; empty when it
// can.
std::string PlainTextRefusal(const Options& o) {
    // Builds the message from the encoding's name and the clause that says which side loses the
    // font information.
    const auto why = [](Encoding e, const char* what) {
        return encodingName(e) + " text means its stacks only through the fonts its characters are set in: " + what +
               "; convert runs (text with a font per run) or an RTF document";
    };
    // The source is checked first, so when both encodings are font-keyed, only the source is
    // named.
    if (isFontKeyed(o.source)) return why(o.source, "a plain text cannot carry them");
    if (isFontKeyed(o.target)) return why(o.target, "a plain text would lose them");
    return {};
}

}  // namespace

// The same-encoding check comes before the font-keyed refusal, so a font-keyed encoding converted
// to itself is reported as the same encoding. When both checks pass, error stays empty and ok
// comes from the engine.
TextResult convertText(std::u16string_view text, const Options& options) {
    TextResult out;
    if (options.source == options.target) {
        out.error = kSameEncoding;
        return out;
    }
    out.error = PlainTextRefusal(options);
    if (!out.error.empty()) return out;
    const ConvertOptions o = EngineOptions(options);
    // Breaks are normalised before conversion, and the whole text is set in the source's canonical
    // font as a single run.
    const QString plain = StyledText::NormaliseBreaks(ToQ(text));
    const ConversionResult r = varnel::Convert(StyledText(plain, CharFormat{varnel::CanonicalFont(o.source), 24}), o);
    out.ok = r.ok;
    out.text = FromQ(r.text.plainText());
    out.report = Report(r.report);
    return out;
}

// There is no plain-text refusal here: each run carries its own font, so font-keyed encodings can
// be converted.
RunsResult convertRuns(const std::vector<Run>& runs, const Options& options) {
    RunsResult out;
    if (options.source == options.target) {
        out.error = kSameEncoding;
        return out;
    }
    const ConvertOptions o = EngineOptions(options);
    // Breaks are normalised over the whole text, so that a CR ending one run and an LF
    // beginning the next make one break.
    QString plain;
    // The end offset of each run in the joined text, counted in UTF-16 units. Example: runs "ab\r"
    // and "\ncd" give plain "ab\r\ncd" and ends {3, 6}.
    QList<qsizetype> ends;
    for (const Run& run : runs) {
        plain += ToQ(run.text);
        ends.append(plain.size());
    }
    StyledText input;
    qsizetype from = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const qsizetype to = ends[qsizetype(i)];
        // A CR at the end of a run whose LF opens the next belongs to the next.
        qsizetype end = to;
        // Traced with the example above: run 0 has from 0 and to 3; plain[2] is CR and plain[3] is
        // LF, so end becomes 2 and run 0 is "ab". Run 1 then takes mid(2, 4) = "\r\ncd", so the
        // pair is normalised as one break. The test end > from keeps end - 1 inside the run, and
        // the last run's end equals plain.size(), so it is never shortened.
        if (end > from && plain[end - 1] == u'\r' && end < plain.size() && plain[end] == u'\n') --end;
        // A run with no font is set in the source's canonical font.
        const QString font = runs[i].font.empty() ? varnel::CanonicalFont(o.source)
                                                  : QString::fromStdString(runs[i].font);
        input.append(StyledText::NormaliseBreaks(plain.mid(from, end - from)), CharFormat{font, 24});
        from = end;
    }
    const ConversionResult r = varnel::Convert(input, o);
    if (!r.ok) {
        out.error = kSameEncoding;
        return out;
    }
    out.ok = true;
    // Adjacent output runs whose fonts are equal as strings are merged, so the result can hold
    // fewer runs than the engine returned.
    for (qsizetype i = 0; i < r.text.runCount(); ++i) {
        const std::string font = r.text.runFormat(i).font.toStdString();
        const std::u16string text(reinterpret_cast<const char16_t*>(r.text.runText(i).data()),
                                  size_t(r.text.runText(i).size()));
        if (!out.runs.empty() && out.runs.back().font == font) out.runs.back().text += text;
        else out.runs.push_back(Run{text, font});
    }
    out.report = Report(r.report);
    return out;
}

// The Session lives only for this call; the document is opened from memory under an .rtf name, so
// it is read as RTF.
DocumentResult convertRtf(std::string_view rtf, const Options& options) {
    DocumentResult out;
    if (options.source == options.target) {
        out.error = kSameEncoding;
        return out;
    }
    // Opened as the command line opens an RTF file, so that the same things are said
    // of it: why it cannot be read, that it ends early or holds no text, and whether
    // the font it opens in fits the source.
    // The document keeps everything but its text's encoding: notes, headers, footers and
    // table cells convert with the body, the rest is written back as it was.
    varnel::Session s;
    varnel::OpenOptions openOptions = varnel::OpenOptions::CommandLine();
    // keepLayout gives opened.rtfLayout, which lets the result be written back into the document's
    // own layout further down.
    openOptions.keepLayout = true;
    const varnel::OpenOutcome opened =
        varnel::OpenDocumentBytes(s, QByteArray(rtf.data(), qsizetype(rtf.size())), QStringLiteral("document.rtf"),
                                  openOptions);
    // A document that cannot be opened returns the opener's own message as the error.
    if (!opened.ok) {
        out.error = opened.error.toStdString();
        return out;
    }
    // A document without any text converts nothing: an error, as on the command line.
    if (s.editor().content().plainText().isEmpty()) {
        out.error = varnel::NoTextText().toStdString();
        return out;
    }
    // The opener's warning comes before the font-misfit warning in the returned list.
    if (!opened.warning.isEmpty()) out.warnings.push_back(opened.warning.toStdString());
    // The window asks for a confirmation when the document's font does not fit the
    // source; the command line warns and converts.
    const ConvertOptions o = EngineOptions(options);
    // The misfit is judged from the document's font box against the source, target and mode; an
    // empty message adds no warning.
    if (const QString why = varnel::FontMisfitMessage(o.source, o.target, o.mode, s.doc.fontBox()); !why.isEmpty())
        out.warnings.push_back(why.toStdString());
    const ConversionResult r = varnel::Convert(s.editor().content(), o);
    if (!r.ok) {
        out.error = kSameEncoding;
        return out;
    }
    // As the command line: a document in which nothing converted while it reads as
    // another encoding is refused, naming that encoding.
    if (!options.force && r.text.plainText() == s.editor().content().plainText()) {
        const QString why = varnel::NothingConvertedMessage(o.source, o.target, opened.detected);
        if (!why.isEmpty()) {
            out.error = why.toStdString();
            return out;
        }
    }
    out.ok = true;
    // Without a kept layout, the converted text is written as a new RTF document.
    out.rtf = (opened.rtfLayout ? varnel::rtf::WriteRtf(r.text, *opened.rtfLayout) : varnel::rtf::WriteRtf(r.text)).toStdString();
    out.report = Report(r.report);
    return out;
}

namespace {

// Only the detected values listed here have a public Encoding; every other value gives nullopt.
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
    case Detected::ACIP: return Encoding::ACIP;
    default: return std::nullopt;
    }
}

std::optional<Encoding> DetectPath(const QString& path) {
    varnel::Session s;
    // A file that cannot be opened yields nullopt, the same result as a file that opens but is
    // detected as no listed encoding.
    const varnel::OpenOutcome o = varnel::OpenDocumentFile(s, path, varnel::OpenOptions{0, 120000});
    if (!o.ok) return std::nullopt;
    return FromDetected(o.detected);
}

// The name a document's bytes would carry: the Open tells documents from texts by name.
QString SuffixForBytes(std::string_view b) {
    // Each prefix test uses substr, which clamps to the input's length, so input shorter than a
    // signature fails that test; input that matches none of the tests is treated as .txt.
    if (b.substr(0, 5) == "{\\rtf") return QStringLiteral(".rtf");
    // This eight-byte signature gives the .doc suffix.
    if (b.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return QStringLiteral(".doc");
    // For this prefix, the first 100 bytes are searched for the OpenDocument media type: .odt when
    // it is found, .docx otherwise.
    if (b.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        return b.substr(0, 100).find("application/vnd.oasis.opendocument") != std::string_view::npos
                   ? QStringLiteral(".odt")
                   : QStringLiteral(".docx");
    return QStringLiteral(".txt");
}

}  // namespace

std::optional<Encoding> detectFile(const std::string& path) { return DetectPath(QString::fromStdString(path)); }

// Empty input returns nullopt without creating a file.
std::optional<Encoding> detectBytes(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    // The suffix matters because the Open chooses its reader by the file's name.
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/varnel-detect-XXXXXX") + SuffixForBytes(bytes));
    // A failed open, a short write or a failed flush gives nullopt.
    if (!f.open() || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !f.flush())
        return std::nullopt;
    // The file is closed so that DetectPath reads it by name. QTemporaryFile removes it when f is
    // destroyed, after DetectPath returns.
    f.close();
    return DetectPath(f.fileName());
}

std::u16string sortLines(std::u16string_view text) {
    // Breaks are normalised before the lines are sorted.
    return FromQ(varnel::SortTibetanLines(StyledText::NormaliseBreaks(ToQ(text))));
}

std::u16string extensionToBasic(std::u16string_view text) {
    // The extension table is loaded again on every call, in both directions.
    return FromQ(varnel::ExtensionTextToBasic(varnel::LoadExtensionTable(), ToQ(text)));
}

std::u16string basicToExtension(std::u16string_view text) {
    return FromQ(varnel::BasicTextToExtension(varnel::LoadExtensionTable(), ToQ(text)));
}

std::optional<Format> formatFromName(std::string_view name) {
    varnel::OutputFormat f;
    // A name ParseOutputFormat does not accept gives nullopt.
    if (!varnel::ParseOutputFormat(QString::fromUtf8(name.data(), qsizetype(name.size())), &f)) return std::nullopt;
    return Format(int(f));
}

// Unlike formatFromName, this always returns a format.
Format formatFromPath(const std::string& path) { return Format(int(varnel::FormatFromPath(QString::fromStdString(path)))); }

std::string formatExtension(Format format) {
    return varnel::FormatExtension(varnel::OutputFormat(int(format))).toStdString();
}

namespace {

// The public and documents-layer formats cross by an int cast. Only the first and last values are
// checked here, not the order of those between.
static_assert(int(Format::Odt) == int(varnel::OutputFormat::Odt) && int(Format::Gbk) == int(varnel::OutputFormat::Gbk),
              "the public formats follow the documents layer's order");

// Fields other than the error, status and message keep their defaults, so no report, warnings or
// byte counts are returned.
FileResult Failed(FileError e, int status, const QString& message) {
    FileResult r;
    r.error = e;
    r.exitStatus = status;
    r.message = message.toStdString();
    return r;
}

// The message given when keepExisting finds the output already present.
QString ExistsMessage(const QByteArray& out) {
    return varnel::DisplayName(out) + QStringLiteral(": already exists; not replaced (--force replaces it)");
}

// Argument failures and Unchanged both become BadArguments.
FileError ErrorOf(varnel::FileFailure f) {
    switch (f) {
    case varnel::FileFailure::None: return FileError::None;
    case varnel::FileFailure::Input: return FileError::Read;
    case varnel::FileFailure::Output: return FileError::Write;
    case varnel::FileFailure::Arguments:
    case varnel::FileFailure::Unchanged: break;
    }
    return FileError::BadArguments;
}

}  // namespace

// The command line's own conversion of one file (varnel::ConvertFileInto), with its
// checks of the names: the same reading, messages, warnings and streaming.
FileResult convertFile(const std::string& inPath, const std::string& outPath, const Options& options,
                       const FileOptions& fileOptions) {
    // The paths are used as raw bytes, as the command line keeps file names.
    const QByteArray in = QByteArray::fromStdString(inPath);
    const QByteArray out = QByteArray::fromStdString(outPath);
    // The checks run in this order: same encoding (status 2), an input that cannot be read (1),
    // output equal to the input without force (2), a refused format (2), output "-" (1), then
    // failure to open the output (1).
    if (options.source == options.target)
        return Failed(FileError::BadArguments, 2, QStringLiteral("source and target are the same encoding"));
    QString why;
    varnel::InputIdentity id;
    // "-" is refused as "no such file" here, rather than read as standard input.
    if (in == "-" || !varnel::CheckInputFile(in, &why, &id))
        return Failed(FileError::NotFound, 1, varnel::DisplayName(in) + QStringLiteral(": ") + (in == "-" ? QStringLiteral("no such file") : why));
    // The output is compared with the input through the identity CheckInputFile recorded.
    if (!fileOptions.force && varnel::IsSameFile(out, id))
        return Failed(FileError::Exists, 2,
                      QStringLiteral("%1: the output is the input file %2; it would be replaced by its conversion "
                                     "(choose another output, or give --force to replace it)")
                          .arg(varnel::DisplayName(out), varnel::DisplayName(in)));
    const varnel::OutputFormat format = fileOptions.format ? varnel::OutputFormat(int(*fileOptions.format))
                                                           : varnel::FormatFromPath(QString::fromLocal8Bit(out));
    varnel::FileConversion c;
    const ConvertOptions engine = EngineOptions(options);
    c.from = engine.source;
    c.to = engine.target;
    c.mode = engine.mode;
    c.dedrisVariant = engine.dedrisVariant;
    c.force = fileOptions.force;
    // Whether the target encoding can be written in this format is decided by the documents layer;
    // an empty string means it can.
    if (const QString refusal = varnel::RefusedOutputFormat(c.to, format, out); !refusal.isEmpty())
        return Failed(FileError::BadArguments, 2, refusal);

    // Existing files are kept with keepExisting (checked again, atomically, when the
    // output is put in place), and a link of that name is then never followed.
    varnel::OutputOptions outputOptions;
    // With keepExisting, an existing output is not replaced and a link at the output name is not
    // followed.
    outputOptions.replaceExisting = !fileOptions.keepExisting;
    outputOptions.followLinks = !fileOptions.keepExisting;
    varnel::OutputFile file;
    if (out == "-") return Failed(FileError::Write, 1, QStringLiteral("-: no file name"));
    if (!file.open(out, outputOptions, &why)) {
        // The open reports "already exists" only when replacing is off, and that case is given the
        // Exists error.
        if (fileOptions.keepExisting && why == u"already exists") return Failed(FileError::Exists, 1, ExistsMessage(out));
        return Failed(FileError::Write, 1, varnel::DisplayName(out) + QStringLiteral(": ") + why);
    }
    FileResult result;
    struct stat st {};
    // The input's size is taken before conversion; if stat fails, bytesRead keeps its default.
    if (::stat(in.constData(), &st) == 0) result.bytesRead = st.st_size;
    const varnel::FileConversionOutcome r = varnel::ConvertFileInto(
        c, in, file, out, format, [&](const QString& m) { result.warnings.push_back(m.toStdString()); });
    if (r.code != 0) {
        // An output failure whose message ends in ": already exists" is reported as Exists with
        // status 1.
        if (r.failure == varnel::FileFailure::Output && r.error.endsWith(QStringLiteral(": already exists")))
            return Failed(FileError::Exists, 1, ExistsMessage(out));
        // The engine's exit code becomes the status, and the warnings gathered so far are kept.
        FileResult failed = Failed(ErrorOf(r.failure), r.code, r.error);
        failed.warnings = std::move(result.warnings);
        return failed;
    }
    // The output's size is read after a successful conversion; if stat fails, bytesWritten keeps
    // its default.
    if (::stat(out.constData(), &st) == 0) result.bytesWritten = st.st_size;
    result.report = Report(r.report);
    return result;
}

std::string version() { return VARNEL_VERSION_STRING; }

// Hands the cleanup of temporary files and folders to the documents layer.
void abandonTemporaries() { varnel::AbandonTemporaries(); }

}  // namespace varnel::api
