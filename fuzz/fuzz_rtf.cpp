// libFuzzer target for the RTF reader. Any input must read without a crash, a hang or
// unbounded memory; whatever reads must survive the writer: reading the written RTF
// gives the same runs. Read with its layout, a document written back unconverted is
// the same bytes, and written back in other formats it still reads.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>

#include "text/rtf/Rtf.h"
#include "text/rtf/RtfLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const varnel::rtf::ReadResult r = varnel::rtf::ReadRtf(bytes);
    if (!r.ok) return 0;
    const varnel::rtf::ReadResult again = varnel::rtf::ReadRtf(varnel::rtf::WriteRtf(r.text));
    if (!again.ok || !(again.text == r.text)) {
        std::fprintf(stderr, "write/read changed the text or its formats\n");
        __builtin_trap();
    }
    const varnel::rtf::ReadResult kept = varnel::rtf::ReadRtfKeepingLayout(bytes);
    if (kept.ok && kept.layout) {
        if (varnel::rtf::WriteRtf(kept.text, *kept.layout) != bytes) {
            std::fprintf(stderr, "the layout written back unconverted changed the document\n");
            __builtin_trap();
        }
        const varnel::StyledText other = kept.text.withFormats([](varnel::CharFormat f) {
            f.font = QStringLiteral("Fuzz");
            f.size = 7;
            f.color = 0x123456;
            return f;
        });
        (void)varnel::rtf::ReadRtfKeepingLayout(varnel::rtf::WriteRtf(other, *kept.layout));
    }
    // The string form reads the same ASCII input the same way.
    bool ascii = true;
    for (size_t i = 0; i < size && ascii; ++i) ascii = data[i] < 0x80;
    if (ascii) {
        const varnel::rtf::ReadResult s = varnel::rtf::ReadRtf(QString::fromLatin1(bytes));
        if (!s.ok || !(s.text == r.text)) {
            std::fprintf(stderr, "string and byte input read differently\n");
            __builtin_trap();
        }
    }
    return 0;
}
