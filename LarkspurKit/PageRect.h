#pragma once
// A rectangle on a page in page points: its origin, width and height as given (a negative
// width or height stands for the same area measured the other way).
#include <limits>

namespace larkspur {

struct PageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The rectangle that stands for none, with an infinite origin.
    static constexpr PageRect null() {
        return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0};
    }
    bool isNull() const;

    // The same area with a width and a height of at least zero.
    PageRect standardised() const;

    friend constexpr bool operator==(const PageRect&, const PageRect&) = default;
};

}  // namespace larkspur
