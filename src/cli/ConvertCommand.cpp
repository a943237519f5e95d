// varnel-convert --from/--to: one document, or a batch into --out-dir. Documents go
// through the window's Open, the route runner and the window's Save; a plain text
// converted to a plain text skips the document model and streams through the same
// mapping loops, piece by piece, so that a text of any size costs little memory.
#include <QFile>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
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
    s.choices.setDedrisVariant(o.dedrisVariant);
    s.choices.markConverted = o.markConverted;
    s.choices.setSeparateScripts(o.mode == ConversionMode::SeparateScripts);
    s.choices.setSeparateEncodings(o.mode == ConversionMode::SeparateEncodings);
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
    switch (o.mode) {
    case ConversionMode::SeparateScripts: return TextMode::Scripts;
    case ConversionMode::SeparateEncodings: return TextMode::Encodings;
    case ConversionMode::Plain: break;
    }
    return TextMode::Plain;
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

bool WriteReportFile(const QByteArray& path, const QString& tsv) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(tsv.toUtf8()) < 0) {
        Error(QString::fromLocal8Bit(path) + QStringLiteral(": cannot write the report: ") + file.errorString());
        return false;
    }
    return true;
}

// A file of a concurrent batch keeps its --report list here; the batch writes the one
// a sequential run would have left in the file.
thread_local QString* keptReport = nullptr;

// Says on stderr what did not convert, and writes the full list to --report FILE;
// false when that file cannot be written.
bool TellReport(const Options& o, const QByteArray& input, const ConversionReport& report) {
    if (!report.isEmpty()) Error(InputName(input) + QStringLiteral(": ") + report.summary());
    if (o.reportPath.isEmpty()) return true;
    if (keptReport) {
        *keptReport = report.toTsv();
        return true;
    }
    return WriteReportFile(o.reportPath, report.toTsv());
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
    ConversionReport report;
    TextRouteStream route(*o.from, *o.to, ModeOf(o), [&](QStringView piece) { encoder->add(piece); }, font, &report);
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
    if (!TellReport(o, input, report)) return Streamed::Done;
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
    if (CanStream(o, input, format) &&
        StreamText(o, input, out, output, format, &code) == Streamed::Done)
        return code;

    Session s;
    OpenOutcome opened;
    // A whole rich document keeps its layout: its notes, headers, footers and tables
    // text converts with the body, and the rest is written back as it was.
    if (!LoadInput(s, input, &opened, !o.hasSelection)) return kExitFailed;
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
    if (!TellReport(o, input, s.doc.lastReport)) return kExitFailed;
    return WriteOutput(s, out, output, format, opened.rtfLayout.get()) ? kExitOk : kExitFailed;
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

// One input of a batch: where it is written, and what its conversion said.
struct BatchFile {
    QByteArray input;
    QByteArray output;
    OutputFormat format = OutputFormat::Utf8;
    QString messages;  // stderr lines, printed together once the file is done
    std::optional<QString> report;  // its --report list, once made
    bool failed = false;
    bool done = false;
};

// The files of a batch, converted by several threads at once. Files that would be
// written under the same name are converted by one thread, in the order given, so
// that which of them is written (the first that converts) is the same as in a run
// one file after another. Each file's messages are gathered and printed in the order
// of the inputs, never interleaved with another file's.
class Batch {
public:
    Batch(const Options& o, const QByteArray& dir) : o_(o) {
        for (const QByteArray& in : o.inputs) {
            InputIdentity id;
            QString ignored;
            if (CheckInputFile(in, &ignored, &id)) inputIds_.append(id);
        }
        // Existing files are replaced only with --force, and a link in the folder is
        // replaced itself, never followed to a file elsewhere.
        options_.replaceExisting = o.force;
        options_.followLinks = false;
        QHash<QByteArray, qsizetype> groupOf;
        for (const QByteArray& in : o.inputs) {
            BatchFile f;
            f.input = in;
            f.format = o.format ? *o.format : FormatFromPath(QString::fromLocal8Bit(in));
            f.output = (dir.isEmpty() ? QByteArray("/") : dir + '/') + CompleteBaseName(in) + '.' +
                       FormatExtension(f.format).toLatin1();
            const auto g = groupOf.constFind(f.output);
            if (g == groupOf.constEnd()) {
                groupOf.insert(f.output, qsizetype(groups_.size()));
                groups_.push_back({qsizetype(files_.size())});
            } else {
                groups_[size_t(*g)].push_back(qsizetype(files_.size()));
            }
            files_.push_back(std::move(f));
        }
        bar_ = isatty(fileno(stderr));
    }

    int run(int jobs) {
        const int threads = std::max(1, std::min<int>(jobs, int(groups_.size())));
        std::vector<std::thread> workers;
        for (int t = 1; t < threads; ++t) workers.emplace_back([this] { work(); });
        work();
        for (std::thread& w : workers) w.join();
        if (bar_) std::fputs("\n", stderr);
        int failed = 0;
        for (const BatchFile& f : files_) failed += f.failed ? 1 : 0;
        // One after another, each file would have replaced the list of the one before.
        for (qsizetype i = qsizetype(files_.size()) - 1; i >= 0; --i) {
            if (!files_[i].report) continue;
            if (!WriteReportFile(o_.reportPath, *files_[i].report)) ++failed;
            break;
        }
        return failed ? kExitFailed : kExitOk;
    }

private:
    void work() {
        for (;;) {
            const size_t g = nextGroup_++;
            if (g >= groups_.size()) return;
            bool written = false;  // one file of the group already went to its output
            for (const qsizetype i : groups_[g]) {
                BatchFile& f = files_[i];
                QString messages, report;
                int code = kExitFailed;
                {
                    const CaptureErrors capture(&messages);
                    keptReport = &report;
                    code = convert(f, written);
                    keptReport = nullptr;
                }
                if (!report.isEmpty()) f.report = std::move(report);
                if (code == kExitOk) written = true;
                finish(i, std::move(messages), code != kExitOk);
            }
        }
    }

    int convert(const BatchFile& f, bool alreadyWritten) {
        QString error;
        if (!CheckInputFile(f.input, &error)) {
            Error(InputName(f.input) + QStringLiteral(": ") + error);
        } else if (isInput(f.output)) {
            Error(InputName(f.input) + QStringLiteral(": the output %1 would overwrite an input").arg(OutputName(f.output)));
        } else if (alreadyWritten) {
            Error(InputName(f.input) + QStringLiteral(": the output %1 was already written for another input")
                                           .arg(OutputName(f.output)));
        } else {
            OutputFile file;
            if (!OpenOutput(file, f.output, options_, &error)) Error(error);
            else return ConvertInto(o_, f.input, file, f.output, f.format);
        }
        return kExitFailed;
    }

    bool isInput(const QByteArray& path) const {
        for (const InputIdentity& id : inputIds_)
            if (IsSameFile(path, id)) return true;
        return false;
    }

    // Records file i's outcome and prints every finished file not yet printed, in
    // the order of the inputs, with the progress bar after them.
    void finish(qsizetype i, QString messages, bool failed) {
        const std::lock_guard<std::mutex> lock(mutex_);
        BatchFile& f = files_[i];
        f.messages = std::move(messages);
        f.failed = failed;
        f.done = true;
        ++finished_;
        if (bar_) std::fputs("\r\x1b[K", stderr);
        while (printed_ < qsizetype(files_.size()) && files_[printed_].done) {
            const QByteArray text = files_[printed_].messages.toUtf8();
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
            files_[printed_].messages.clear();
            ++printed_;
        }
        if (bar_) {
            const int width = 30;
            const qsizetype total = qsizetype(files_.size());
            const qsizetype filled = finished_ * width / total;
            std::fprintf(stderr, "[%s%s] %lld/%lld", QByteArray(filled, '#').constData(),
                         QByteArray(width - filled, ' ').constData(), static_cast<long long>(finished_),
                         static_cast<long long>(total));
        }
        std::fflush(stderr);
    }

    const Options& o_;
    OutputOptions options_;
    QList<InputIdentity> inputIds_;
    std::vector<BatchFile> files_;  // not resized once the batch runs
    std::vector<std::vector<qsizetype>> groups_;  // indices into files_, in input order
    std::atomic<size_t> nextGroup_{0};
    std::mutex mutex_;
    qsizetype printed_ = 0;
    qsizetype finished_ = 0;
    bool bar_ = false;
};

int RunBatch(const Options& o) {
    const QByteArray dir = o.outDir.endsWith('/') ? o.outDir.chopped(1) : o.outDir;
    QString why;
    if (!MakeFolders(o.outDir, &why)) {
        Error(DisplayName(o.outDir) + QStringLiteral(": cannot create the folder: ") + why);
        return kExitFailed;
    }
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1, int(std::thread::hardware_concurrency()));
    return Batch(o, dir).run(jobs);
}

}  // namespace

int RunConvert(const Options& o) { return o.outDir.isEmpty() ? ConvertOne(o) : RunBatch(o); }

}  // namespace varnel::cli
