// varnel-convert --from/--to: one document, or a batch into --out-dir. Documents go
// through the window's Open, the route runner and the window's Save; a plain text
// converted to a plain text skips the document model and streams through the same
// mapping loops, piece by piece, so that a text of any size costs little memory.
#include <QFile>
#include <QSet>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "Cli.h"
#include "documents/Detection.h"
#include "documents/Messages.h"
#include "documents/TextStream.h"
#include "session/Steps.h"
#include "engine/TextRoute.h"

namespace varnel::cli {
namespace {

void ApplyMode(Session& s, const Options& o) {
    s.choices.setDedrisVariant(o.dedrisVariant == u"Dedris" ? DedrisVariant::Dedris : DedrisVariant::Ededris);
    s.choices.setSeparateScripts(o.mode == u"scripts");
    s.choices.setSeparateEncodings(o.mode == u"encodings");
}

// The confirmation the window asks for when the document's font does not fit the
// source: here a warning, and the conversion runs. A plain text carries no font of
// its own, so it is never warned about.
void WarnOnFont(const Session& s, const Options& o, const QByteArray& input) {
    const Encoding from = *o.from;
    if (ConfirmTest(from, s.doc.fontBox())) return;
    const bool bzdToTy = from == Encoding::BZD && *o.to == Encoding::TY;
    if (s.choices.separateEncodings() && !bzdToTy) return;
    Error(QStringLiteral("%1: the document's font \"%2\" does not fit the source encoding %3; converting anyway")
              .arg(InputName(input), s.doc.fontBox(), EncodingCode(from)));
}

TextMode ModeOf(const Options& o) {
    return o.mode == u"scripts" ? TextMode::Scripts : o.mode == u"encodings" ? TextMode::Encodings : TextMode::Plain;
}

// Whether the text -> text stream can give what the document path would: a plain text
// in (read from a file), a text format out, the whole document, and a route on text
// alone (for the font-aware modes of a legacy source, once the text's font is known).
bool CanStream(const Options& o, const QByteArray& input, OutputFormat format) {
    return !o.hasSelection && IsTextFormat(format) && input != "-" &&
           KindByName(QString::fromLocal8Bit(input)) == NameKind::Text &&
           CanRunTextRoute(*o.from, *o.to, ModeOf(o), QStringLiteral("any font"));
}

// The one font that opening the text gives all of it, found by reading it once as
// detection does; empty when the open would give it several (Unicode Tibetan shown
// in one font and the rest in another).
QString FontOfText(InputReader& reader, QString* error) {
    TextStream text;
    if (!text.open(reader, error)) return {};
    QString piece;
    while (text.next(&piece)) {
    }
    if (!text.error().isEmpty()) {
        *error = text.error();
        return {};
    }
    Session probe;
    OpenDecodedText(probe, text.detectionSample(), text.kind());
    const StyledText& content = probe.editor().content();
    for (qsizetype i = 1; i < content.runCount(); ++i)
        if (content.runFormatNumber(i) != content.runFormatNumber(0)) return {};
    return content.runCount() ? content.runFormat(0).font : probe.editor().defaultFormat().font;
}

enum class Streamed { Done, NotPossible };

Streamed StreamText(const Options& o, const QByteArray& input, OutputFile& out, const QByteArray& output,
                    OutputFormat format, int* code) {
    *code = kExitFailed;
    InputReader reader;
    QString error;
    if (!reader.open(input, &error)) {
        Error(InputName(input) + QStringLiteral(": ") + error);
        return Streamed::Done;
    }
    QString font;
    if (IsLegacyEncoding(*o.from) && ModeOf(o) != TextMode::Plain) {
        font = FontOfText(reader, &error);
        if (!error.isEmpty()) {
            Error(InputName(input) + QStringLiteral(": ") + error);
            return Streamed::Done;
        }
        if (font.isEmpty()) return Streamed::NotPossible;
        if (!reader.rewind()) return Streamed::NotPossible;
    }
    TextStream text;
    if (!text.open(reader, &error)) {
        Error(InputName(input) + QStringLiteral(": ") + error);
        return Streamed::Done;
    }
    std::optional<TextEncoder> encoder;
    TextRouteStream route(*o.from, *o.to, ModeOf(o), [&](QStringView piece) { encoder->add(piece); }, font);
    if (!route.isValid()) return Streamed::NotPossible;
    encoder.emplace(out, format);
    QString piece;
    while (text.next(&piece)) route.add(piece);
    if (!text.error().isEmpty()) {
        Error(InputName(input) + QStringLiteral(": ") + text.error());
        return Streamed::Done;
    }
    route.finish();
    encoder->finish();
    if (text.undecodableBytes() > 0)
        Error(InputName(input) + QStringLiteral(": ") + UndecodableBytesMessage(text.undecodableBytes()));
    if (!out.commit(&error)) {
        Error(OutputName(output) + QStringLiteral(": ") + error);
        return Streamed::Done;
    }
    if (encoder->lost() > 0) Error(OutputName(output) + QStringLiteral(": ") + LostCharactersText(encoder->lost()));
    *code = kExitOk;
    return Streamed::Done;
}

// Converts INPUT into the open output; prints what goes wrong.
int ConvertInto(const Options& o, const QByteArray& input, OutputFile& out, const QByteArray& output,
                OutputFormat format) {
    int code = kExitOk;
    // The streamed route keeps no report; a report asks for the document route.
    if (o.reportPath.isEmpty() && CanStream(o, input, format) &&
        StreamText(o, input, out, output, format, &code) == Streamed::Done)
        return code;

    Session s;
    OpenOutcome opened;
    if (!LoadInput(s, input, &opened)) return kExitFailed;
    if (IsFontFamily(*o.from) && !opened.rich) {
        Error(InputName(input) + QStringLiteral(": a plain text carries no fonts; --from %1 needs a rich-text input")
                                     .arg(EncodingCode(*o.from)));
        return kExitUsage;
    }
    ApplyMode(s, o);
    DocumentBox& e = s.editor();
    if (o.hasSelection) {
        e.setSelection(o.selStart, o.selLength);
        if (e.selLength() == 0) {
            Error(InputName(input) + QStringLiteral(": the selection %1:%2 holds no character of the document")
                                         .arg(o.selStart)
                                         .arg(o.selLength));
            return kExitUsage;
        }
        s.choices.selectionOnly = true;
    } else {
        s.choices.selectionOnly = false;
    }
    CaptureText(s, e);
    if (opened.rich) WarnOnFont(s, o, input);
    s.choices.setSource(*o.from);
    s.choices.setTarget(*o.to);
    if (!RunRoute(s, *o.from, *o.to)) {
        Error(QStringLiteral("no route from %1 to %2").arg(EncodingCode(*o.from), EncodingCode(*o.to)));
        return kExitUsage;
    }
    if (!s.doc.lastReport.isEmpty()) Error(InputName(input) + QStringLiteral(": ") + s.doc.lastReport.summary());
    if (!o.reportPath.isEmpty()) {
        QFile report(QString::fromLocal8Bit(o.reportPath));
        if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            report.write(s.doc.lastReport.toTsv().toUtf8()) < 0) {
            Error(QString::fromLocal8Bit(o.reportPath) + QStringLiteral(": cannot write the report: ") +
                  report.errorString());
            return kExitFailed;
        }
    }
    return WriteOutput(s, out, output, format) ? kExitOk : kExitFailed;
}

int ConvertOne(const Options& o) {
    OutputFile out;
    int code = kExitOk;
    if (!PrepareSingleFile(o, out, &code)) return code;
    return ConvertInto(o, o.inputs.value(0), out, o.output, OutputFormatFor(o, o.output));
}

// mkdir -p on the name's bytes.
bool MakeFolders(const QByteArray& path, QString* error) {
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const QByteArray part = path.left(i);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            *error = ErrorText(errno);
            return false;
        }
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("is not a folder");
        return false;
    }
    return true;
}

// The name part of a path, as bytes.
QByteArray BaseName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The base name without its last extension, as the batch names outputs.
QByteArray CompleteBaseName(const QByteArray& path) {
    const QByteArray name = BaseName(path);
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

int RunBatch(const Options& o) {
    const QByteArray dir = o.outDir.endsWith('/') ? o.outDir.chopped(1) : o.outDir;
    QString why;
    if (!MakeFolders(o.outDir, &why)) {
        Error(DisplayName(o.outDir) + QStringLiteral(": cannot create the folder: ") + why);
        return kExitFailed;
    }
    QList<InputIdentity> inputs;
    for (const QByteArray& in : o.inputs) {
        InputIdentity id;
        QString ignored;
        if (CheckInputFile(in, &ignored, &id)) inputs.append(id);
    }
    auto isInput = [&](const QByteArray& path) {
        for (const InputIdentity& id : inputs)
            if (IsSameFile(path, id)) return true;
        return false;
    };
    // Existing files are replaced only with --force, and a link in the folder is
    // replaced itself, never followed to a file elsewhere.
    OutputOptions options;
    options.replaceExisting = o.force;
    options.followLinks = false;
    QSet<QByteArray> written;
    const bool bar = isatty(fileno(stderr));
    int failed = 0;
    const int total = int(o.inputs.size());
    for (int i = 0; i < total; ++i) {
        const QByteArray& in = o.inputs[i];
        const OutputFormat format = o.format ? *o.format : FormatFromPath(QString::fromLocal8Bit(in));
        const QByteArray out = (dir.isEmpty() ? QByteArray("/") : dir + '/') + CompleteBaseName(in) + '.' +
                               FormatExtension(format).toLatin1();
        if (bar) std::fputs("\r\x1b[K", stderr);
        QString error;
        int code = kExitFailed;
        if (!CheckInputFile(in, &error)) {
            Error(InputName(in) + QStringLiteral(": ") + error);
        } else if (isInput(out)) {
            Error(InputName(in) + QStringLiteral(": the output %1 would overwrite an input").arg(OutputName(out)));
        } else if (written.contains(out)) {
            Error(InputName(in) + QStringLiteral(": the output %1 was already written for another input")
                                      .arg(OutputName(out)));
        } else {
            OutputFile file;
            if (!OpenOutput(file, out, options, &error)) Error(error);
            else code = ConvertInto(o, in, file, out, format);
            if (code == kExitOk) written.insert(out);
        }
        if (code != kExitOk) ++failed;
        if (bar) {
            const int width = 30;
            const int filled = (i + 1) * width / total;
            std::fprintf(stderr, "[%s%s] %d/%d", QByteArray(filled, '#').constData(),
                         QByteArray(width - filled, ' ').constData(), i + 1, total);
            std::fflush(stderr);
        }
    }
    if (bar) std::fputs("\n", stderr);
    return failed ? kExitFailed : kExitOk;
}

}  // namespace

int RunConvert(const Options& o) { return o.outDir.isEmpty() ? ConvertOne(o) : RunBatch(o); }

}  // namespace varnel::cli
