#pragma once
// Sums and products of byte counts that stop at the ends of int64_t instead of
// overflowing. Sizes come from outside (a library may tell any size), so a total of them
// must never wrap: a sum that would pass the largest value is that value, which no drive
// has room for.
#include <cstdint>
#include <limits>

namespace orrery::Saturating {

inline int64_t add(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

inline int64_t times(int64_t a, int64_t b) {
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace orrery::Saturating
