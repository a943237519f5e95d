#include <QFileInfo>
#include <cstdio>

#include "Cli.h"
#include "documents/TextStream.h"
#include "text/InterfaceTexts.h"

namespace varnel::cli {
namespace {

// A text file too large for the window is read piece by piece: detection then needs
// the kind, the text's first units and whether a few markers occur anywhere, never the
// whole text at once.
bool DetectText(Session& s, const QByteArray& input, OpenOutcome* r) {
    InputReader reader;
    TextStream text;
    QString error;
    if (!reader.open(input, &error) || !text.open(reader, &error)) {
        Error(InputName(input) + QStringLiteral(": ") + error);
        return false;
    }
    QString piece;
    while (text.next(&piece)) {
    }
    if (!text.error().isEmpty()) {
        Error(InputName(input) + QStringLiteral(": ") + text.error());
        return false;
    }
    *r = OpenDecodedText(s, text.detectionSample(), text.kind());
    return true;
}

}  // namespace

// Opens INPUT in a fresh session, as the window is at start, and prints the status
// message of its kind in Chinese and the detected source encoding.
int RunDetect(const Options& o) {
    const QByteArray& input = o.inputs.value(0);
    QString error;
    if (!CheckInputFile(input, &error)) {
        Error(InputName(input) + QStringLiteral(": ") + error);
        return kExitFailed;
    }
    Session s;
    OpenOutcome r;
    // Every file the window can open is judged as the window judges it, from evidence
    // over all of it; only larger text files go by the streamed sample.
    const bool text = input != "-" && KindByName(QString::fromLocal8Bit(input)) == NameKind::Text &&
                      QFileInfo(QString::fromLocal8Bit(input)).size() > kWindowOpenLimit;
    if (!(text ? DetectText(s, input, &r) : LoadInput(s, input, &r, false))) return kExitFailed;
    const QStringList chinese = LoadInterfaceTexts(QStringLiteral("JM_HZ"));
    const QString kind = r.statusLine >= 1 && r.statusLine <= chinese.size() ? chinese[r.statusLine - 1] : QString();
    const QString out = QStringLiteral("kind: ") + kind + QStringLiteral("\nencoding: ") + DetectedName(r.detected) + u'\n';
    std::fputs(out.toUtf8().constData(), stdout);
    return kExitOk;
}

}  // namespace varnel::cli
