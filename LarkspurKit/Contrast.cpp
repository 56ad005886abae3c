/*
 * Works on colours one 8-bit channel at a time: luminance undoes the sRGB curve and sums the
 * weighted results, and ratio compares two such luminances. blend mixes the stored channel values
 * directly, without undoing the curve.
 */
#include "LarkspurKit/Contrast.h"

#include <algorithm>
#include <cmath>

namespace larkspur::Contrast {

namespace {

constexpr int shifts[] = {16, 8, 0};  // red, green, blue

double channel(uint32_t colour, int shift) { return static_cast<double>((colour >> shift) & 0xFF); }

double linear(double byte) {
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(uint32_t colour) {
    return 0.2126 * linear(channel(colour, 16)) + 0.7152 * linear(channel(colour, 8)) +
           0.0722 * linear(channel(colour, 0));
}

// The 0.05 on both sides keeps the divisor above zero when the darker colour is black: white on
// black gives 1.05 / 0.05 = 21.
double ratio(uint32_t first, uint32_t second) {
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

uint32_t blend(uint32_t colour, double alpha, uint32_t under) {
    uint32_t mixed = 0;
    for (int shift : shifts) {
        double value = std::round(alpha * channel(colour, shift) + (1 - alpha) * channel(under, shift));
        // Written so that a weight that is not a number gives 0 rather than an undefined
        // conversion.
        value = value >= 0 ? std::min(value, 255.0) : 0.0;
        mixed |= static_cast<uint32_t>(value) << shift;
    }
    return mixed;
}

}  // namespace larkspur::Contrast
