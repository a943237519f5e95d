#include "InterfaceTexts.h"

#include "TableResource.h"

namespace varnel {
QStringList LoadInterfaceTexts(const QString& resourceName) {
    return TableLines(resourceName);
}
}  // namespace varnel
