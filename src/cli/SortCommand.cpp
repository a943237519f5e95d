#include "Cli.h"

namespace varnel::cli {
int RunSort(const Options&) {
    Error(QStringLiteral("--sort: not available yet"));
    return kExitUsage;
}
}  // namespace varnel::cli
