#include "Cli.h"

namespace varnel::cli {
int RunExtension(const Options&) {
    Error(QStringLiteral("--extension: not available yet"));
    return kExitUsage;
}
}  // namespace varnel::cli
