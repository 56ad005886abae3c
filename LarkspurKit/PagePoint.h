#pragma once
// A position on a page, in page points from the page's lower-left corner, y growing upwards.

namespace larkspur {

struct PagePoint {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(const PagePoint&, const PagePoint&) = default;
};

}  // namespace larkspur
