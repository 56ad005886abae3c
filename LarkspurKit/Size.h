#pragma once
// A width and a height in points.

namespace larkspur {

struct Size {
    double width = 0;
    double height = 0;

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

}  // namespace larkspur
