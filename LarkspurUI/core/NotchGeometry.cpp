#include "LarkspurUI/core/NotchGeometry.h"

namespace larkspur::ui {

NotchGeometry NotchGeometry::current(const std::vector<Screen>& screens, const std::optional<Frame>& mainScreen,
                                     double statusBarThickness) {
    for (const Screen& screen : screens) {
        if (screen.topInset <= 0) continue;
        if (!screen.leftArea || !screen.rightArea) break;
        // A screen 1500 wide at x 0 with areas of 650 each gives width 200 and centre 0 + 650 +
        // 100 = 750.
        const double width = screen.frame.width - screen.leftArea->width - screen.rightArea->width;
        return {.screen = screen.frame,
                .centerX = screen.frame.x + screen.leftArea->width + width / 2,
                .notch = {.width = width, .height = screen.topInset},
                .hasNotch = true};
    }
    const Frame frame = mainScreen.value_or(Frame{.x = 0, .y = 0, .width = 1440, .height = 900});
    return {.screen = frame,
            .centerX = frame.x + frame.width / 2,
            .notch = {.width = 24, .height = statusBarThickness},
            .hasNotch = false};
}

}  // namespace larkspur::ui
