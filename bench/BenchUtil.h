#pragma once
// Small helpers shared by the benchmark programs: timing, peak memory and the corpus.
#include <QDir>
#include <algorithm>
#include <vector>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/resource.h>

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

}  // namespace bench
