#pragma once
// Colour arithmetic on 24-bit RGB numbers 0xRRGGBB (the top byte is ignored): relative
// luminance, contrast ratio and mixing, as the sRGB standard and the usual contrast
// guidance define them.
#include <cstdint>

namespace larkspur::Contrast {

// The relative luminance of the colour, from 0 (black) to 1 (white).
double luminance(uint32_t colour);

// The contrast ratio of two colours, from 1 (the same luminance) to 21 (black and white),
// in either order.
double ratio(uint32_t first, uint32_t second);

// `colour` laid over `under` with the weight `alpha` for `colour`: each channel
// alpha × colour + (1 − alpha) × under, rounded half away from zero. A weight outside 0 to
// 1 is not a mix; each channel is then held within 0 to 255, so that it never reaches its
// neighbour's bits.
uint32_t blend(uint32_t colour, double alpha, uint32_t under);

}  // namespace larkspur::Contrast
