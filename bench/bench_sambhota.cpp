// Speed of Unicode -> Sambhota and back: the core walk (text and runs in, runs out) and
// a whole 5 MB document through the route steps on a headless session. Prints MB/s,
// milliseconds and peak memory; never fails on a slow machine.
//
// Sizes are those of the Unicode text as UTF-8 (the corpus files' own size), so both
// directions are measured against the same document.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "engine/DedrisFromUnicode.h"
#include "engine/DedrisToUnicode.h"
#include "engine/Extension.h"
#include "engine/Sambhota.h"
#include "text/Encodings.h"

using namespace varnel;

namespace {

QString Corpus() {
    QString all;
    const QDir dir(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    for (const QString& name : dir.entryList({QStringLiteral("kangyur-*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
    }
    all.replace(u'\n', QStringLiteral("\r\n"));
    return all;
}

// The corpus repeated until its UTF-8 form reaches `bytes`.
QString Document(const QString& corpus, qint64 bytes) {
    const qint64 unit = corpus.toUtf8().size();
    QString out;
    qint64 have = 0;
    while (have < bytes) {
        out += corpus;
        have += unit;
    }
    return out;
}

double Mb(qint64 bytes) { return double(bytes) / 1e6; }

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

CharFormat Himalaya() {
    CharFormat f;
    f.font = kHimalayaFont;
    f.size = 24;
    return f;
}

void Core(const QString& corpus) {
    const QString text = Document(corpus, 20'000'000);
    const qint64 bytes = text.toUtf8().size();
    const StyledText rich(text, Himalaya());

    QElapsedTimer t;
    t.start();
    const DedrisTable from = LoadDedrisTable(DedrisDirection::FromUnicode);
    const DedrisTable to = LoadDedrisTable(DedrisDirection::ToUnicode);
    std::printf("tables: both Dedris directions built in %.1f ms\n", t.nsecsElapsed() / 1e6);

    const int rounds = 3;
    double best = 1e9;
    StyledText sambhota;
    qint64 unmatched = 0;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        sambhota = UnicodeTextToDedris(from, text, rich, false, QStringLiteral("Ededris"), Himalaya(), &unmatched);
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    std::printf("core Unicode -> Sambhota: %.1f MB in %.0f ms = %.0f MB/s (%lld runs, %lld units without a row)\n",
                Mb(bytes), best * 1e3, Mb(bytes) / best, (long long)sambhota.runs().size(), (long long)unmatched);

    const QString ascii = sambhota.plainText();
    best = 1e9;
    StyledText back;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        back = DedrisTextToUnicode(to, ascii, sambhota, false, Himalaya());
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    std::printf("core Sambhota -> Unicode: %.1f MB in %.0f ms = %.0f MB/s (restored: %s)\n", Mb(bytes),
                best * 1e3, Mb(bytes) / best, back.plainText() == text ? "yes" : "NO");
    best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        back = DedrisTextToUnicode(to, ascii, sambhota, true, Himalaya());
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    std::printf("core Sambhota -> Unicode, separating: %.0f ms = %.0f MB/s\n", best * 1e3, Mb(bytes) / best);

    const ExtensionTable ext = LoadExtensionTable();
    t.restart();
    const QString a = BasicTextToExtension(ext, text);
    const double e1 = t.nsecsElapsed() / 1e9;
    t.restart();
    const QString b = ExtensionTextToBasic(ext, a);
    const double e2 = t.nsecsElapsed() / 1e9;
    std::printf("extension A: to %.0f MB/s, back %.0f MB/s (restored: %s)\n", Mb(bytes) / e1, Mb(bytes) / e2,
                b == text ? "yes" : "NO");
}

// A whole document through the steps, as Himalaya-Sambhota then Sambhota-Himalaya run
// them: the editor's content and WorkText in, the editor's content out.
void Document5Mb(const QString& corpus) {
    const QString text = Document(corpus, 5'000'000);
    const qint64 bytes = text.toUtf8().size();
    const long before = PeakKb();
    Session s;
    s.editor().setContent(StyledText(text, Himalaya()));
    CaptureText(s, s.editor());

    QElapsedTimer t;
    t.start();
    ConvertUnicodeToSambhota(s, nullptr);
    const double forward = t.nsecsElapsed() / 1e6;
    const int runs = int(s.editor().content().runs().size());
    t.restart();
    CaptureText(s, s.editor());
    ConvertSambhotaToUnicode(s, nullptr);
    const double backward = t.nsecsElapsed() / 1e6;
    const bool same = s.editor().text() == text.chopped(2);  // one trailing break is dropped
    const long peak = PeakKb();
    std::printf("document %.1f MB (%lld UTF-16 units): Unicode -> Sambhota %.0f ms (%d runs), "
                "Sambhota -> Unicode %.0f ms, together %.0f ms (restored: %s)\n",
                Mb(bytes), (long long)text.size(), forward, runs, backward, forward + backward, same ? "yes" : "NO");
    std::printf("document peak memory: %.1f MB = %.1fx the input (%.1f MB before the document)\n", peak / 1024.0,
                peak * 1024.0 / double(bytes), before / 1024.0);
}

// Runs `f` in a child process, so that its peak memory is its own.
template <typename F>
void Isolated(F f) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        f();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main() {
    const QString corpus = Corpus();
    if (corpus.isEmpty()) {
        std::printf("no corpus under %s\n", VARNEL_SHARED_DIR);
        return 0;
    }
    Isolated([&] { Document5Mb(corpus); });
    Isolated([&] { Core(corpus); });
    return 0;
}
