// Building the editor's document from a text (the part of a whole-document command
// that runs on a worker before the result is shown): CPU ms of this thread, median of
// 3, for a Sambhota text of a book's size (a run every few characters) and for 200 000
// short lines in font-switched runs (what Sort shows); each with every format in the
// document and as the box builds it, with the formats deferred.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BenchUtil.h"
#include "engine/Convert.h"
#include "text/RtfEscapes.h"
#include "text/qt/RichTextBox.h"

using namespace varnel;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

namespace {
void Measure(const char* what, const StyledText& text) {
    std::vector<double> build, layouts;  // the full build; the box's own (deferred formats)
    for (int i = 0; i < 3; ++i) {
        const double t0 = ThreadCpuMs();
        auto doc = RichTextBox::BuildDocument(text, CharFormat{});
        build.push_back(ThreadCpuMs() - t0);
    }
    std::sort(build.begin(), build.end());
    RichTextBox box;
    for (int i = 0; i < 3; ++i) {
        const double t0 = ThreadCpuMs();
        auto prepared = box.prepareContent(text);
        layouts.push_back(ThreadCpuMs() - t0);
    }
    std::sort(layouts.begin(), layouts.end());
    // For a view: with a layout object for every paragraph, in wall time.
    RichTextBox forView;
    forView.bindView([] { return QTextCursor(); }, [](const QTextCursor&) {}, [](QTextDocument*, bool) {});
    std::vector<double> wall;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        auto prepared = forView.prepareContent(text);
        wall.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(wall.begin(), wall.end());
    std::printf("  %-30s %8lld runs: full %5.0f ms CPU; deferred formats %5.0f ms CPU, for a view %5.0f ms\n", what,
                (long long)text.runCount(), build[1], layouts[1], wall[1]);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    StyledText himalaya(bench::CorpusOfSize(2900000), CharFormat{QStringLiteral("Microsoft Himalaya"), 16});
    ConvertOptions o;
    o.source = Encoding::Himalaya;
    o.target = Encoding::Sambhota;
    Measure("Sambhota text, 2.9 M units", Convert(himalaya, o).text);
    QString lines;
    const QString corpus = bench::Corpus();
    for (int i = 0; i < 200000; ++i) {
        lines += QStringView(corpus).mid((i * 37) % (corpus.size() - 30), 24).toString().remove(u'\r').remove(u'\n');
        lines += QString::number(i) + QStringLiteral("\r\n");
    }
    Measure("font-switched lines", FontSwitchedRuns(lines, CharFormat{}));
    return 0;
}
