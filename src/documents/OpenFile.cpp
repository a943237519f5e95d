#include "OpenFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "text/CodePage936.h"
#include "text/rtf/Rtf.h"

namespace varnel {
namespace {

bool StrictUtf8(const QByteArray& b, QString* out) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(b);
    if (dec.hasError()) return false;
    *out = s;
    return true;
}

QString Utf16(const QByteArray& b, qsizetype from, bool bigEndian) {
    const qsizetype units = (b.size() - from) / 2;
    QString s(units, Qt::Uninitialized);
    const uchar* p = reinterpret_cast<const uchar*>(b.constData()) + from;
    for (qsizetype i = 0; i < units; ++i) {
        const uchar lo = bigEndian ? p[2 * i + 1] : p[2 * i];
        const uchar hi = bigEndian ? p[2 * i] : p[2 * i + 1];
        s[i] = QChar(char16_t(lo | (hi << 8)));
    }
    return s;
}

}  // namespace

OpenOutcome OpenDocumentFile(Session& s, const QString& path) {
    OpenOutcome r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    const QByteArray b = f.readAll();
    if (path.right(4).toUpper() == u".RTF") {
        rtf::ReadResult rr = rtf::ReadRtf(b);
        if (!rr.ok) {
            r.error = rr.error;
            return r;
        }
        s.editor().setContent(rr.text);
        s.workText = s.editor().text();
        r.ok = true;
        r.rich = true;
        r.statusLine = 57;
        return r;
    }
    QString text;
    if (b.size() >= 2 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xFE) {
        text = Utf16(b, 2, false);
        r.statusLine = 58;
    } else if (b.size() >= 2 && uchar(b[0]) == 0xFE && uchar(b[1]) == 0xFF) {
        text = Utf16(b, 2, true);
        r.statusLine = 59;
    } else if (b.size() >= 3 && b.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(b.mid(3));
        r.statusLine = 60;
    } else if (StrictUtf8(b, &text)) {
        r.statusLine = 60;
    } else {
        text = DecodeGbk(b);
        r.statusLine = 63;
    }
    s.workText = StyledText::NormaliseBreaks(text);
    s.editor().setText(s.workText);
    r.ok = true;
    return r;
}

}  // namespace varnel
