#include "Rtf.h"

// Placeholder until the full reader and writer land.
namespace varnel::rtf {
ReadResult ReadRtf(const QByteArray& bytes) { return ReadRtf(QString::fromLatin1(bytes)); }
ReadResult ReadRtf(const QString& rtf) {
    ReadResult r;
    r.ok = false;
    r.error = QStringLiteral("RTF reader not built yet");
    return r;
}
QByteArray WriteRtf(const StyledText&) { return QByteArray("{\\rtf1}"); }
}  // namespace varnel::rtf
