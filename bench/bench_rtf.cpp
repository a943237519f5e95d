// RTF reader and writer benchmark. Builds a mixed Tibetan/Chinese document from the
// corpus (Tibetan runs in one font, Chinese phrases in another, a colour change now and
// then), writes it as RTF of about 5 MB and reads it back. Prints MB/s of RTF both ways
// (best of three), for our own output (\uN? escapes) and for a document whose Chinese
// is written as code-page bytes (\'hh pairs) as word processors do; then reads 50 MB of
// tiny runs once (the worst case for memory). Peak memory after each part. Then RTF ->
// RTF conversions (Himalaya -> BZD) of a Word-shaped document (every paragraph with its
// own paragraph properties): through the plain reader and writer, and keeping the
// document's layout.
// Usage: bench_rtf [MB of RTF, default 5]
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "BenchUtil.h"
#include "engine/Convert.h"
#include "text/rtf/Rtf.h"
#include "text/rtf/RtfLayout.h"

using namespace varnel;

namespace {

template <typename F>
double BestSeconds(F&& f) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

StyledText MixedDocument(qsizetype rtfBytes) {
    const QString corpus = bench::Corpus();
    const QStringList lines = corpus.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString chinese[] = {QStringLiteral("中文藏文字典"), QStringLiteral("佛经"), QStringLiteral("第一章 总说"),
                               QStringLiteral("般若波罗蜜多")};
    CharFormat tib;
    tib.font = QStringLiteral("Microsoft Himalaya");
    tib.size = 24;
    tib.color = kNavy;
    CharFormat tibRed = tib;
    tibRed.color = 0xC00000;
    CharFormat song;
    song.font = QStringLiteral("宋体");
    song.size = 12;
    StyledText doc;
    qsizetype estimate = 0;  // about 8 bytes of RTF per Tibetan code unit
    for (int i = 0; estimate < rtfBytes; ++i) {
        const QString& line = lines[i % lines.size()];
        doc.append(line.left(line.size() / 2), i % 7 == 0 ? tibRed : tib);
        doc.append(chinese[i % 4], song);
        doc.append(line.mid(line.size() / 2) + QStringLiteral("\r\n"), tib);
        estimate += line.size() * 6 + 200;
    }
    return doc;
}

// The same document with its Chinese written as GBK bytes under \fcharset134.
QByteArray WithCodePageBytes(const QByteArray& rtf) {
    QByteArray out = rtf;
    out.replace("\\fcharset0 ", "\\fcharset134 ");
    const char* pairs[][2] = {{"\\u20013?", "\\'d6\\'d0"}, {"\\u25991?", "\\'ce\\'c4"}, {"\\u34255?", "\\'b2\\'d8"},
                              {"\\u23383?", "\\'d7\\'d6"}, {"\\u20856?", "\\'b5\\'e4"}, {"\\u20315?", "\\'b7\\'f0"}};
    for (auto& p : pairs) out.replace(p[0], p[1]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 5.0;
    const StyledText doc = MixedDocument(qsizetype(mb * 1e6));
    std::printf("document: %lld UTF-16 units in %lld runs\n", (long long)doc.length(),
                (long long)doc.runCount());

    QByteArray rtf;
    const double tw = BestSeconds([&] { rtf = rtf::WriteRtf(doc); });
    std::printf("write:              %7.2f MB of RTF  %7.1f ms  %7.1f MB/s\n", rtf.size() / 1e6, tw * 1e3,
                rtf.size() / 1e6 / tw);

    rtf::ReadResult r;
    const double tr = BestSeconds([&] { r = rtf::ReadRtf(rtf); });
    std::printf("read (\\uN? text):   %7.2f MB of RTF  %7.1f ms  %7.1f MB/s  %s\n", rtf.size() / 1e6, tr * 1e3,
                rtf.size() / 1e6 / tr, r.ok && r.text == doc ? "same runs" : "DIFFERENT");

    const QByteArray bytes = WithCodePageBytes(rtf);
    const double tb = BestSeconds([&] { r = rtf::ReadRtf(bytes); });
    std::printf("read (\\'hh pairs):  %7.2f MB of RTF  %7.1f ms  %7.1f MB/s  %s\n", bytes.size() / 1e6, tb * 1e3,
                bytes.size() / 1e6 / tb, r.ok && r.text.plainText() == doc.plainText() ? "same text" : "DIFFERENT");

    const QString asString = QString::fromLatin1(rtf);
    const double ts = BestSeconds([&] { r = rtf::ReadRtf(asString); });
    std::printf("read (QString):     %7.2f MB of RTF  %7.1f ms  %7.1f MB/s\n", rtf.size() / 1e6, ts * 1e3,
                rtf.size() / 1e6 / ts);
    std::printf("peak memory: %.1f MB\n", bench::PeakMemoryMB());

    // RTF -> RTF, Himalaya -> BZD, on the document with Word's paragraph properties.
    QByteArray word = bytes;
    word.replace("\\par\n", "\\par \\pard\\plain \\ltrpar\\qj \\fi-360\\li720\\ri0\\sa200\\sl276\\slmult1"
                               "\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin720\\itap0 \n");
    ConvertOptions options;
    options.source = Encoding::Himalaya;
    options.target = Encoding::BZD;
    QByteArray converted;
    const double tp = BestSeconds([&] {
        const rtf::ReadResult in = rtf::ReadRtf(word);
        converted = rtf::WriteRtf(Convert(in.text, options).text);
    });
    std::printf("RTF -> RTF (runs only):     %7.2f MB  %7.1f ms  %7.1f MB/s\n", word.size() / 1e6, tp * 1e3,
                word.size() / 1e6 / tp);
    const double tk = BestSeconds([&] {
        const rtf::ReadResult in = rtf::ReadRtfKeepingLayout(word);
        converted = rtf::WriteRtf(Convert(in.text, options).text, *in.layout);
    });
    std::printf("RTF -> RTF (keeping layout): %6.2f MB  %7.1f ms  %7.1f MB/s  %.2fx; %lld \\pard kept of %lld\n",
                word.size() / 1e6, tk * 1e3, word.size() / 1e6 / tk, tk / tp, (long long)converted.count("\\pard"),
                (long long)word.count("\\pard"));
    std::printf("peak memory: %.1f MB\n", bench::PeakMemoryMB());

    // The worst case for memory: 50 MB of tiny runs (a new format every few characters).
    const QByteArray para =
        "{\\f0\\fs48\\u3904?\\u3851?}{\\f1\\b \\'d6\\'d0 x}{\\*\\pict 0123456789abcdef}"
        "{\\cf1 Latin words here.}\\par\n";
    QByteArray dense = "{\\rtf1\\ansi{\\fonttbl{\\f0 Microsoft Himalaya;}{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                       "{\\colortbl;\\red0\\green0\\blue128;}";
    while (dense.size() < 50 * 1000 * 1000) dense += para;
    dense += '}';
    QElapsedTimer t;
    t.start();
    r = rtf::ReadRtf(dense);
    const double td = t.nsecsElapsed() / 1e9;
    std::printf("read (tiny runs):  %7.2f MB of RTF  %7.1f ms  %7.1f MB/s  %lld runs\n", dense.size() / 1e6, td * 1e3,
                dense.size() / 1e6 / td, (long long)r.text.runCount());
    std::printf("peak memory: %.1f MB\n", bench::PeakMemoryMB());
    return 0;
}
