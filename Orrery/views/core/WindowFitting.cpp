#include "Orrery/views/core/WindowFitting.h"

#include "OrreryCore/texts/WindowFit.h"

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

void Asks::ask(int from, int to) {
    if (from == to || (!open_.empty() && open_.back().to == to)) return;
    open_.push_back({.from = from, .to = to});
    // A window system that never answers must not make every later height the application's.
    constexpr std::size_t kept = 8;
    if (open_.size() > kept) open_.erase(open_.begin());
}

bool Asks::answeredBy(int height) {
    auto answered = std::find_if(open_.begin(), open_.end(), [&](const Ask& ask) { return ask.to == height; });
    if (answered == open_.end()) {
        answered = std::find_if(open_.begin(), open_.end(), [&](const Ask& ask) {
            return height >= std::min(ask.from, ask.to) && height <= std::max(ask.from, ask.to);
        });
    }
    if (answered == open_.end()) return false;
    open_.erase(open_.begin(), answered + 1);
    return true;
}

}  // namespace orrery::views::WindowFitting
