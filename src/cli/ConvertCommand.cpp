#include "Cli.h"

namespace varnel::cli {
int RunConvert(const Options&) {
    Error(QStringLiteral("conversion: not available yet"));
    return kExitUsage;
}
}  // namespace varnel::cli
