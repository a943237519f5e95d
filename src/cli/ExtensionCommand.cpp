#include "Cli.h"
#include "session/Steps.h"

namespace varnel::cli {

// Opens INPUT as the window's Open does, runs one conversion of the extension panel on
// it and writes the editor's content to OUTPUT.
int RunExtension(const Options& o) {
    return RunOnOneDocument(o, [&](Session& s, const OpenOutcome&) {
        if (o.hasSelection) s.editor().setSelection(o.selStart, o.selLength);
        if (o.extension == u"to-basic") ExtensionToBasic(s);
        else if (o.extension == u"to-extension") BasicToExtension(s);
        else if (o.extension == u"to-jbhgzwbz") SwapHgVariant(s, HgVariant::ToJbhgzwbz);
        else SwapHgVariant(s, HgVariant::ToATibetan);
        return kExitOk;
    });
}

}  // namespace varnel::cli
