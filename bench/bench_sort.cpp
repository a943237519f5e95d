// Sorts 200 000 real lines (the corpus repeated) and prints the time and peak memory:
// the tables alone, the line sort alone, and the window's whole Sort (capture, sort,
// show in the editor as font-switched runs).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "session/Session.h"
#include "sort/Px.h"
#include "sort/TibetanSort.h"

using namespace varnel;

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
    QString text;
    for (int i = 0; i < wanted; ++i) text += lines[i % lines.size()] + QStringLiteral("\r\n");
    lines.clear();
    const double mb = double(text.size()) * 2 / (1024.0 * 1024.0);
    std::printf("input: %d lines (%d distinct corpus lines repeated), %lld code units, %.1f MB UTF-16\n",
                wanted, int(corpus.entryList({QStringLiteral("*.txt")}).size()), (long long)text.size(), mb);
    std::printf("peak memory before sorting: %ld MB\n", PeakMb());

    QElapsedTimer t;
    t.start();
    const SortTables tables = SortTables::Load();
    const double tablesMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("tables (px %d units, dl): %.1f ms\n", tables.unitCount(), tablesMs);

    t.restart();
    const QString sorted = SortTibetanLines(text, tables);
    const double sortMs = double(t.nsecsElapsed()) / 1e6;
    const qsizetype split = sorted.indexOf(QStringLiteral("\r\n\r\n\r\n"));
    std::printf("line sort: %.1f ms (%.1f MB/s), %lld ranked, %lld unranked lines; peak memory %ld MB\n",
                sortMs, mb / (sortMs / 1000.0), (long long)sorted.left(split).count(QStringLiteral("\r\n")),
                (long long)sorted.mid(split + 6).count(QStringLiteral("\r\n")), PeakMb());

    Session s;
    s.editor().setText(text);
    text.clear();
    CaptureText(s, s.editor());
    t.restart();
    px(s);
    const double pxMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("window Sort (tables + sort + show in the editor): %.1f ms; peak memory %ld MB\n", pxMs, PeakMb());
    return s.workText == sorted ? 0 : 1;
}
