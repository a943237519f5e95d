#include "Cli.h"
#include "session/Steps.h"

namespace varnel::cli {

// Opens INPUT as the window's Open does, runs one conversion of the extension panel on
// it and writes the editor's content to OUTPUT.
int RunExtension(const Options& o) {
    return RunOnOneDocument(o, [&](Session& s, const OpenOutcome&) {
        if (o.hasSelection) s.editor().setSelection(o.selStart, o.selLength);
        switch (o.extension) {
        case ExtensionKind::ToBasic: ExtensionToBasic(s); break;
        case ExtensionKind::ToExtension: BasicToExtension(s); break;
        case ExtensionKind::ToJbhgzwbz: SwapHgVariant(s, HgVariant::ToJbhgzwbz); break;
        case ExtensionKind::ToATibetan: SwapHgVariant(s, HgVariant::ToATibetan); break;
        }
        return kExitOk;
    });
}

}  // namespace varnel::cli
