#pragma once
// One positioned line of text taken from a laid-out page, in page points with y growing
// upwards (top >= bottom; a following line lies lower, at smaller y).
#include <string>

namespace larkspur {

struct TextLine {
    std::string text;
    double top = 0;
    double bottom = 0;
    double left = 0;
    double size = 0;  // text size in points

    friend bool operator==(const TextLine&, const TextLine&) = default;
};

}  // namespace larkspur
