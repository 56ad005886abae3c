#pragma once
// The coverage of a blurred rounded rectangle, from which the kit draws its shadows the
// same way on every renderer: the shape's anti-aliased coverage, blurred by a Gaussian
// whose standard deviation is half the blur radius, in a frame wide enough that the blur
// fades out inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace larkspur::ui {

struct ShadowMask {
    int width = 0;   // of the whole mask, margins included
    int height = 0;
    int margin = 0;  // on each side of the shape
    std::vector<uint8_t> alpha;  // row by row, 0 to 255

    uint8_t at(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }

    // The mask of a `width` x `height` rectangle (pixels, at least 0) with corners of
    // `cornerRadius` (limited to half the shorter side) blurred by `blurRadius` (at least 0).
    static ShadowMask make(int width, int height, double cornerRadius, double blurRadius);
    // The mask of any shape, given as its coverage (0 to 1, row by row) of a `width` x
    // `height` frame, blurred by `blurRadius` (at least 0); shapes that are no rounded
    // rectangle cast their shadows through it.
    static ShadowMask blurred(const std::vector<double>& coverage, int width, int height, double blurRadius);
    // The margin of every mask of `blurRadius`: three standard deviations, rounded up.
    static int marginFor(double blurRadius);
};

}  // namespace larkspur::ui
