#pragma once
// A signed integer of 128 bits, for sums of stored 64-bit values that must not overflow:
// any sum or difference of three 64-bit values fits.
#include <string>

namespace larkspur {

__extension__ typedef __int128 WideInteger;

// The exact decimal text of the number, with a leading "-" when it is negative.
std::string decimal(WideInteger value);

}  // namespace larkspur
