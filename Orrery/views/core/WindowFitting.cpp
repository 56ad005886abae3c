#include "Orrery/views/core/WindowFitting.h"

#include "OrreryCore/WindowFit.h"

#include <algorithm>

namespace orrery::views::WindowFitting {

std::optional<Box> frame(const Facts& facts) {
    const double chrome = facts.frame.height - facts.content;
    const auto target = WindowFit::height(facts.growOnly, facts.userSized, facts.needed, facts.content, minimumContent,
                                          facts.limit - chrome);
    if (!target) return std::nullopt;
    const double height = chrome + *target;
    // The top edge stays; then the bottom is kept inside the area, and the top last, so that
    // a window taller than the area stands at its top.
    double top = facts.frame.y;
    if (facts.area) {
        top = std::min(top, facts.area->y + facts.area->height - height);
        top = std::max(top, facts.area->y);
    }
    return Box{.x = facts.frame.x, .y = top, .width = facts.frame.width, .height = height};
}

}  // namespace orrery::views::WindowFitting
