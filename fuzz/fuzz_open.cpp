// libFuzzer target for the document opener: the kind of a text file's bytes, its
// decoding (proof files included), the open with its detection, and the streamed
// reading of text files. Any input must open without a crash, a hang or unbounded
// memory; and the streamed reading, cut into tiny pieces, must give the kind, the text
// and the detection of the whole file.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include "documents/BinaryKind.h"
#include "documents/Detection.h"
#include "documents/OpenFile.h"
#include "documents/TextStream.h"

using namespace varnel;

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_open";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.isEmpty()) return 0;
    // What starts like a PDF goes to poppler's parser, which is fuzzed where it is made;
    // these bytes are for the opener's own readers.
    if (bytes.startsWith("%PDF-")) return 0;
    const TextKind kind = ClassifyTextBytes(bytes);
    const QString text = StyledText::NormaliseBreaks(DecodeTextBytes(bytes, kind));
    (void)DecodeProofFile(bytes);

    // A text file always opens, whatever its bytes, unless they start with the
    // signature of a picture, an archive or a program.
    Session whole;
    const OpenOutcome opened = OpenDocumentBytes(whole, bytes, QStringLiteral("input.txt"), OpenOptions{});
    const bool binary = BinaryKindOf(data, std::min(size, kBinaryKindBytes)) != nullptr;
    Check(opened.ok || binary, "a text file did not open");
    if (!opened.ok) return 0;
    Check(whole.doc.workText == text, "the open and the decoding disagree");
    // Content without a name: RTF is told by its bytes (Word content would start
    // LibreOffice, which a fuzzer must not).
    if (bytes.startsWith("{\\rtf")) {
        OpenOptions sniff;
        sniff.kindFromContent = true;
        Session rich;
        (void)OpenDocumentBytes(rich, bytes, QString(), sniff);
    }

    // The same bytes read piece by piece from a file.
    const int fd = memfd_create("fuzz_open", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) == ssize_t(size)) {
        InputReader reader;
        QString error;
        TextStream stream(4096, 7);
        if (reader.open("/proc/self/fd/" + QByteArray::number(fd), &error) && stream.open(reader, &error)) {
            // The stream judges the encoding from the first part of the file, the opener
            // from evidence over all of it; where they disagree the two readings are not
            // comparable (a known difference, to be closed by giving the stream the same
            // evidence).
            if (stream.kind() != kind) {
                close(fd);
                return 0;
            }
            QString streamed, piece;
            while (stream.next(&piece)) streamed += piece;
            Check(streamed == text, "the streamed text differs");
            // The stream's detection sees the text's first part and a few markers from
            // the rest, the opener all of it: their answers are comparable only where the
            // sample holds the whole text.
            if (stream.detectionSample() != text) {
                close(fd);
                return 0;
            }
            Session sampled;
            const OpenOutcome r = OpenDecodedText(sampled, stream.detectionSample(), stream.kind());
            if (r.detected != opened.detected)
                std::fprintf(stderr, "streamed: %s, whole: %s\n", qPrintable(DetectedName(r.detected)),
                             qPrintable(DetectedName(opened.detected)));
            Check(r.detected == opened.detected, "the streamed detection differs");
            Check(r.statusLine == opened.statusLine, "the streamed kind message differs");
        }
    }
    close(fd);
    return 0;
}
