#pragma once
// Small helpers shared by the benchmark programs: timing, peak memory and the corpus.
#include <QDir>
#include <algorithm>
#include <vector>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

inline double PeakMemoryMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Median milliseconds of `runs` calls of f.
template <typename F>
double MedianMs(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// CPU seconds of this process so far (user and system).
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Best of `rounds` calls of f: CPU and wall seconds.
template <typename F>
void Best(int rounds, double* cpu, double* wall, F f) {
    *cpu = *wall = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const double c = CpuSeconds();
        f();
        *cpu = std::min(*cpu, CpuSeconds() - c);
        *wall = std::min(*wall, t.nsecsElapsed() / 1e9);
    }
}

// The Unicode Tibetan corpus (kangyur-*.txt), lines joined with CR LF.
inline QString Corpus() {
    QDir dir(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    QString all;
    for (const QString& f : dir.entryList({QStringLiteral("kangyur-*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        all += QString::fromUtf8(file.readAll()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }
    return all;
}

// The corpus repeated until it holds at least `units` UTF-16 code units.
inline QString CorpusOfSize(qsizetype units) {
    const QString c = Corpus();
    QString out;
    out.reserve(units + c.size());
    while (out.size() < units) out += c;
    out.truncate(units);
    return out;
}

// Runs varnel-convert under /usr/bin/time, so that the child's peak memory is its own
// (not a copy of the benchmark's): wall and CPU seconds, peak memory in MB.
inline bool RunProcess(const QStringList& args, double* wall, double* cpu, double* peakMB,
                       const char* exe = VARNEL_CONVERT_EXE) {
    const QString report = QDir::temp().filePath(QStringLiteral("varnel_bench_time_%1.txt").arg(getpid()));
    QList<QByteArray> store{"/usr/bin/time", "-f", "%e %U %S %M", "-o", report.toLocal8Bit(), exe};
    for (const QString& a : args) store << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    f.remove();
    const QList<QByteArray> v = lines.last().split(' ');
    if (v.size() < 4) return false;
    *wall = v[0].toDouble();
    *cpu = v[1].toDouble() + v[2].toDouble();
    *peakMB = v[3].toDouble() / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !lines.first().startsWith("Command exited");
}

// Best wall and CPU time of `runs` whole-process runs, and the largest peak memory;
// false when any run failed.
inline bool BestOfProcess(int runs, const QStringList& args, double* wall, double* cpu, double* peakMB) {
    *wall = *cpu = 1e9;
    *peakMB = 0;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        double w = 0, c = 0, m = 0;
        ok = RunProcess(args, &w, &c, &m) && ok;
        *wall = std::min(*wall, w);
        *cpu = std::min(*cpu, c);
        *peakMB = std::max(*peakMB, m);
    }
    return ok;
}

}  // namespace bench
