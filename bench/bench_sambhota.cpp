// Speed of Unicode -> Sambhota and back. Prints:
//  - the core walk (plain text and runs in, runs out) in MB of UTF-16 Unicode text per
//    CPU second (the machine may be shared; wall time is printed too), both directions
//    measured against the same Unicode text. Unicode -> Sambhota writes one run per
//    few characters, so its time depends on how fast fresh memory is mapped: it is
//    printed once as a first conversion in a fresh process ("cold") and once with the
//    allocator keeping freed memory, so that later conversions reuse it ("warm");
//  - a document of 5 MB of Unicode text (UTF-8 size) through the engine's Convert, as
//    the window and varnel-convert run it, in its own process: wall and CPU time, peak
//    memory;
//  - the whole varnel-convert process on a 5 MB RTF document, both ways: wall and CPU
//    time and the child's peak memory against the input file's size.
// Never fails on a slow machine.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <malloc.h>
#include <time.h>

#include "BenchUtil.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "engine/Convert.h"
#include "engine/DedrisFromUnicode.h"
#include "engine/DedrisToUnicode.h"
#include "engine/Extension.h"
#include "text/Encodings.h"
#include "text/rtf/Rtf.h"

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

using bench::Best;
using bench::CpuSeconds;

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

// What first touching fresh memory costs on this machine, per 4 KB page: the cold
// figures below depend on it (a virtual machine may take far longer than a desktop).
double FreshPageMicroseconds() {
    constexpr size_t kBytes = size_t(16) << 20;
    void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return 0;
    QElapsedTimer t;
    t.start();
    for (size_t i = 0; i < kBytes; i += 4096) static_cast<volatile char*>(p)[i] = 1;
    const double us = t.nsecsElapsed() / 1e3 / double(kBytes / 4096);
    munmap(p, kBytes);
    return us;
}

void Core(const QString& corpus, bool warm) {
    const QString text = Document(corpus, 10'000'000);
    const qint64 bytes = text.size() * 2;  // UTF-16
    const StyledText rich(text, Himalaya());
    // A document just read is in memory; the text built here by repeated appends may
    // not be until it is first read (on a virtual machine, moved pages are mapped again
    // on first touch). Read it once, so the conversion is timed, not that.
    unsigned sum = 0;
    for (QChar c : text) sum += c.unicode();
    if (sum == 1) std::printf(" ");

    QElapsedTimer t;
    t.start();
    const DedrisTable from = LoadDedrisTable(DedrisDirection::FromUnicode);
    const DedrisTable to = LoadDedrisTable(DedrisDirection::ToUnicode);
    std::printf("tables: both Dedris directions built in %.1f ms\n", t.nsecsElapsed() / 1e6);

    const int rounds = warm ? 3 : 1;
    std::printf("core, %.1f MB of UTF-16 Unicode text, %s:\n", Mb(bytes),
                warm ? "warm (freed memory kept for reuse, best of 3)" : "cold (first conversion of a fresh process)");
    if (!warm) std::printf("  (fresh memory here: %.2f us per 4 KB page first touched)\n", FreshPageMicroseconds());
    double cpu = 0, wall = 0;
    StyledText sambhota;
    qint64 unmatched = 0;
    Best(rounds, &cpu, &wall, [&] {
        sambhota = StyledText();
        sambhota = UnicodeTextToDedris(from, text, rich, false, QStringLiteral("Ededris"), Himalaya(), &unmatched);
    });
    std::printf("  Unicode -> Sambhota          %6.1f MB/s (cpu %4.0f ms, wall %4.0f ms; %lld runs, %lld units without a row)\n",
                Mb(bytes) / cpu, cpu * 1e3, wall * 1e3, (long long)sambhota.runCount(), (long long)unmatched);
    Best(rounds, &cpu, &wall, [&] {
        sambhota = StyledText();
        sambhota = UnicodeTextToDedris(from, text, rich, true, QStringLiteral("Ededris"), Himalaya());
    });
    std::printf("  Unicode -> Sambhota, separate %5.1f MB/s (cpu %4.0f ms, wall %4.0f ms)\n", Mb(bytes) / cpu,
                cpu * 1e3, wall * 1e3);

    const QString ascii = sambhota.plainText();
    StyledText back;
    Best(rounds, &cpu, &wall, [&] {
        back = StyledText();
        back = DedrisTextToUnicode(to, ascii, sambhota, false, Himalaya());
    });
    std::printf("  Sambhota -> Unicode          %6.1f MB/s (cpu %4.0f ms, wall %4.0f ms; restored: %s)\n",
                Mb(bytes) / cpu, cpu * 1e3, wall * 1e3, back.plainText() == text ? "yes" : "NO");
    Best(rounds, &cpu, &wall, [&] {
        back = StyledText();
        back = DedrisTextToUnicode(to, ascii, sambhota, true, Himalaya());
    });
    std::printf("  Sambhota -> Unicode, separate %5.1f MB/s (cpu %4.0f ms, wall %4.0f ms)\n", Mb(bytes) / cpu,
                cpu * 1e3, wall * 1e3);

    const ExtensionTable ext = LoadExtensionTable();
    QString a, b;
    Best(rounds, &cpu, &wall, [&] { a = BasicTextToExtension(ext, text); });
    const double toExt = Mb(bytes) / cpu;
    Best(rounds, &cpu, &wall, [&] { b = ExtensionTextToBasic(ext, a); });
    std::printf("  extension A: to %.0f MB/s, back %.0f MB/s (restored: %s)\n", toExt, Mb(bytes) / cpu,
                b == text ? "yes" : "NO");
}

// A whole document through the engine, as Himalaya-Sambhota and then Sambhota-Himalaya
// run it: rich text in, rich text out, the report of what did not convert.
void Document5Mb(const QString& corpus) {
    const QString text = Document(corpus, 5'000'000);
    qint64 bytes = 0;
    for (QChar ch : text) bytes += ch.unicode() < 0x80 ? 1 : ch.unicode() < 0x800 ? 2 : 3;
    const long before = PeakKb();
    ConvertOptions options;
    options.source = Encoding::Himalaya;
    options.target = Encoding::Sambhota;

    QElapsedTimer t;
    t.start();
    double c = CpuSeconds();
    ConversionResult there = Convert(StyledText(text, Himalaya()), options);
    const double forward = t.nsecsElapsed() / 1e6, forwardCpu = (CpuSeconds() - c) * 1e3;
    const int runs = int(there.text.runCount());
    const qint64 left = there.report.units();
    std::swap(options.source, options.target);
    t.restart();
    c = CpuSeconds();
    const ConversionResult back = Convert(there.text, options);
    const double backward = t.nsecsElapsed() / 1e6, backwardCpu = (CpuSeconds() - c) * 1e3;
    const bool same = back.text.plainText() == text;
    const long peak = PeakKb();
    std::printf("document, %.1f MB of Unicode text as UTF-8 (%lld UTF-16 units), Convert Himalaya-Sambhota "
                "and Sambhota-Himalaya:\n", Mb(bytes), (long long)text.size());
    std::printf("  Unicode -> Sambhota %5.0f ms = %5.1f MB/s of UTF-8 text (cpu %4.0f ms, %d runs, %lld units "
                "left unconverted)\n", forward, Mb(bytes) / (forward / 1e3), forwardCpu, runs, (long long)left);
    std::printf("  Sambhota -> Unicode %5.0f ms = %5.1f MB/s of UTF-8 text (cpu %4.0f ms; restored: %s)\n", backward,
                Mb(bytes) / (backward / 1e3), backwardCpu, same ? "yes" : "NO");
    std::printf("  peak memory %.1f MB = %.1fx the UTF-8 text, %.1fx its UTF-16 form (%.1f MB before the document)\n",
                peak / 1024.0, peak * 1024.0 / double(bytes), peak * 1024.0 / double(text.size() * 2),
                before / 1024.0);
}

void Process(const char* what, const QStringList& args, const QString& input) {
    const double inputMB = QFileInfo(input).size() / 1048576.0;
    double bestWall = 0, bestCpu = 0, peak = 0;
    const bool ok = bench::BestOfProcess(3, args, &bestWall, &bestCpu, &peak);
    std::printf("  %-22s %5.1f MB in: wall %6.3f s (%5.1f MB/s)  cpu %6.3f s  peak %6.1f MB (%4.1fx input)%s\n", what,
                inputMB, bestWall, bestWall > 0 ? inputMB / bestWall : 0.0, bestCpu, peak, peak / inputMB,
                ok ? "" : "  FAILED");
}

// A 5 MB RTF of Kangyur lines in "Microsoft Himalaya", each with a Latin page note in
// Arial, through varnel-convert to Sambhota, and the result back.
void WholeProcess(const QString& corpus) {
    QTemporaryDir tmp;
    const QStringList lines = corpus.split(QStringLiteral("\r\n"));
    StyledText doc;
    QByteArray rtf;
    CharFormat arial;
    arial.font = QStringLiteral("Arial");
    arial.size = 10;
    for (int i = 0; rtf.size() < 5'000'000;) {
        for (int k = 0; k < 200; ++k, ++i) {
            doc.append(lines[i % lines.size()], Himalaya());
            doc.append(QStringLiteral(" (p. %1)\r\n").arg(i), arial);
        }
        rtf = rtf::WriteRtf(doc);
    }
    const QString uni = tmp.filePath(QStringLiteral("unicode.rtf"));
    const QString sam = tmp.filePath(QStringLiteral("sambhota.rtf"));
    const QString back = tmp.filePath(QStringLiteral("back.rtf"));
    QFile f(uni);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size()) return;
    f.close();
    std::printf("whole varnel-convert process (best of 3; peak memory against the input file):\n");
    Process("Himalaya -> Sambhota", {"--from", "Himalaya", "--to", "Sambhota", uni, sam}, uni);
    Process("Sambhota -> Himalaya", {"--from", "Sambhota", "--to", "Himalaya", sam, back}, sam);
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
    Isolated([&] { Core(corpus, false); });
    Isolated([&] {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        Core(corpus, true);
    });
    Isolated([&] { Document5Mb(corpus); });
    WholeProcess(corpus);
    return 0;
}
