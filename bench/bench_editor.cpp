// The window's editor on book-sized documents: the real main window (offscreen unless
// a display is given, e.g. DISPLAY=:61 QT_QPA_PLATFORM=xcb under Xvfb) opens a 5.8 MB
// UTF-16 Tibetan text, a 50 MB one (peak memory, in a child process of its own) and a
// 5 MB RTF written by our Sambhota conversion; converts the 5.8 MB text Himalaya ->
// BZD -> Sambhota -> Himalaya; grows and shrinks it; sorts 200 000 lines. Each figure
// is the median of the runs, from the command to the text painted, with the longest
// time the event loop did not turn during it.
// Usage: bench_editor [runs, default 3] [only ACTION]: ACTION one of open, convert, grow,
// rtf, sort, open50 measures that action alone (for profiling one of them).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "BenchUtil.h"
#include "session/Session.h"
#include "text/Encodings.h"
#include "ui/DocumentView.h"
#include "ui/MainWindow.h"

using varnel::Encoding;
using varnel::EncodingIndex;
using varnel::ui::MainWindow;

namespace {

struct Figure {
    double shownMs = 0;  // command to text painted
    double stallMs = 0;  // longest time the event loop did not turn
    double stillMs = 0;  // longest time the progress strip stood at one place while busy
};

// Runs `command`, waits until the window is no longer busy, paints the editor.
Figure Measure(MainWindow& w, const std::function<void()>& command) {
    QElapsedTimer clock;
    clock.start();
    double last = 0, stall = 0;
    double moved = -1, still = 0;
    int place = -1;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        stall = std::max(stall, now - last);
        last = now;
        const bool busy = w.session().busy;
        if (busy && moved < 0) moved = now, place = w.session().progress.pos;
        if (moved < 0) return;
        if (!busy || w.session().progress.pos != place) {
            still = std::max(still, now - moved);
            moved = busy ? now : -1;
            place = w.session().progress.pos;
        }
    });
    tick.start();
    command();
    while (w.session().busy) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    w.editor()->viewport()->repaint();
    QGuiApplication::sync();
    const double shown = clock.nsecsElapsed() / 1e6;
    stall = std::max(stall, shown - last);
    tick.stop();
    QCoreApplication::processEvents();
    return {shown, stall, still};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Print(const char* what, const std::vector<Figure>& runs, const char* extra = "") {
    if (runs.empty()) return;
    std::vector<double> shown, stall, still;
    for (const Figure& f : runs) {
        shown.push_back(f.shownMs);
        stall.push_back(f.stallMs);
        still.push_back(f.stillMs);
    }
    std::printf("  %-44s %8.0f ms   longest stall %7.0f ms   strip still %6.0f ms   peak %7.0f MB%s\n", what,
                Median(shown), Median(stall), Median(still), bench::PeakMemoryMB(), extra);
    std::fflush(stdout);
}

bool WriteUtf16(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("\xFF\xFE", 2);
    const qint64 bytes = text.size() * 2;
    return f.write(reinterpret_cast<const char*>(text.utf16()), bytes) == bytes;
}

// A text of the corpus's clauses, one a line: `lines` of them.
QString Lines(int lines) {
    const QString corpus = bench::Corpus();
    QStringList clauses;
    for (QStringView c : QStringView(corpus).split(u'།', Qt::SkipEmptyParts)) {
        const QString t = c.trimmed().toString().remove(u'\r').remove(u'\n');
        if (!t.isEmpty()) clauses << t;
    }
    QString out;
    for (int i = 0; i < lines; ++i) {
        out += clauses[i % clauses.size()].left(24);
        if (i >= clauses.size()) out += QString::number(i / clauses.size());  // not all equal
        out += QStringLiteral("\r\n");
    }
    return out;
}

// Our own Sambhota conversion of a UTF-8 text, written as RTF by varnel-convert, near
// `bytes` in size.
bool WriteSambhotaRtf(const QDir& dir, const QString& path, qint64 bytes) {
    const QString sample = dir.filePath(QStringLiteral("sample.txt"));
    auto convert = [&](qsizetype units) {
        QFile f(sample);
        if (!f.open(QIODevice::WriteOnly)) return qint64(-1);
        f.write(bench::CorpusOfSize(units).toUtf8());
        f.close();
        QFile::remove(path);
        double wall = 0, cpu = 0, peak = 0;
        if (!bench::RunProcess({"--from", "Himalaya", "--to", "Sambhota", sample, path}, &wall, &cpu, &peak))
            return qint64(-1);
        return QFileInfo(path).size();
    };
    const qsizetype probe = 200000;
    const qint64 probeSize = convert(probe);
    if (probeSize <= 0) return false;
    return convert(qsizetype(double(probe) * bytes / probeSize)) > 0;
}

void Open(MainWindow& w, const QString& path) {
    if (!w.openPath(path)) std::fprintf(stderr, "could not open %s\n", qPrintable(path));
}

void Convert(MainWindow& w, Encoding from, Encoding to) {
    w.session().choices.setSource(from);
    w.session().choices.setTarget(to);
    w.ConvertCommand();
}

// The child's part: opens one file, prints its time; the parent reads its peak memory.
int OpenOnly(const QString& path) {
    MainWindow w;
    w.show();
    const Figure f = Measure(w, [&] { Open(w, path); });
    std::printf("%.0f %.0f %d\n", f.shownMs, f.stallMs, w.box().length());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--open-only") return OpenOnly(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QByteArray only = argc > 3 && QByteArray(argv[2]) == "only" ? QByteArray(argv[3]) : QByteArray();
    auto doing = [&](const char* action) { return only.isEmpty() || only == action; };

    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString text58 = dir.filePath(QStringLiteral("book-5.8MB.txt"));
    const QString text50 = dir.filePath(QStringLiteral("volumes-50MB.txt"));
    const QString rtf5 = dir.filePath(QStringLiteral("sambhota-5MB.rtf"));
    const QString lines = dir.filePath(QStringLiteral("lines-200000.txt"));
    if (!WriteUtf16(text58, bench::CorpusOfSize(2900000)) || !WriteUtf16(text50, bench::CorpusOfSize(25000000)) ||
        !WriteSambhotaRtf(dir, rtf5, 5000000) || !WriteUtf16(lines, Lines(200000))) {
        std::fprintf(stderr, "cannot write the inputs (corpus under %s)\n", VARNEL_SHARED_DIR);
        return 1;
    }
    std::printf("the window's editor, %s, median of %d (peak: this process so far)\n",
                qPrintable(QGuiApplication::platformName()), runs);
    std::printf("  inputs: %.1f MB UTF-16 text, %.1f MB UTF-16 text, %.1f MB Sambhota RTF, %.1f MB of 200 000 lines\n",
                QFileInfo(text58).size() / 1e6, QFileInfo(text50).size() / 1e6, QFileInfo(rtf5).size() / 1e6,
                QFileInfo(lines).size() / 1e6);

    MainWindow w;
    w.informationBox = [](const QString&, const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    };
    w.show();
    QCoreApplication::processEvents();
    std::vector<Figure> open58, openRtf, toBzd, toSambhota, toHimalaya, grow, shrink, sort;
    bool kept = true;
    for (int i = 0; i < runs; ++i) {
        if (doing("open") || doing("convert")) {
            open58.push_back(Measure(w, [&] { Open(w, text58); }));
        }
        if (doing("convert")) {
            toBzd.push_back(Measure(w, [&] { Convert(w, Encoding::Himalaya, Encoding::BZD); }));
            toSambhota.push_back(Measure(w, [&] { Convert(w, Encoding::BZD, Encoding::Sambhota); }));
            toHimalaya.push_back(Measure(w, [&] { Convert(w, Encoding::Sambhota, Encoding::Himalaya); }));
        }
        if (!doing("grow")) goto rest;
        {

        // Grow and shrink from the middle of the document, with a selection there.
        Open(w, text58);
        varnel::DocumentBox& box = w.box();
        box.setSelection(box.length() / 2, 40);
        w.editor()->ensureCursorVisible();
        QCoreApplication::processEvents();
        const int selStart = box.selStart(), selLength = box.selLength();
        const QRect caret = w.editor()->cursorRect();
        // The selection stays, and the caret on screen within about a line of where it was.
        auto stayed = [&] {
            const QRect now = w.editor()->cursorRect();
            return box.selStart() == selStart && box.selLength() == selLength &&
                   w.editor()->viewport()->rect().contains(now) && std::abs(now.top() - caret.top()) <= now.height();
        };
        grow.push_back(Measure(w, [&] { w.growButton()->click(); }));
        kept = kept && stayed();
        shrink.push_back(Measure(w, [&] { w.shrinkButton()->click(); }));
        kept = kept && stayed();
        }
    rest:
        if (doing("rtf")) openRtf.push_back(Measure(w, [&] { Open(w, rtf5); }));
        if (doing("sort")) {
            Open(w, lines);
            sort.push_back(Measure(w, [&] { w.RunSidebarCommand(varnel::ui::Command::Sort); }));
        }
    }
    Print("open 5.8 MB UTF-16 text", open58);
    Print("convert Himalaya -> BZD", toBzd);
    Print("convert BZD -> Sambhota", toSambhota);
    Print("convert Sambhota -> Himalaya", toHimalaya);
    Print("grow (A+)", grow, kept ? "   (selection and view kept)" : "   (selection or view moved)");
    Print("shrink (A-)", shrink);
    Print("open 5 MB Sambhota RTF", openRtf);
    Print("sort 200 000 lines", sort);

    // The 50 MB text in a process of its own, so that its peak memory is its own.
    std::vector<Figure> open50;
    double childPeak = 0;
    for (int i = 0; i < runs && doing("open50"); ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-only"), text50});
        child.waitForFinished(-1);
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        if (v.size() < 2) {
            std::fprintf(stderr, "the 50 MB open failed\n");
            break;
        }
        open50.push_back({v[0].toDouble(), v[1].toDouble()});
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        childPeak = u.ru_maxrss / 1024.0;
    }
    if (!open50.empty()) {
        std::vector<double> shown, stall;
        for (const Figure& f : open50) shown.push_back(f.shownMs), stall.push_back(f.stallMs);
        std::printf("  %-44s %8.0f ms   longest stall %7.0f ms   peak %7.0f MB (%.1fx the file)\n",
                    "open 50 MB UTF-16 text (own process)", Median(shown), Median(stall), childPeak,
                    childPeak * 1048576.0 / double(QFileInfo(text50).size()));
    }
    return 0;
}
