// Word and OpenDocument files converted into their own format (Himalaya -> BZD): a
// one-page document and a 300-page one, in the process and as whole runs of
// varnel-convert, and a batch of 1,000 one-page files with -j 1 and -j 2.
//   bench_office [RUNS]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchUtil.h"
#include "documents/OfficeFile.h"
#include "office/Package.h"

namespace {

// Returns an empty array when the file cannot be opened. For the two document formats, main treats
// an empty one-page document as a failure and stops.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if the file opens and every byte of the array is written.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Turns &, < and > into entities so that a corpus line can sit inside XML element text. It works
// on the UTF-8 bytes from toStdString, and every byte of a multibyte Tibetan sequence is 0x80 or
// above, so none of them matches these ASCII characters.
std::string Escape(const QString& s) {
    std::string out;
    for (const char c : s.toStdString()) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// The one-page document with the corpus's lines added as paragraphs of the main text
// until it holds about `units` characters (about 3,000 a page).
QByteArray Grown(const QByteArray& onePage, bool docx, qsizetype units) {
    // Any failure along the way (opening the package, reading the part, finding the insertion
    // point or writing back) returns an empty array, which main reports as a failure.
    varnel::office::Package p;
    std::string error;
    if (!p.open(std::string(onePage.constData(), size_t(onePage.size())), &error)) return {};
    const std::string part = docx ? "word/document.xml" : "content.xml";
    std::string xml;
    if (!p.read(part, &xml, &error)) return {};
    const QString text = bench::CorpusOfSize(units);
    std::string add;
    // Each CRLF-separated line of the corpus becomes one paragraph, in the Himalaya font for DOCX
    // and in the P2/T2 styles for ODT. SkipEmptyParts drops blank lines, so no paragraph is empty.
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (docx)
            add += "<w:p><w:pPr><w:jc w:val=\"both\"/><w:ind w:start=\"360\"/></w:pPr><w:r><w:rPr><w:rFonts "
                   "w:ascii=\"Microsoft Himalaya\" w:hAnsi=\"Microsoft Himalaya\" w:cs=\"Microsoft Himalaya\"/>"
                   "<w:szCs w:val=\"32\"/></w:rPr><w:t>" +
                   Escape(line) + "</w:t></w:r></w:p>";
        else
            add += "<text:p text:style-name=\"P2\"><text:span text:style-name=\"T2\">" + Escape(line) +
                   "</text:span></text:p>";
    }
    // New paragraphs go before the last <w:sectPr in DOCX or before </office:text> in ODT, so they
    // land inside the main text, after whatever it already holds.
    const size_t at = docx ? xml.rfind("<w:sectPr") : xml.rfind("</office:text>");
    if (at == std::string::npos) return {};
    xml.insert(at, add);
    std::string out;
    // The rebuilt package is serialized into out with the one changed part.
    if (!p.write({{part, xml}}, &out, &error)) return {};
    return QByteArray(out.data(), qsizetype(out.size()));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0 from atoi, and max lifts that, or any value below 1, to a
    // single run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString data = QStringLiteral(VARNEL_SOURCE_DIR "/tests/data/office/");
    varnel::ConvertOptions o;
    o.source = varnel::Encoding::Himalaya;
    o.target = varnel::Encoding::BZD;
    o.markerFont = varnel::CanonicalFont(o.source);

    std::printf("Himalaya -> BZD, the document written back in its own format; best of %d runs\n", runs);
    for (const char* ext : {"docx", "odt"}) {
        const QByteArray onePage = ReadAll(data + QStringLiteral("structured.") + QLatin1String(ext));
        // 300 pages at about 3,000 characters a page is 900,000 characters of added text.
        const QByteArray book = Grown(onePage, QLatin1String(ext) == QLatin1String("docx"), 300 * 3000);
        if (onePage.isEmpty() || book.isEmpty()) {
            std::fprintf(stderr, "cannot make the %s documents\n", ext);
            return 1;
        }
        const QString one = dir.filePath(QStringLiteral("one.") + QLatin1String(ext));
        const QString big = dir.filePath(QStringLiteral("book.") + QLatin1String(ext));
        Write(one, onePage);
        Write(big, book);
        struct Case {
            const char* what;
            QString path;
            QByteArray bytes;
        };
        // Each document is timed in two ways: converted from the bytes in memory inside this
        // process, and converted by a separate varnel-convert run on the file written to disk,
        // which also gives its peak memory.
        for (const Case& c : {Case{"one page", one, onePage}, Case{"300 pages", big, book}}) {
            double cpu = 0, wall = 0;
            bool ok = true;
            // ok is combined with && over every run, so a failure in any single run marks the line
            // FAILED.
            bench::Best(runs, &cpu, &wall, [&] { ok = varnel::ConvertOfficeDocument(c.bytes, o).ok && ok; });
            std::printf("  %-4s %-10s in the process   %8.1f ms  cpu %8.1f ms%s\n", ext, c.what, wall * 1e3, cpu * 1e3,
                        ok ? "" : "  FAILED");
            double w = 0, cp = 0, peak = 0;
            const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(ext));
            // Both the one-page and the 300-page case write to the same out path for this
            // extension.
            ok = bench::BestOfProcess(runs, {"--from", "Himalaya", "--to", "BZD", "--force", c.path, out}, &w, &cp, &peak);
            std::printf("  %-4s %-10s whole process    %8.1f ms  cpu %8.1f ms  peak %6.1f MB  (%.0f KB)%s\n", ext,
                        c.what, w * 1e3, cp * 1e3, peak, c.bytes.size() / 1024.0, ok ? "" : "  FAILED");
            std::fflush(stdout);
        }
    }

    // A batch of one-page files.
    const int files = 1000;
    const QString in = dir.filePath(QStringLiteral("batch"));
    QDir().mkpath(in);
    const QByteArray onePage = ReadAll(data + QStringLiteral("structured.docx"));
    QStringList inputs;
    for (int i = 0; i < files; ++i) {
        const QString p = in + QStringLiteral("/f%1.docx").arg(i);
        Write(p, onePage);
        inputs << p;
    }
    // Each job count gets a single run, because every run converts all 1,000 files. Each count has
    // its own output directory.
    for (const char* jobs : {"1", "2"}) {
        double w = 0, cp = 0, peak = 0;
        const QString out = dir.filePath(QStringLiteral("batch-out-%1").arg(QLatin1String(jobs)));
        const bool ok = bench::BestOfProcess(
            1, QStringList{"--from", "Himalaya", "--to", "BZD", "--force", "-j", QLatin1String(jobs), "--out-dir", out} + inputs,
            &w, &cp, &peak);
        // Files per second is the file count over the wall time; for example, 1,000 files in 2.5 s
        // gives 400 files/s.
        std::printf("  batch of %d one-page DOCX, -j %s: wall %6.2f s  cpu %6.2f s  %6.0f files/s%s\n", files, jobs, w,
                    cp, files / w, ok ? "" : "  FAILED");
        std::fflush(stdout);
        // The converted batch is deleted so that only the inputs remain in the temporary
        // directory.
        QDir(out).removeRecursively();
    }
    return 0;
}
