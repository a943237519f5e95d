#pragma once
// The Dedris font family of Sambhota and the HIMA-DEDRIS table, under the names the
// Sambhota conversions have always used: the family's table (FontFamilyTable.h)
// loaded for Sambhota.
#include "engine/FontFamilyTable.h"

namespace varnel {

using DedrisTable = FontFamilyTable;
using DedrisDirection = FamilyDirection;

// Reads "HIMA-DEDRIS" and builds the lookups of the direction.
inline DedrisTable LoadDedrisTable(DedrisDirection direction) {
    return LoadFontFamilyTable(Encoding::Sambhota, direction);
}

}  // namespace varnel
