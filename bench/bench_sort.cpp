// Sorts 200 000 real lines (the corpus repeated) and prints the time and peak memory:
// the tables alone, the line sort alone, and the window's whole Sort (capture, sort,
// show in the editor as font-switched runs).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "session/Session.h"
#include "session/Steps.h"
#include "sort/TibetanSort.h"

using namespace varnel;

// Processor time of this process (user + system), in milliseconds: on a loaded
// machine it says more than the wall-clock time.
static double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

static long PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 200000;
    QDir corpus(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    QStringList lines;
    for (const QString& name : corpus.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(corpus.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
        l.removeAll(QString());
        lines << l;
    }
    if (lines.isEmpty()) {
        std::fprintf(stderr, "no corpus in %s\n", VARNEL_SHARED_DIR "/corpus");
        return 1;
    }
    const int distinct = int(lines.size());
    QString text;
    for (int i = 0; i < wanted; ++i) text += lines[i % lines.size()] + QStringLiteral("\r\n");
    lines.clear();
    const double mb = double(text.size()) * 2 / (1024.0 * 1024.0);
    std::printf("input: %d lines (%d distinct corpus lines repeated), %lld code units, %.1f MB UTF-16\n",
                wanted, distinct, (long long)text.size(), mb);
    std::printf("peak memory before sorting: %ld MB\n", PeakMb());

    QElapsedTimer t;
    // What one plain copy of the input costs on this machine: the sorted text is a
    // string of the same size, so this is the floor under the sort's time.
    {
        t.start();
        const double cpu = CpuMs();
        QString copy(text.size(), Qt::Uninitialized);
        std::copy(text.cbegin(), text.cend(), copy.begin());
        std::printf("one copy of the input: %.1f ms wall, %.1f ms processor\n", double(t.nsecsElapsed()) / 1e6,
                    CpuMs() - cpu);
    }
    t.start();
    const SortTables tables = SortTables::Load();
    const double tablesMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("tables (px %d units, dl): %.1f ms\n", tables.unitCount(), tablesMs);

    t.restart();
    double cpu = CpuMs();
    const QString sorted = SortTibetanLines(text, tables);
    const double sortMs = double(t.nsecsElapsed()) / 1e6;
    const double sortCpuMs = CpuMs() - cpu;
    const qsizetype split = sorted.indexOf(QStringLiteral("\r\n\r\n\r\n"));
    std::printf("line sort: %.1f ms wall, %.1f ms processor (%.1f MB/s), %lld ranked, %lld unranked lines; "
                "peak memory %ld MB\n",
                sortMs, sortCpuMs, mb / (sortMs / 1000.0), (long long)sorted.left(split).count(QStringLiteral("\r\n")),
                (long long)sorted.mid(split + 6).count(QStringLiteral("\r\n")), PeakMb());

    if (argc > 2 && QByteArray(argv[2]) == "--sort-only") return 0;
    Session s;
    s.editor().setText(text);
    text.clear();
    CaptureText(s, s.editor());
    t.restart();
    cpu = CpuMs();
    px(s);
    const double pxMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("window Sort (tables + sort + show in the editor): %.1f ms wall, %.1f ms processor; "
                "peak memory %ld MB\n", pxMs, CpuMs() - cpu, PeakMb());
    const bool same = s.doc.workText == sorted;

    // The editor part alone: showing the sorted text as font-switched runs.
    t.restart();
    cpu = CpuMs();
    ShowWorkText(s);
    std::printf("of which showing the sorted text in the editor: %.1f ms wall, %.1f ms processor\n",
                double(t.nsecsElapsed()) / 1e6, CpuMs() - cpu);
    return same ? 0 : 1;
}
