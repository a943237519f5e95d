#include "Cli.h"

namespace varnel::cli {
int RunDetect(const Options&) {
    Error(QStringLiteral("--detect: not available yet"));
    return kExitUsage;
}
}  // namespace varnel::cli
