#pragma once
// Which associated font slot a character takes: Tibetan and the other complex scripts
// take the complex (\rtlch) slot, CJK and private use the East Asian (\dbch) slot, the
// rest the Latin (\loch/\hich) slot. Spaces, digits and punctuation are weak: the
// reader gives them a slot from the run's direction.
#include <cstdint>

namespace varnel::rtf {

enum class CharClass : uint8_t { Latin = 0, East = 1, Complex = 2, Weak = 3, Control = 4 };

// The class of one UTF-16 code unit (surrogates count as East Asian).
CharClass ClassOf(char16_t c);

}  // namespace varnel::rtf
