#include "Cli.h"
#include "session/Steps.h"

namespace varnel::cli {

// Opens INPUT as the window's Open does, runs one conversion of the extension panel on
// it and writes the editor's content to OUTPUT.
int RunExtension(const Options& o) {
    Session s;
    QString error;
    if (!LoadInput(s, o.inputs.value(0), &error)) {
        Error(error);
        return kExitFailed;
    }
    if (o.hasSelection) s.editor().setSelection(o.selStart, o.selLength);
    if (o.extension == u"to-basic") ExtensionToBasic(s);
    else if (o.extension == u"to-extension") BasicToExtension(s);
    else if (o.extension == u"to-jbhgzwbz") SwapHgVariant(s, HgVariant::ToJbhgzwbz);
    else if (o.extension == u"to-a-tibetan") SwapHgVariant(s, HgVariant::ToATibetan);
    else return Usage(QStringLiteral("--extension takes to-basic, to-extension, to-jbhgzwbz or to-a-tibetan"));
    if (!WriteOutput(s, o.output, o, &error)) {
        Error(error);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace varnel::cli
