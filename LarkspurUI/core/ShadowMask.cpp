/*
 * Builds a shadow's alpha mask in floating point and turns it into bytes only at the end. A
 * rounded rectangle is first rasterised to coverage, then takes the same path as any other shape:
 * copied into a larger zeroed frame, blurred along rows, then along columns. One margin serves as
 * both the frame's border and the kernel's half width, so the two must stay equal for the blur to
 * fit.
 */
#include "LarkspurUI/core/ShadowMask.h"

#include <algorithm>
#include <cmath>

namespace larkspur::ui {
namespace {

// How much of the pixel centred at (px, py) lies inside the rounded rectangle from
// (0, 0) to (w, h), from its signed distance to the outline.
double coverage(double px, double py, double w, double h, double r) {
    // qx and qy measure how far the pixel lies beyond the straight part of each side. For a 10 x
    // 10 shape with radius 2, the corner pixel at (0.5, 0.5) has both at 1.5, so its distance is
    // 2.12 - 2 = 0.12 and its coverage 0.38.
    const double qx = std::abs(px - w / 2) - (w / 2 - r);
    const double qy = std::abs(py - h / 2) - (h / 2 - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double distance = outside + std::min(std::max(qx, qy), 0.0) - r;
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// Needs a sigma above 0, as the exponent divides by it. Dividing by the sum makes the cut-off
// weights add up to 1, so blurring does not darken a wide flat area.
std::vector<double> gaussianKernel(double sigma, int halfWidth) {
    std::vector<double> kernel(static_cast<size_t>(2 * halfWidth + 1));
    double sum = 0;
    for (int i = -halfWidth; i <= halfWidth; ++i) {
        const double value = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[static_cast<size_t>(i + halfWidth)] = value;
        sum += value;
    }
    for (double& value : kernel) value /= sum;
    return kernel;
}

// One pass of the separable blur along rows (`stride` 1) or columns (`stride` width).
std::vector<double> blurPass(const std::vector<double>& in, int width, int height, const std::vector<double>& kernel,
                             bool alongRows) {
    const int half = static_cast<int>(kernel.size() / 2);
    const int length = alongRows ? width : height;
    std::vector<double> out(in.size(), 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int position = alongRows ? x : y;
            double sum = 0;
            for (int k = -half; k <= half; ++k) {
                const int p = position + k;
                // Samples beyond the frame count as 0 and the weights are not rescaled, which lets
                // the shadow fade towards the edge.
                if (p < 0 || p >= length) continue;
                const int sx = alongRows ? p : x;
                const int sy = alongRows ? y : p;
                sum += in[static_cast<size_t>(sy) * width + sx] * kernel[static_cast<size_t>(k + half)];
            }
            out[static_cast<size_t>(y) * width + x] = sum;
        }
    }
    return out;
}

}  // namespace

// A blur of 5 gives 7.5, so a margin of 8.
int ShadowMask::marginFor(double blurRadius) { return static_cast<int>(std::ceil(3 * std::max(blurRadius, 0.0) / 2)); }

ShadowMask ShadowMask::make(int width, int height, double cornerRadius, double blurRadius) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Negative sizes are raised to 0 first, as std::clamp needs an upper limit no lower than its
    // lower one.
    const double radius = std::clamp(cornerRadius, 0.0, std::min(width, height) / 2.0);
    std::vector<double> shape(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shape[static_cast<size_t>(y) * width + x] = coverage(x + 0.5, y + 0.5, width, height, radius);
    return blurred(shape, width, height, blurRadius);
}

ShadowMask ShadowMask::blurred(const std::vector<double>& coverage, int width, int height, double blurRadius) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const double sigma = std::max(blurRadius, 0.0) / 2;
    const int half = marginFor(blurRadius);
    ShadowMask mask{.width = width + 2 * half, .height = height + 2 * half, .margin = half};

    std::vector<double> shape(static_cast<size_t>(mask.width) * mask.height, 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t from = static_cast<size_t>(y) * width + x;
            // Coverage shorter than the frame leaves the remaining pixels empty.
            if (from < coverage.size())
                shape[static_cast<size_t>(y + half) * mask.width + x + half] = coverage[from];
        }
    if (half > 0) {
        const auto kernel = gaussianKernel(sigma, half);
        // Two passes equal one two-dimensional Gaussian: at a margin of 12 each pixel takes 25 +
        // 25 samples instead of 625.
        shape = blurPass(blurPass(shape, mask.width, mask.height, kernel, true), mask.width, mask.height, kernel, false);
    }
    mask.alpha.resize(shape.size());
    std::ranges::transform(shape, mask.alpha.begin(),
                           [](double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); });
    return mask;
}

}  // namespace larkspur::ui
