#include "Cli.h"
#include "session/Steps.h"

namespace varnel::cli {

// Reads INPUT as the window's Open does, runs the window's Sort on the whole text and
// writes the editor's content as the window's Save would.
int RunSort(const Options& o) {
    return RunOnOneDocument(o, [](Session& s, const OpenOutcome&) {
        s.choices.selectionOnly = false;
        CaptureText(s, s.editor());
        if (!s.doc.workText.isEmpty()) px(s);
        return kExitOk;
    });
}

}  // namespace varnel::cli
