#include "LarkspurKit/NotchLayout.h"

#include <algorithm>
#include <cmath>

namespace larkspur {

Size NotchLayout::live(double wing) const { return {.width = notch.width + 2 * wing, .height = notch.height}; }

Size NotchLayout::moment(bool wide) const {
    return {.width = notch.width + (wide ? 220 : 156), .height = notch.height + 30};
}

Size NotchLayout::card(int64_t rows) const {
    return {.width = std::max(notch.width + 200, 380.0),
            .height = static_cast<double>(rows) * 20 + notch.height + 24 + 44};
}

double NotchLayout::wing(double textWidth) {
    // fmax and fmin rather than clamp, so that a width that is not a number gives the
    // narrowest wing instead of passing through.
    return std::fmin(std::fmax(std::ceil(textWidth + 14), 40.0), 48.0);
}

}  // namespace larkspur
