// varnel-convert --from/--to: one document, or a batch into --out-dir. Each file goes
// through the file conversion the library's convertFile runs too; this part checks
// the names, writes the --report list and runs the batch.
#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "Cli.h"
#include "documents/FileConversion.h"
#include "documents/Messages.h"

namespace varnel::cli {
namespace {

FileConversion ConversionOf(const Options& o) {
    FileConversion c;
    c.from = *o.from;
    c.to = *o.to;
    c.mode = o.mode;
    c.dedrisVariant = o.dedrisVariant;
    c.hasSelection = o.hasSelection;
    c.selStart = o.selStart;
    c.selLength = o.selLength;
    c.force = o.force;
    c.markConverted = o.markConverted;
    return c;
}

// The --report file, opened before anything is converted (so that a report that
// cannot be written stops the run before an output is made) and written whole or
// not at all.
class ReportFile {
public:
    bool open(const QByteArray& path) {
        path_ = path;
        if (path_.isEmpty()) return true;
        QString error;
        if (!OpenOutput(file_, path_, OutputOptions{}, &error)) {
            Error(error.replace(OutputName(path_) + QStringLiteral(": "),
                                OutputName(path_) + QStringLiteral(": cannot write the report: ")));
            return false;
        }
        return true;
    }
    bool wanted() const { return !path_.isEmpty(); }
    bool write(const QString& tsv) {
        if (path_.isEmpty()) return true;
        QString error;
        file_.write(tsv.toUtf8());
        if (!file_.commit(&error)) {
            Error(OutputName(path_) + QStringLiteral(": cannot write the report: ") + error);
            return false;
        }
        return true;
    }

private:
    QByteArray path_;
    OutputFile file_;
};

// Converts INPUT into the open output; prints what goes wrong. `beforeCommit` gets
// what did not convert before the output is put in place.
int ConvertInto(const Options& o, const QByteArray& input, OutputFile& out, const QByteArray& output,
                OutputFormat format, const BeforeCommit& beforeCommit) {
    const FileConversionOutcome r =
        ConvertFileInto(ConversionOf(o), input, out, output, format, [](const QString& m) { Error(m); }, beforeCommit);
    if (!r.error.isEmpty()) Error(r.error);
    return r.code;
}

// The name a file would be written under, with links and "." and ".." resolved as far
// as the names exist, so that two spellings of one file that does not exist yet
// compare equal.
QByteArray ResolvedName(QByteArray path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        if (n <= 0) break;
        const QByteArray t(target, n);
        const qsizetype slash = path.lastIndexOf('/');
        path = t.startsWith('/') || slash < 0 ? t : path.left(slash + 1) + t;
    }
    // The deepest folder that exists, resolved, and the names below it as written
    // ("." and ".." taken out).
    QByteArray folder = path.startsWith('/') ? path : "./" + path;
    QByteArray rest;
    char resolved[PATH_MAX];
    for (;;) {
        const qsizetype slash = folder.lastIndexOf('/');
        rest = folder.mid(slash + 1) + (rest.isEmpty() ? QByteArray() : '/' + rest);
        folder = slash == 0 ? QByteArray("/") : folder.left(slash);
        if (::realpath(folder.constData(), resolved)) break;
        if (folder == "/" || folder == ".") return path;
    }
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(QByteArray(resolved) + '/' + rest)));
}

// Whether two names are one file: the same file where both exist, else the same
// resolved name.
bool SameDestination(const QByteArray& a, const QByteArray& b) {
    struct stat sa {}, sb {};
    if (::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return ResolvedName(a) == ResolvedName(b);
}

// --report names a file of its own: never an input, never an output (nor the standard
// output that an output goes to). Exit status 2 with a message otherwise.
bool RefuseReportPath(const Options& o, const QList<QByteArray>& outputs, int* code) {
    const QByteArray& report = o.reportPath;
    if (report.isEmpty()) return false;
    *code = kExitUsage;
    if (report == "-") {
        if (!outputs.contains("-")) return false;
        Error(QStringLiteral("--report -: the standard output is the converted output; name a file for the report"));
        return true;
    }
    for (const QByteArray& input : o.inputs) {
        InputIdentity id;
        QString ignored;
        if (CheckInputFile(input, &ignored, &id) && IsSameFile(report, id)) {
            Error(QStringLiteral("--report %1: the report file is the input %2; it would be replaced by the report")
                      .arg(OutputName(report), InputName(input)));
            return true;
        }
    }
    for (const QByteArray& output : outputs) {
        bool same = output != "-" && SameDestination(report, output);
        if (output == "-") {
            // The standard output redirected into the report file.
            struct stat st {};
            same = ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) &&
                   IsSameFile(report, InputIdentity{st.st_dev, st.st_ino, true});
        }
        if (same) {
            Error(QStringLiteral("--report %1: the report file is the output %2; one would replace the other")
                      .arg(OutputName(report), OutputName(output)));
            return true;
        }
    }
    return false;
}

int ConvertOne(const Options& o) {
    int code = kExitOk;
    if (RefuseReportPath(o, {o.output}, &code)) return code;
    const OutputFormat format = OutputFormatFor(o, o.output);
    if (const QString refusal = RefusedOutputFormat(*o.to, format, o.output); !refusal.isEmpty()) {
        Error(refusal);
        return kExitUsage;
    }
    OutputFile out;
    if (!PrepareSingleFile(o, out, &code)) return code;
    ReportFile report;
    if (!report.open(o.reportPath)) return kExitFailed;
    return ConvertInto(o, o.inputs.value(0), out, o.output, format,
                       [&](const ConversionReport& r) { return report.write(r.toTsv()); });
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
    std::optional<ConversionReport> report;  // what did not convert, once written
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
            f.format = o.format ? *o.format : BatchOutputFormat(*o.to, in);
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

    QList<QByteArray> outputs() const {
        QList<QByteArray> all;
        for (const BatchFile& f : files_) all << f.output;
        return all;
    }

    // Converts every file; the --report list, when asked for, goes into `report`.
    int run(int jobs, ReportFile& report) {
        const int threads = std::max(1, std::min<int>(jobs, int(groups_.size())));
        std::vector<std::thread> workers;
        for (int t = 1; t < threads; ++t) workers.emplace_back([this] { work(); });
        work();
        for (std::thread& w : workers) w.join();
        if (bar_) std::fputs("\n", stderr);
        int failed = 0;
        for (const BatchFile& f : files_) failed += f.failed ? 1 : 0;
        if (report.wanted() && !report.write(reportTsv())) ++failed;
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
                QString messages;
                int code = kExitFailed;
                {
                    const CaptureErrors capture(&messages);
                    code = convert(f, written);
                }
                if (code == kExitOk) written = true;
                finish(i, std::move(messages), code != kExitOk);
            }
        }
    }

    int convert(BatchFile& f, bool alreadyWritten) {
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
            else
                return ConvertInto(o_, f.input, file, f.output, f.format, [&f](const ConversionReport& r) {
                    f.report = r;
                    return true;
                });
        }
        return kExitFailed;
    }

    // Every file's list in the order of the inputs, each line led by the file's name;
    // a file that failed has none.
    QString reportTsv() const {
        QString tsv = QStringLiteral("file\t") + ConversionReport().toTsv();
        for (const BatchFile& f : files_) {
            if (!f.report || f.failed) continue;
            const QString name = InputName(f.input).replace(u'\t', u' ');
            const QStringList lines = f.report->toTsv().split(u'\n', Qt::SkipEmptyParts);
            for (qsizetype i = 1; i < lines.size(); ++i) tsv += name + u'\t' + lines[i] + u'\n';
        }
        return tsv;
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
    if (o.format) {
        if (const QString refusal = RefusedOutputFormat(*o.to, *o.format, "--format"); !refusal.isEmpty()) {
            Error(refusal);
            return kExitUsage;
        }
    }
    Batch batch(o, dir);
    int code = kExitOk;
    if (RefuseReportPath(o, batch.outputs(), &code)) return code;
    QString why;
    if (!MakeFolders(o.outDir, &why)) {
        Error(DisplayName(o.outDir) + QStringLiteral(": cannot create the folder: ") + why);
        return kExitFailed;
    }
    ReportFile report;
    if (!report.open(o.reportPath)) return kExitFailed;
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1, int(std::thread::hardware_concurrency()));
    return batch.run(jobs, report);
}

}  // namespace

int RunConvert(const Options& o) { return o.outDir.isEmpty() ? ConvertOne(o) : RunBatch(o); }

}  // namespace varnel::cli
