#pragma once
// The measures of the state symbol's faces, and which face changes draw the check in.
#include "LarkspurUI/core/StateFace.h"

#include <optional>

namespace larkspur::ui {

namespace StateSymbolRules {

// The line of every ring of a symbol `size` points wide: size / 12, at least 1.5 pt.
double lineWidth(double size);
// The count's font size in a `found` disc: half the size up to 9 (negative counts too),
// 0.4 of it from 10 on, so that two digits fit.
double countFontSize(int64_t count, double size);

}  // namespace StateSymbolRules

// Follows the faces a symbol shows and decides whether its done face is drawn in by the
// animated check: only when a symbol already on screen turns to done from another face.
// A symbol that first shows done, or that is shown the face it already has, keeps the
// still disc.
class FaceTracker {
public:
    // Shows `face`; true when it differs from the face shown before (the first face
    // counts as a change of what is shown, but draws nothing in).
    bool show(const StateFace& face);

    const std::optional<StateFace>& face() const { return face_; }
    bool drawDone() const { return drawDone_; }

private:
    std::optional<StateFace> face_;
    bool drawDone_ = false;
};

}  // namespace larkspur::ui
