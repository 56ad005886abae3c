#include "LarkspurUI/core/FlowAreas.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/Formatting.h"

#include <algorithm>
#include <cmath>

namespace larkspur::ui {

namespace AreaSidebarRules {

std::string busyText(const std::optional<AreaBusy>& busy) {
    if (!busy) return "";
    // A percentage needs a whole number; a fraction that is none says it is working.
    if (busy->isUnknown() || !std::isfinite(busy->done())) return Copy::Flow::working();
    const double percent = std::round(busy->done() * 100);  // halves away from zero
    // Far outside 0...1 the number is still said, limited to what a whole count holds.
    const double limited = std::clamp(percent, -1e15, 1e15);
    return Copy::Flow::busy(int64_t(limited));
}

bool showsCount(std::optional<int64_t> count) { return count && *count >= 1; }

std::string spokenValue(const std::optional<AreaBusy>& busy, std::optional<int64_t> count,
                        const std::string& countSpoken) {
    std::string value = busyText(busy);
    const std::string counted = showsCount(count) ? countSpoken : "";
    if (!value.empty() && !counted.empty()) value += ", ";
    return value + counted;
}

double fillWidth(double done) {
    if (done > 1) return trackWidth;
    if (!std::isfinite(done)) return trackWidth * 0.125;
    return std::max(done, 0.125) * trackWidth;
}

std::optional<char> shortcutDigit(size_t index) {
    if (index >= shortcutTiles) return std::nullopt;
    return char('1' + index);
}

}  // namespace AreaSidebarRules

std::string suggestionLabel(const std::string& title, std::optional<int64_t> size, const std::string& reason) {
    std::string label = title;
    if (size) label += ", " + Formatting::bytes(*size);
    return label + ". " + reason;
}

std::string suggestionOpenLabel(const std::string& openTitle, const std::string& title) {
    return openTitle + ", " + title;
}

}  // namespace larkspur::ui
