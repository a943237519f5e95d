#include "Route.h"

// Placeholder until the conversion engine lands.
namespace varnel {
bool RunRoute(Session&, Encoding, Encoding) { return false; }
void ConvertLegacyToUnicode(Session&, Encoding, const QString&, HandOver*) {}
void ConvertUnicodeToLegacy(Session&, Encoding, const QString&, const HandOver*) {}
}  // namespace varnel
