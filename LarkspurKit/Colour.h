#pragma once
// A colour as the visual kit draws it: sRGB components from 0 to 1 and an alpha.
#include <cstdint>

namespace larkspur {

struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const Colour&) const = default;

    // The colour of a 0xRRGGBB number: each 8-bit channel divided by 255.
    static constexpr Colour fromHex(uint32_t hex, double alpha = 1) {
        return Colour{.red = ((hex >> 16) & 0xFF) / 255.0,
                      .green = ((hex >> 8) & 0xFF) / 255.0,
                      .blue = (hex & 0xFF) / 255.0,
                      .alpha = alpha};
    }
};

}  // namespace larkspur
