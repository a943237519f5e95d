// The whole varnel-convert process, as a user runs it: CPU time (user + system, as
// the kernel accounts it for the child alone) and peak memory of a one-line file, of
// about 10 MB of Unicode Tibetan text converted to BZD and back (UTF-16 and UTF-8
// input), of a 5 MB RTF, and the files per second of a batch (--out-dir) of 1,000
// small files and of 100 large ones with -j 1 and -j 2; then the quick path of
// varnel-convert (the front that converts plain text without Qt) beside
// varnel-convert-full on the same files. Medians of several runs.
// Usage: bench_process [runs, default 7]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>

#include "BenchUtil.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"

namespace {

struct Usage {
    double cpuMs = 0;   // user + system
    double wallMs = 0;
    double peakMB = 0;  // filled by Median
    bool ok = false;
};

// Runs varnel-convert (or `exe`) with `args` and takes the child's own accounting from
// wait4.
Usage RunChild(const QStringList& args, const char* exe = VARNEL_CONVERT_EXE) {
    QList<QByteArray> store{exe};
    for (const QString& a : args) store << QFile::encodeName(a);
    std::vector<char*> argv;
    for (QByteArray& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    Usage u;
    if (wait4(pid, &status, 0, &ru) != pid) return u;
    u.wallMs = timer.nsecsElapsed() / 1e6;
    u.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return u;
}

// Medians of `runs` runs. The peak memory comes from one more run under
// /usr/bin/time: a child forked from this program would count this program's pages
// among its own.
Usage Median(int runs, const QStringList& args, bool peak = true, const char* exe = VARNEL_CONVERT_EXE) {
    std::vector<double> cpu, wall;
    Usage m;
    m.ok = true;
    for (int i = 0; i < runs; ++i) {
        const Usage u = RunChild(args, exe);
        cpu.push_back(u.cpuMs);
        wall.push_back(u.wallMs);
        m.ok = m.ok && u.ok;
    }
    double w = 0, c = 0;
    if (peak) m.ok = bench::RunProcess(args, &w, &c, &m.peakMB, exe) && m.ok;
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    m.cpuMs = cpu[cpu.size() / 2];
    m.wallMs = wall[wall.size() / 2];
    return m;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray Utf16(const QString& s) {
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

void Print(const char* what, const Usage& u, double inputMB) {
    std::printf("  %-42s cpu %8.1f ms  wall %8.1f ms  peak %6.1f MB", what, u.cpuMs, u.wallMs, u.peakMB);
    if (inputMB > 0) std::printf("  (%5.2f MB in, %6.1f MB/s of CPU)", inputMB, inputMB / (u.cpuMs / 1e3));
    std::printf("%s\n", u.ok ? "" : "  FAILED");
    std::fflush(stdout);
}

// A batch of `files` copies of `bytes`: files per second and MB per second of wall
// time with -j 1 and -j 2.
void Batch(const QTemporaryDir& dir, const char* what, int files, const QByteArray& bytes, int runs) {
    const QString in = dir.filePath(QStringLiteral("batch-%1").arg(files));
    QDir().mkpath(in);
    QStringList inputs;
    for (int i = 0; i < files; ++i) {
        const QString p = in + QStringLiteral("/f%1.txt").arg(i);
        Write(p, bytes);
        inputs << p;
    }
    const double mb = double(bytes.size()) * files / 1e6;
    for (const char* jobs : {"1", "2"}) {
        std::vector<double> wall, cpu;
        bool ok = true;
        for (int r = 0; r < runs; ++r) {
            const QString out = dir.filePath(QStringLiteral("out-%1-%2-%3").arg(files).arg(QLatin1String(jobs)).arg(r));
            const Usage u = RunChild(QStringList{"--from", "Himalaya", "--to", "BZD", "-j", QLatin1String(jobs),
                                                 "--out-dir", out} + inputs);
            wall.push_back(u.wallMs);
            cpu.push_back(u.cpuMs);
            ok = ok && u.ok;
            QDir(out).removeRecursively();
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        const double w = wall[wall.size() / 2] / 1e3;
        std::printf("  %-20s -j %s  wall %7.2f s  cpu %7.2f s  %8.0f files/s  %6.1f MB/s%s\n", what, jobs, w,
                    cpu[cpu.size() / 2] / 1e3, files / w, mb / w, ok ? "" : "  FAILED");
        std::fflush(stdout);
    }
    QDir(in).removeRecursively();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString corpus = bench::Corpus();
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "no corpus under %s\n", VARNEL_SHARED_DIR);
        return 1;
    }
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };

    // About 10 MB of text: the corpus repeated (7.8 MB as UTF-16).
    const QString text = bench::CorpusOfSize(3880000);
    Write(path("tiny.txt"), QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།\r\n").toUtf8());
    Write(path("him16.txt"), Utf16(text));
    Write(path("him8.txt"), text.toUtf8());
    const Usage toBzd = RunChild({"--from", "Himalaya", "--to", "BZD", "--format", "utf16", path("him16.txt"),
                                  path("bzd16.txt")});
    RunChild({"--from", "Himalaya", "--to", "BZD", "--format", "utf8", path("him16.txt"), path("bzd8.txt")});
    // A 5 MB RTF in Microsoft Himalaya.
    const QByteArray rtf = varnel::rtf::WriteRtf(
        varnel::StyledText(bench::CorpusOfSize(730000), varnel::CharFormat{QStringLiteral("Microsoft Himalaya"), 24}));
    Write(path("him.rtf"), rtf);
    if (!toBzd.ok) {
        std::fprintf(stderr, "varnel-convert failed\n");
        return 1;
    }
    auto mbOf = [&](const char* name) { return QFileInfo(path(name)).size() / 1e6; };

    std::printf("whole process, median of %d runs (CPU = user + system of the child)\n", runs);
    Print("--help (start-up alone)", Median(runs, {"--help"}, false), 0);
    Print("one line Himalaya -> BZD", Median(runs, {"--from", "Himalaya", "--to", "BZD", path("tiny.txt"), path("o.txt")}),
          0);
    Print("one line BZD -> Himalaya", Median(runs, {"--from", "BZD", "--to", "Himalaya", path("o.txt"), path("o2.txt")}),
          0);
    struct TextCase {
        const char *what, *from, *to, *format, *input;
    };
    const TextCase texts[] = {
        {"Himalaya -> BZD, UTF-16 text", "Himalaya", "BZD", "utf16", "him16.txt"},
        {"BZD -> Himalaya, UTF-16 text", "BZD", "Himalaya", "utf16", "bzd16.txt"},
        {"Himalaya -> BZD, UTF-8 text", "Himalaya", "BZD", "utf8", "him8.txt"},
        {"BZD -> Himalaya, UTF-8 text", "BZD", "Himalaya", "utf8", "bzd8.txt"},
    };
    for (const TextCase& c : texts)
        Print(c.what, Median(runs, {"--from", c.from, "--to", c.to, "--format", c.format, path(c.input), path("o.txt")}),
              mbOf(c.input));
    Print("Himalaya -> BZD, 5 MB RTF",
          Median(std::min(runs, 3), {"--from", "Himalaya", "--to", "BZD", path("him.rtf"), path("o.rtf")}),
          mbOf("him.rtf"));
    // Peak memory of text -> text does not grow with the input: a text four times larger.
    QFile big(path("him8x4.txt"));
    if (big.open(QIODevice::WriteOnly))
        for (int i = 0; i < 4; ++i) big.write(text.toUtf8());
    big.close();
    Print("Himalaya -> BZD, 4x the UTF-8 text",
          Median(std::min(runs, 3), {"--from", "Himalaya", "--to", "BZD", path("him8x4.txt"), path("o.txt")}),
          mbOf("him8x4.txt"));
    QFile::remove(path("him8x4.txt"));

    // The quick path against the full program on the same files. The front notes each
    // path it takes in the trace file, so a case that went to the full program shows.
    const QString trace = path("trace");
    qputenv("VARNEL_QUICK_TRACE", QFile::encodeName(trace));
    std::printf("quick path (varnel-convert) against varnel-convert-full, median of %d runs\n", runs);
    const TextCase quick[] = {
        {"one line Himalaya -> BZD", "Himalaya", "BZD", "utf8", "tiny.txt"},
        {"one line BZD -> Himalaya", "BZD", "Himalaya", "utf8", "tiny-bzd.txt"},
        {"Himalaya -> BZD, UTF-16 text", "Himalaya", "BZD", "utf16", "him16.txt"},
        {"BZD -> Himalaya, UTF-16 text", "BZD", "Himalaya", "utf16", "bzd16.txt"},
        {"Himalaya -> BZD, UTF-8 text", "Himalaya", "BZD", "utf8", "him8.txt"},
        {"BZD -> Himalaya, UTF-8 text", "BZD", "Himalaya", "utf8", "bzd8.txt"},
    };
    RunChild({"--from", "Himalaya", "--to", "BZD", path("tiny.txt"), path("tiny-bzd.txt")});
    for (const TextCase& c : quick) {
        const QStringList args{"--from", c.from, "--to", c.to, "--format", c.format, path(c.input), path("o.txt")};
        QFile::remove(trace);
        const Usage q = Median(runs, args);
        QFile t(trace);
        const QByteArray paths = t.open(QIODevice::ReadOnly) ? t.readAll() : QByteArray();
        const bool allQuick = paths.count("quick\n") == paths.count('\n') && !paths.isEmpty();
        Print((std::string(c.what) + (allQuick ? " [quick]" : " [FULL]")).c_str(), q, mbOf(c.input));
        Print("  varnel-convert-full", Median(runs, args, true, VARNEL_CONVERT_FULL_EXE), mbOf(c.input));
    }
    qunsetenv("VARNEL_QUICK_TRACE");

    std::printf("batch --out-dir, Himalaya -> BZD, median of %d runs\n", std::min(runs, 3));
    Batch(dir, "1000 small files", 1000, bench::CorpusOfSize(1000).toUtf8(), std::min(runs, 3));
    Batch(dir, "100 large files", 100, bench::CorpusOfSize(250000).toUtf8(), std::min(runs, 3));
    return 0;
}
