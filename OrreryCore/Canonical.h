#pragma once
// Text compared under Unicode canonical equivalence: two spellings of one name (composed
// or decomposed accents, or bytes that are not UTF-8 and were repaired on their way through
// a JSON file) are the same text.
#include "LarkspurKit/Unicode.h"

#include <string>
#include <string_view>

namespace orrery {

// The canonically composed form (NFC), ill-formed UTF-8 repaired first.
inline std::string canonical(std::string_view text) { return larkspur::Unicode::nfc(text); }

inline bool canonicallyEqual(std::string_view a, std::string_view b) {
    return a == b || canonical(a) == canonical(b);
}

}  // namespace orrery
