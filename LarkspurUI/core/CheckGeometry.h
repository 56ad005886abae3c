#pragma once
// Where the drawn check mark sits in its view: a disc of the view's shorter side, centred,
// and inside it a check stroke of three points whose line grows with the disc but never
// gets thinner than 1.5 pt. All in the view's coordinates, y downwards.
#include <array>

namespace larkspur::ui {

struct CheckGeometry {
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };

    // The disc's square in the view.
    double x = 0;
    double y = 0;
    double side = 0;
    // The stroke's start, corner and end, relative to the disc's square.
    std::array<Point, 3> stroke;
    double lineWidth = 0;
    // The length of the stroke's path, the length a pen travels to draw it.
    double length = 0;
};

// The check of a view `width` by `height` points.
CheckGeometry checkGeometry(double width, double height);

}  // namespace larkspur::ui
