// Prints the time to load each table resource into a map (forward and reverse) and to
// build each RTF escape form for 1 MB of text.
#include <cstdio>

#include "BenchUtil.h"
#include "text/MappingTable.h"
#include "text/RtfEscapes.h"
#include "text/TableResource.h"

using namespace varnel;

int main() {
    std::printf("table load (median of 11 runs)\n");
    // Each table resource is loaded in both directions, and each direction is timed as the median
    // of 11 loads whose maps are thrown away.
    for (const char* name : {"BZD", "TY", "FZ", "HG", "KZ2HIMA", "HIMA-DEDRIS", "px"}) {
        const QString n = QString::fromLatin1(name);
        const double fwd = bench::MedianMs(11, [&] { LoadMappingTable(n, TableDirection::Forward); });
        const double rev = bench::MedianMs(11, [&] { LoadMappingTable(n, TableDirection::Reverse); });
        std::printf("  %-12s %6lld lines  forward %7.2f ms  reverse %7.2f ms\n", name,
                    static_cast<long long>(TableLines(n).size()), fwd, rev);
    }
    // 512 × 1024 UTF-16 code units at two bytes each make 1,048,576 bytes, which the next line
    // prints as 1.05 MB because it divides by 1e6.
    const QString text = bench::CorpusOfSize(512 * 1024);  // 1 MB of UTF-16
    const double mb = text.size() * 2 / 1e6;
    std::printf("escape forms for %.2f MB of text (median of 5 runs)\n", mb);
    const double fs = bench::MedianMs(5, [&] { FontSwitchedRtf(text); });
    const double ie = bench::MedianMs(5, [&] { InsertEscapedRtfText(text); });
    const double er = bench::MedianMs(5, [&] { EscapeRunRtf(text); });
    // The runs form is given a default CharFormat, so its time covers the splitting into runs, not
    // any chosen font.
    const double runs = bench::MedianMs(5, [&] { FontSwitchedRuns(text, CharFormat{}); });
    // Medians are in milliseconds, so throughput is mb / ms × 1000: for example, 1.05 MB in 2 ms
    // prints 524 MB/s.
    std::printf("  font-switched RTF %7.2f ms (%.0f MB/s)\n", fs, mb / fs * 1000);
    std::printf("  escaped RTF       %7.2f ms (%.0f MB/s)\n", ie, mb / ie * 1000);
    std::printf("  escape-run RTF    %7.2f ms (%.0f MB/s)\n", er, mb / er * 1000);
    std::printf("  font-switched runs %6.2f ms (%.0f MB/s)\n", runs, mb / runs * 1000);
    std::printf("peak memory %.1f MB\n", bench::PeakMemoryMB());
}
