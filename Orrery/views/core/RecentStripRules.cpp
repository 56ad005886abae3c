#include "Orrery/views/core/RecentStripRules.h"

#include "OrreryCore/texts/WordsKey.h"

#include <algorithm>
#include <cmath>

namespace orrery::views::recentStrip {

int64_t slotCount(double width) {
    const double fit = std::floor((width + gap) / pitch);
    // Not a number, or below one, is one; a width no screen has is bounded before it is cut
    // to an integer.
    if (!(fit >= 1)) return 1;
    return static_cast<int64_t>(std::min(fit, 1e9));
}

std::vector<std::string> shownIds(const std::vector<std::string>& ids,
                                  const std::function<bool(const std::string&)>& hasImage, int64_t slotCount) {
    std::vector<std::string> shown;
    for (const std::string& id : ids) {
        if (static_cast<int64_t>(shown.size()) >= slotCount) break;
        if (hasImage(id)) shown.push_back(id);
    }
    return shown;
}

std::string title(bool running) { return running ? Words::key::recentTitleRunning() : Words::key::recentTitle(); }

std::string accessibleLabel(int64_t count) { return count > 0 ? Words::key::recentAx(count) : std::string(); }

}  // namespace orrery::views::recentStrip
