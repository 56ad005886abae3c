/*
 * Counts the tools a row can show by adding up their widths, first for the whole list and then one
 * by one.
 */
#include "LarkspurUI/core/ToolRowFit.h"

#include "LarkspurKit/Copy.h"

#include <cmath>

namespace larkspur::ui::ToolRowFit {
namespace {

constexpr double spacing = 4;

}  // namespace

double toolWidth(double titleWidth) { return std::ceil(titleWidth) + 16 + 6 + 28; }

int64_t fit(const std::vector<std::string>& tools, const std::vector<std::string>& pinned, double width,
            const Measure& measure) {
    const auto inRow = [&](const std::string& title) { return toolWidth(measure(title)) + spacing; };
    if (tools.empty()) return 0;
    double pinnedWidth = 0;
    for (const std::string& title : pinned) pinnedWidth += inRow(title);
    const double available = width - pinnedWidth - 8;
    double all = 0;
    for (const std::string& title : tools) all += inRow(title);
    if (all <= available) return int64_t(tools.size());

    // With no pinned tools, titles of 40 take 94 each and a More title of 30 takes 84. In a width
    // of 280, three tools need 282 of 272, so 188 is left after More and exactly two show.
    double left = available - inRow(Copy::Tools::more());
    int64_t count = 0;
    for (const std::string& title : tools) {
        const double need = inRow(title);
        if (need > left) break;
        left -= need;
        ++count;
    }
    return count;
}

}  // namespace larkspur::ui::ToolRowFit
