// Speed of Unicode -> EWTS and EWTS -> Unicode, and of the same through ACIP, on the
// Kangyur corpus: the corpus once
// (each call spells every distinct syllable afresh) and repeated to about 10 MB of
// UTF-16 text. Prints MB/s of input per CPU second (the machine may be shared; wall
// time too), the best of 3 runs, and whether the text came back. Never fails on a
// slow machine.
#include <cstdio>

#include "BenchUtil.h"
#include "engine/Acip.h"
#include "engine/Ewts.h"
#include "text/TibetanNormalise.h"

using namespace varnel;

namespace {

using bench::Best;

void Measure(const char* what, const QString& unicode) {
    const double uniMB = double(unicode.size()) * 2 / 1e6;
    std::printf("%s: %.1f MB of UTF-16 Unicode text (%lld units)\n", what, uniMB, (long long)unicode.size());
    double cpu = 0, wall = 0;
    QString ewts;
    Best(3, &cpu, &wall, [&] { ewts = UnicodeToEwts(unicode); });
    const double ewtsMB = double(ewts.size()) * 2 / 1e6;
    std::printf("  Unicode -> EWTS %7.1f MB/s of Unicode input (cpu %5.0f ms, wall %5.0f ms; EWTS %.1f MB UTF-16)\n",
                uniMB / cpu, cpu * 1e3, wall * 1e3, ewtsMB);
    EwtsDecoded back;
    Best(3, &cpu, &wall, [&] { back = EwtsToUnicode(ewts); });
    const bool same = NormaliseTibetan(back.text) == NormaliseTibetan(unicode);
    std::printf("  EWTS -> Unicode %7.1f MB/s of EWTS input    (cpu %5.0f ms, wall %5.0f ms; restored: %s, %zu unread)\n",
                ewtsMB / cpu, cpu * 1e3, wall * 1e3, same ? "yes" : "NO", back.unread.size());

    AcipEncoded acip;
    Best(3, &cpu, &wall, [&] { acip = UnicodeToAcip(unicode); });
    const double acipMB = double(acip.text.size()) * 2 / 1e6;
    std::printf("  Unicode -> ACIP %7.1f MB/s of Unicode input (cpu %5.0f ms, wall %5.0f ms; ACIP %.1f MB UTF-16, %zu kept)\n",
                uniMB / cpu, cpu * 1e3, wall * 1e3, acipMB, acip.kept.size());
    EwtsDecoded fromAcip;
    Best(3, &cpu, &wall, [&] { fromAcip = AcipToUnicode(acip.text); });
    const bool acipSame = NormaliseTibetan(fromAcip.text) == NormaliseTibetan(unicode);
    std::printf("  ACIP -> Unicode %7.1f MB/s of ACIP input    (cpu %5.0f ms, wall %5.0f ms; restored: %s, %zu unread)\n",
                acipMB / cpu, cpu * 1e3, wall * 1e3, acipSame ? "yes" : "NO", fromAcip.unread.size());
}

}  // namespace

int main() {
    const QString corpus = bench::Corpus();
    if (corpus.isEmpty()) {
        std::printf("no corpus under %s\n", VARNEL_SHARED_DIR);
        return 0;
    }
    Measure("corpus once", corpus);
    Measure("corpus repeated", bench::CorpusOfSize(5'000'000));
    std::printf("peak memory %.1f MB\n", bench::PeakMemoryMB());
    return 0;
}
