// Reading PDFs: a 300-page book set in the Dedris fonts (the Unicode corpus written in
// Sambhota, about 40 lines of 70 characters a page, the font changing every few
// characters as converted text does) is read into runs, opened as a document (reading,
// detection, the editor) and converted to Unicode; and the shared development PDFs
// are read. Prints pages per second, milliseconds and the peak memory.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "../tests/pdf/SambhotaBook.h"
#include "BenchUtil.h"
#include "documents/OpenFile.h"
#include "engine/Convert.h"
#include "pdf/PdfReader.h"

using namespace varnel;

namespace {

void Report(const char* what, int pages, double ms) {
    std::printf("%-44s %4d pages %9.1f ms %8.1f pages/s\n", what, pages, ms, pages * 1000.0 / ms);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int glyphs = 0;
    const QByteArray book = pdftest::SambhotaBookPdf(bench::CorpusOfSize(300 * 40 * 150), 300, &glyphs);
    const PdfReadResult probe = ReadPdf(book);
    std::printf("book: %d pages, %d glyphs, %.1f MB, %d problems\n", probe.pages, glyphs, book.size() / 1048576.0,
                int(probe.problems.size()));
    Report("read the text layer", probe.pages, bench::MedianMs(3, [&] { (void)ReadPdf(book); }));
    Report("open as a document (read, detect, editor)", probe.pages, bench::MedianMs(3, [&] {
               Session s;
               (void)OpenDocumentBytes(s, book, QStringLiteral("book.pdf"), OpenOptions::CommandLine());
           }));
    Report("read and convert to Unicode", probe.pages, bench::MedianMs(3, [&] {
               ConvertOptions o;
               o.source = Encoding::Sambhota;
               o.target = Encoding::Himalaya;
               (void)Convert(ReadPdf(book).text, o);
           }));
    for (const char* name : {"JKW-KABAB-vol7-p6.pdf", "withoutnames.pdf", "output_page14.pdf"}) {
        QFile f(QStringLiteral(VARNEL_SHARED_DIR "/pdf/") + QString::fromUtf8(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        const int pages = ReadPdf(bytes).pages;
        Report(name, pages, bench::MedianMs(5, [&] { (void)ReadPdf(bytes); }));
    }
    std::printf("peak memory %.0f MB\n", bench::PeakMemoryMB());
    return 0;
}
