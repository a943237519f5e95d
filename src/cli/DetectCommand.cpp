#include <cstdio>

#include "Cli.h"
#include "documents/OpenFile.h"
#include "text/InterfaceTexts.h"

namespace varnel::cli {

// Opens INPUT in a fresh session, as the window is at start, and prints the status
// message of its kind in Chinese and the detected source encoding.
int RunDetect(const Options& o) {
    Session s;
    OpenOptions options;
    options.maxBytes = 0;  // the command line has no size limit
    const OpenOutcome r = OpenDocumentFile(s, o.inputs.first(), options);
    if (!r.ok) {
        Error(o.inputs.first() + QStringLiteral(": ") + r.error);
        return kExitFailed;
    }
    const QStringList chinese = LoadInterfaceTexts(QStringLiteral("JM_HZ"));
    const QString kind = r.statusLine >= 1 && r.statusLine <= chinese.size() ? chinese[r.statusLine - 1] : QString();
    const QString out = QStringLiteral("kind: ") + kind + QStringLiteral("\nencoding: ") + DetectedName(r.detected) + u'\n';
    std::fputs(out.toUtf8().constData(), stdout);
    return kExitOk;
}

}  // namespace varnel::cli
