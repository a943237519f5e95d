// Speed of the font families used outside China (TMW, TM, Sambhota 1.0, LTibetan,
// TCRC), of Sambhota for comparison, and of Extended Wylie: the engine's steps on the
// Kangyur corpus repeated to about 8 MB of UTF-16 Unicode text, in MB of that Unicode
// text per CPU second (the machine may be shared; wall time is printed too), best of
// three, each direction. Never fails on a slow machine.
#include <cstdio>

#include "BenchUtil.h"
#include "engine/Convert.h"
#include "engine/EwtsConvert.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

using namespace varnel;

int main() {
    const QString text = NormaliseForLookup(bench::CorpusOfSize(4'000'000));
    if (text.isEmpty()) {
        std::printf("no corpus under %s\n", VARNEL_SHARED_DIR);
        return 0;
    }
    const double mb = double(text.size()) * 2 / 1e6;
    const CharFormat himalaya{kHimalayaFont, 24};
    const StyledText unicode(text, himalaya);
    std::printf("%.1f MB of UTF-16 Unicode text (%lld units), MB/s of it per CPU second, best of 3:\n", mb,
                (long long)text.size());
    std::printf("  %-10s %22s %22s  %s\n", "", "Unicode -> X", "X -> Unicode", "");
    for (Encoding e : {Encoding::Sambhota, Encoding::TMW, Encoding::TM, Encoding::Sambhota1, Encoding::LTibetan,
                       Encoding::TCRC, Encoding::EWTS}) {
        double cpuTo = 0, wallTo = 0, cpuBack = 0, wallBack = 0;
        StyledText there, back;
        if (e == Encoding::EWTS) {
            bench::Best(3, &cpuTo, &wallTo, [&] {
                there = ConvertUnicodeToEwts(unicode, ConversionMode::Plain, himalaya, nullptr, nullptr);
            });
            bench::Best(3, &cpuBack, &wallBack, [&] {
                back = ConvertEwtsToUnicode(there, ConversionMode::Plain, QString(), himalaya, nullptr, nullptr);
            });
        } else {
            bench::Best(3, &cpuTo, &wallTo, [&] {
                there = ConvertUnicodeToFamily(unicode, e, ConversionMode::Plain, DedrisVariant::Ededris, himalaya,
                                               nullptr, nullptr);
            });
            bench::Best(3, &cpuBack, &wallBack, [&] {
                back = ConvertFamilyToUnicode(there, e, ConversionMode::Plain, himalaya, nullptr, nullptr);
            });
        }
        std::printf("  %-10s %7.1f MB/s (wall %4.0f ms) %7.1f MB/s (wall %4.0f ms)  %lld runs; restored: %s\n",
                    EncodingCode(e).toUtf8().constData(), mb / cpuTo, wallTo * 1e3, mb / cpuBack, wallBack * 1e3,
                    (long long)there.runCount(), back.plainText() == text ? "yes" : "not whole (OM spelled the other way)");
    }
    // A document mixing the families, read through each font's own table.
    StyledText mixed;
    for (Encoding e : {Encoding::TMW, Encoding::TM, Encoding::Sambhota1, Encoding::LTibetan, Encoding::TCRC})
        mixed.append(ConvertUnicodeToFamily(StyledText(text.left(text.size() / 5), himalaya), e, ConversionMode::Plain,
                                            DedrisVariant::Ededris, himalaya, nullptr, nullptr));
    double cpu = 0, wall = 0;
    bench::Best(3, &cpu, &wall, [&] {
        ConvertFamilyToUnicode(mixed, Encoding::TMW, ConversionMode::SeparateEncodings, himalaya, nullptr, nullptr);
    });
    std::printf("  five families in one document, separate encodings -> Unicode: %.1f MB/s (wall %.0f ms)\n", mb / cpu,
                wall * 1e3);
    return 0;
}
