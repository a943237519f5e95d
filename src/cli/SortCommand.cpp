#include "Cli.h"
#include "session/Steps.h"

namespace varnel::cli {

// Reads INPUT as the window's Open does, runs the window's Sort on the whole text and
// writes the editor's content as the window's Save would.
int RunSort(const Options& o) {
    Session s;
    QString error;
    if (!LoadInput(s, o.inputs.value(0), &error)) {
        Error(error);
        return kExitFailed;
    }
    s.selectionOnly = false;
    CaptureText(s, s.editor());
    if (!s.workText.isEmpty()) px(s);
    if (!WriteOutput(s, o.output, o, &error)) {
        Error(error);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace varnel::cli
