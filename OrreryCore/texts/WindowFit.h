#pragma once
// How tall the main window should be for its content, or that it should stay as it is.
#include <optional>

namespace orrery::WindowFit {

// The new height in points for content that needs `proposed`, kept within `minimum` and
// `maximum` (the maximum wins when they cross). None, to leave the window as it is, when
// the user sized it by hand, when it may only grow (`growOnly`) and would shrink, or when
// the change is under one point.
std::optional<double> height(bool growOnly, bool userSized, double proposed, double current, double minimum,
                             double maximum);

}  // namespace orrery::WindowFit
