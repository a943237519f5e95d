// Large inputs through the whole varnel-convert process: a text of the Kangyur samples
// repeated to N MB (default 300) is converted to BZD text and to a Sambhota RTF, and
// --detect reads it. Prints wall time, CPU time and the child's peak memory.
// Usage: bench_large [MB, default 300]
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "BenchUtil.h"

namespace {

// Writes whole copies of the corpus (UTF-8, or UTF-16 little-endian with its mark) until
// the file holds about `bytes`, without holding the file in memory.
bool WriteLargeText(const QString& path, qint64 bytes, bool utf16) {
    const QString corpus = bench::Corpus();
    QByteArray unit;
    if (utf16) unit = QByteArray(reinterpret_cast<const char*>(corpus.utf16()), corpus.size() * 2);
    else unit = corpus.toUtf8();
    if (unit.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (utf16) f.write("\xFF\xFE", 2);
    while (f.size() + unit.size() <= bytes)
        if (f.write(unit) != unit.size()) return false;
    return true;
}

void Run(const char* what, const QStringList& args, const QString& input) {
    double wall = 0, cpu = 0, peak = 0;
    const bool ok = bench::RunProcess(args, &wall, &cpu, &peak);
    const double inputMB = QFileInfo(input).size() / 1e6;
    std::printf("  %-36s wall %7.2f s  cpu %7.2f s  peak %8.1f MB (%5.2fx input)%s\n", what, wall, cpu, peak,
                peak / inputMB, ok ? "" : "  FAILED");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double mb = argc > 1 ? std::atof(argv[1]) : 300;
    QTemporaryDir dir;
    const QString utf8 = dir.filePath(QStringLiteral("large-utf8.txt"));
    const QString utf16 = dir.filePath(QStringLiteral("large-utf16.txt"));
    if (!WriteLargeText(utf8, qint64(mb * 1e6), false) || !WriteLargeText(utf16, qint64(mb * 1e6), true)) {
        std::fprintf(stderr, "cannot write the input (corpus under %s)\n", VARNEL_SHARED_DIR);
        return 1;
    }
    const QString outTxt = dir.filePath(QStringLiteral("out.txt"));
    const QString outRtf = dir.filePath(QStringLiteral("out.rtf"));
    std::printf("varnel-convert on %.0f MB of Unicode Tibetan text (one run each)\n", QFileInfo(utf8).size() / 1e6);
    Run("UTF-8 -> BZD text (UTF-8)", {"--from", "Himalaya", "--to", "BZD", utf8, outTxt}, utf8);
    QFile::remove(outTxt);
    Run("UTF-8 -> BZD text (GBK)", {"--from", "Himalaya", "--to", "BZD", "--format", "gbk", utf8, outTxt}, utf8);
    QFile::remove(outTxt);
    Run("UTF-16 -> BZD text (UTF-16)", {"--from", "Himalaya", "--to", "BZD", "--format", "utf16", utf16, outTxt},
        utf16);
    QFile::remove(outTxt);
    Run("UTF-8 -> Sambhota RTF", {"--from", "Himalaya", "--to", "Sambhota", utf8, outRtf}, utf8);
    QFile::remove(outRtf);
    Run("--detect", {"--detect", utf8}, utf8);
    return 0;
}
