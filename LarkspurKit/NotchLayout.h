#pragma once
// The sizes of the small black panel that stands in for the screen's notch, derived from
// the size of the area it grows out of. No drawing: the panel's views take these sizes.
#include "LarkspurKit/Size.h"

#include <cstdint>

namespace larkspur {

struct NotchLayout {
    Size notch;  // the size of the area the panel grows out of

    friend constexpr bool operator==(const NotchLayout&, const NotchLayout&) = default;

    // The live panel: the notch with a wing of `wing` points on each side.
    Size live(double wing) const;
    // A short moment: 156 points wider than the notch (220 when wide), 30 taller.
    Size moment(bool wide) const;
    // The hover card: at least 380 and 200 wider than the notch; 20 points per row plus
    // the notch's height and 68 points of margins and heading.
    Size card(int64_t rows) const;

    // The width of one wing that must hold a text `textWidth` points wide: the text plus
    // 14, taken up to the next whole number, then kept between 40 and 48. A panel with no
    // text passes 0 and gets 40.
    static double wing(double textWidth);
};

}  // namespace larkspur
