#include "LarkspurUI/core/CheckGeometry.h"

#include <algorithm>
#include <cmath>

namespace larkspur::ui {

CheckGeometry checkGeometry(double width, double height) {
    const double side = std::max(std::min(width, height), 0.0);
    // The mark's points as fractions of the side, measured with y upwards from the disc's
    // bottom: down to the corner, then up to the right.
    constexpr CheckGeometry::Point upwards[] = {{0.29, 0.52}, {0.44, 0.37}, {0.72, 0.65}};
    CheckGeometry geometry{.x = (width - side) / 2, .y = (height - side) / 2, .side = side,
                           .lineWidth = std::max(0.1 * side, 1.5)};
    for (size_t i = 0; i < geometry.stroke.size(); ++i)
        geometry.stroke[i] = {.x = upwards[i].x * side, .y = side - upwards[i].y * side};
    for (size_t i = 1; i < geometry.stroke.size(); ++i)
        geometry.length += std::hypot(geometry.stroke[i].x - geometry.stroke[i - 1].x,
                                      geometry.stroke[i].y - geometry.stroke[i - 1].y);
    return geometry;
}

}  // namespace larkspur::ui
