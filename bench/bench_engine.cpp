// Conversion engine benchmark. Prints:
//  - core mapping MB/s (UTF-16 in -> UTF-16 out, in-process, normalisation included)
//    per direction and mode, on the Kangyur samples repeated to 10 MB: the text route
//    that plain text -> text conversions stream through, and the document route
//    (StyledText through Convert, as the window and varnel-convert run it: runs,
//    formats, progress, the report);
//  - the whole varnel-convert process on a 10 MB UTF-16 text and on a 5 MB RTF
//    document: wall time and peak memory (ru_maxrss of the child), against the size of
//    the input.
// Usage: bench_engine [MB of text, default 10] [MB of RTF, default 5] [core]
#include <QCoreApplication>
#include "BenchUtil.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "engine/Convert.h"
#include "engine/TextRoute.h"
#include "text/Encodings.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

// CPU seconds of this process: the machine may be shared, and wall time then measures
// the neighbours as much as the code.
double CpuNow() {
    // Adds the seconds and nanoseconds into one double: 2 s and 500 000 000 ns give 2.5.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Joins every kangyur-*.txt in name order, silently skipping files that cannot be opened, so with
// no readable file the result is empty and main stops early.
QString Corpus() {
    const QDir dir(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    QString all;
    for (const QString& f : dir.entryList({QStringLiteral("kangyur-*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
    }
    // Breaks are normalised once over the whole joined text, here through StyledText rather than
    // the CR LF replacement of bench::Corpus.
    return StyledText::NormaliseBreaks(all);
}

// Whole copies of `unit`, then cut to exactly `units`: a 3-unit unit and 7 units give 9 units cut
// to 7. The reserve covers that last overshooting copy.
QString Repeat(const QString& unit, qsizetype units) {
    QString out;
    out.reserve(units + unit.size());
    while (out.size() < units) out += unit;
    out.truncate(units);
    return out;
}

// Best of three runs of f, in MB/s of UTF-16 input per CPU second.
template <typename F>
double MBps(qsizetype inputUnits, F f) {
    // 1e9 only seeds the minimum, so the first run always replaces it.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double a = CpuNow();
        f();
        best = std::min(best, CpuNow() - a);
    }
    // Each UTF-16 unit is 2 bytes: 5 000 000 units in a best 0.5 CPU s give 10 MB / 0.5 = 20 MB/s.
    return double(inputUnits) * 2 / 1e6 / best;
}

QString TextRoute(const QString& text, Encoding from, Encoding to) {
    QString out;
    // The route hands its output out in pieces through the callback, and these are appended here;
    // twice the input is reserved so most outputs need no regrowth.
    out.reserve(text.size() * 2);
    RunTextRoute(text, from, to, TextMode::Plain, [&](QStringView p) { out += p; });
    return out;
}

// The engine's conversion of a whole document, best of three, in MB/s of UTF-16 input.
double DocumentRoute(const StyledText& doc, Encoding from, Encoding to, int mode) {
    ConvertOptions o;
    o.source = from;
    o.target = to;
    // 0 is plain, 1 separate scripts, and any other value separate encodings.
    o.mode = mode == 0 ? ConversionMode::Plain : mode == 1 ? ConversionMode::SeparateScripts
                                                         : ConversionMode::SeparateEncodings;
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double a = CpuNow();
        const ConversionResult r = Convert(doc, o);
        best = std::min(best, CpuNow() - a);
        // A failed conversion reports 0 MB/s instead of a speed.
        if (!r.ok) return 0;
    }
    return double(doc.length()) * 2 / 1e6 / best;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray Utf16WithMark(const QString& s) {
    // FF FE is the UTF-16LE byte order mark, followed by the code units as they lie in memory.
    QByteArray b("\xFF\xFE", 2);
    b.append(reinterpret_cast<const char*>(s.constData()), s.size() * 2);
    return b;
}

void Process(const char* what, const QStringList& args, double inputMB) {
    double bestWall = 0, bestCpu = 0, peak = 0;
    // Wall and CPU are the best of three child runs, the peak the largest; FAILED is printed if
    // any one run failed.
    const bool ok = bench::BestOfProcess(3, args, &bestWall, &bestCpu, &peak);
    std::printf("  %-32s wall %6.3f s  cpu %6.3f s  peak %6.1f MB (%4.1fx input)%s\n", what, bestWall, bestCpu, peak,
                peak / inputMB, ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric argument reads as 0 through atof.
    const double textMB = argc > 1 ? std::atof(argv[1]) : 10;
    const double rtfMB = argc > 2 ? std::atof(argv[2]) : 5;
    const QString corpus = Corpus();
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "no corpus under %s\n", VARNEL_SHARED_DIR);
        return 1;
    }
    // Half the bytes in units, as each unit is 2 bytes: 10 MB gives 5 000 000 units.
    const QString unicode = Repeat(corpus, qsizetype(textMB * 1e6 / 2));
    const Encoding legacyEncodings[] = {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG};

    std::printf("Core mapping, %.1f MB of UTF-16 input (best of 3, MB per CPU second)\n", unicode.size() * 2 / 1e6);
    std::printf("  text route (what text -> text streams through), plain mode:\n");
    QString legacyBzd;
    // Its output is thrown away, so the first measured encoding does not pay for first-use costs.
    TextRoute(unicode, Encoding::Himalaya, Encoding::BZD);  // warm-up: resources, allocator
    for (Encoding e : legacyEncodings) {
        QString legacy;
        const double toLegacy = MBps(unicode.size(), [&] { legacy = TextRoute(unicode, Encoding::Himalaya, e); });
        // The legacy output need not be as long as its input, so it is repeated to the same unit
        // count, making both directions measure equal input. The BZD copy is kept for the document
        // route and the files below.
        const QString legacy10 = Repeat(legacy, unicode.size());
        const double toUnicode = MBps(legacy10.size(), [&] { TextRoute(legacy10, e, Encoding::Himalaya); });
        std::printf("    %-3s  Unicode -> legacy %7.1f MB/s   legacy -> Unicode %7.1f MB/s\n",
                    EncodingCode(e).toUtf8().constData(), toLegacy, toUnicode);
        if (e == Encoding::BZD) legacyBzd = legacy10;
    }

    if (argc > 3 && QByteArray(argv[3]).startsWith("profile")) {  // one route, for a profiler
        // An argument such as "profile-u2l-1" picks Himalaya -> BZD in mode 1; without "u2l" it
        // runs BZD -> Himalaya. The last character is the mode, and a non-digit reads as 0, plain.
        const int mode = QByteArray(argv[3]).right(1).toInt();
        const bool toLegacy = QByteArray(argv[3]).contains("u2l");
        const StyledText doc = toLegacy ? StyledText(unicode, CharFormat{kHimalayaFont, 24})
                                        : StyledText(legacyBzd, CharFormat{QStringLiteral("BZDBT"), 12});
        // Five runs with nothing printed, so a profiler sees this one route alone.
        for (int i = 0; i < 5; ++i)
            DocumentRoute(doc, toLegacy ? Encoding::Himalaya : Encoding::BZD, toLegacy ? Encoding::BZD : Encoding::Himalaya, mode);
        return 0;
    }
    std::printf("  document route (StyledText through Convert), BZD:\n");
    const char* modes[] = {"plain", "separate scripts", "separate encodings"};
    const StyledText uniDoc(unicode, CharFormat{kHimalayaFont, 24});
    const StyledText bzdDoc(legacyBzd, CharFormat{QStringLiteral("BZDBT"), 12});
    for (int mode = 0; mode < 3; ++mode) {
        const double toLegacy = DocumentRoute(uniDoc, Encoding::Himalaya, Encoding::BZD, mode);
        const double toUnicode = DocumentRoute(bzdDoc, Encoding::BZD, Encoding::Himalaya, mode);
        std::printf("    %-19s Unicode -> legacy %7.1f MB/s   legacy -> Unicode %7.1f MB/s\n", modes[mode], toLegacy,
                    toUnicode);
    }

    // "core" stops before the process runs and their temporary files.
    if (argc > 3 && QByteArray(argv[3]) == "core") return 0;
    QTemporaryDir tmp;
    const QString uniTxt = tmp.filePath("unicode.txt"), bzdTxt = tmp.filePath("bzd.txt");
    WriteFile(uniTxt, Utf16WithMark(unicode));
    WriteFile(bzdTxt, Utf16WithMark(legacyBzd));
    // Dividing by 1e6 and then by 1.048576 is dividing by 1048576, the same MB that RunProcess
    // uses for the peak (kilobytes / 1024), so the ratio compares like units.
    const double uniMB = QFileInfo(uniTxt).size() / 1e6 / 1.048576, bzdMB = QFileInfo(bzdTxt).size() / 1e6 / 1.048576;
    std::printf("\nWhole varnel-convert process (best of 3; peak memory vs input size)\n");
    std::printf("  %.1f MB UTF-16 text:\n", QFileInfo(uniTxt).size() / 1e6);
    const QString out = tmp.filePath("out.txt");
    // Every run writes the same output file, which the next run overwrites.
    Process("Himalaya -> BZD, UTF-16 out", {"--from", "Himalaya", "--to", "BZD", "--format", "utf16", uniTxt, out}, uniMB);
    Process("Himalaya -> BZD, GBK out", {"--from", "Himalaya", "--to", "BZD", "--format", "gbk", uniTxt, out}, uniMB);
    Process("Himalaya -> HG, UTF-16 out", {"--from", "Himalaya", "--to", "HG", "--format", "utf16", uniTxt, out}, uniMB);
    Process("BZD -> Himalaya, UTF-16 out", {"--from", "BZD", "--to", "Himalaya", "--format", "utf16", bzdTxt, out}, bzdMB);
    Process("BZD -> TY, UTF-16 out", {"--from", "BZD", "--to", "TY", "--format", "utf16", bzdTxt, out}, bzdMB);

    // A document of lines of Tibetan with a Latin page note in another font.
    auto rtfOf = [&](const QString& tibetan, const CharFormat& tf) {
        StyledText doc;
        const QStringList lines = tibetan.split(QStringLiteral("\r\n"));
        QByteArray rtf;
        // Lines are added in blocks of 200, each followed by a page note in Arial, and the whole
        // document is written again after each block. The loop ends at the first RTF at least
        // rtfMB in size, so the file comes out a little over it.
        for (int i = 0; rtf.size() < qsizetype(rtfMB * 1e6); ++i) {
            for (int k = 0; k < 200; ++k, ++i) {
                doc.append(lines[i % lines.size()], tf);
                doc.append(QStringLiteral(" (p. %1)\r\n").arg(i), CharFormat{QStringLiteral("Arial"), 10});
            }
            rtf = rtf::WriteRtf(doc);
        }
        return rtf;
    };
    const QString uniRtf = tmp.filePath("unicode.rtf"), bzdRtf = tmp.filePath("bzd.rtf");
    WriteFile(uniRtf, rtfOf(corpus, CharFormat{kHimalayaFont, 24}));
    // The BZD document is the corpus passed through the text route, so both RTF files hold the
    // same lines.
    WriteFile(bzdRtf, rtfOf(TextRoute(corpus, Encoding::Himalaya, Encoding::BZD), CharFormat{QStringLiteral("BZDBT"), 12}));
    // As for the text files, sizes in MB of 1048576 bytes, matching the peak figure.
    const double uniRtfMB = QFileInfo(uniRtf).size() / 1048576.0, bzdRtfMB = QFileInfo(bzdRtf).size() / 1048576.0;
    std::printf("  %.1f MB RTF (Himalaya) and %.1f MB RTF (BZD):\n", QFileInfo(uniRtf).size() / 1e6,
                QFileInfo(bzdRtf).size() / 1e6);
    const QString outRtf = tmp.filePath("out.rtf");
    const char* modeArgs[] = {"plain", "scripts", "encodings"};
    // Each mode runs three directions, each through BestOfProcess, which starts three processes.
    for (const char* m : modeArgs) {
        Process(qPrintable(QStringLiteral("Himalaya -> BZD, %1").arg(m)),
                {"--from", "Himalaya", "--to", "BZD", "--mode", m, uniRtf, outRtf}, uniRtfMB);
        Process(qPrintable(QStringLiteral("BZD -> Himalaya, %1").arg(m)),
                {"--from", "BZD", "--to", "Himalaya", "--mode", m, bzdRtf, outRtf}, bzdRtfMB);
        Process(qPrintable(QStringLiteral("BZD -> TY, %1").arg(m)),
                {"--from", "BZD", "--to", "TY", "--mode", m, bzdRtf, outRtf}, bzdRtfMB);
    }
    return 0;
}
