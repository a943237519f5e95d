#include "Sambhota.h"

// Placeholder until the Dedris conversions land.
namespace varnel {
void ConvertSambhotaToUnicode(Session&, HandOver*) {}
void ConvertUnicodeToSambhota(Session&, const HandOver*) {}
}  // namespace varnel
