/*
 * Builds decimal text from the lowest digit up, then reverses it.
 */
#include "LarkspurKit/WideInteger.h"

#include <algorithm>

namespace larkspur {

std::string decimal(WideInteger value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    // Negates each remainder, not the value, because the lowest 128-bit value has no positive
    // counterpart: -12 gives 2, then 1.
    for (; value != 0; value /= 10) digits += static_cast<char>('0' + (negative ? -(value % 10) : value % 10));
    if (negative) digits += '-';
    std::ranges::reverse(digits);
    return digits;
}

}  // namespace larkspur
