#pragma once
// How many tools of an overflow tool row show in a given width; the rest go into its More
// menu. A tool's width is its title's measured width, rounded up, plus its pill's padding
// and symbol (16 + 6 + 28); in the row each takes that plus 4 of spacing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace larkspur::ui::ToolRowFit {

// The width of a title set in the kit's 12-pt semibold face.
using Measure = std::function<double(const std::string& title)>;

// The width of a tool button whose title measures `titleWidth`.
double toolWidth(double titleWidth);

// How many of `tools`, from the first, show in `width` beside the pinned tools. All of
// them when they fit in the width less the pinned tools and 8; otherwise room for the
// More button is kept and the tools are counted in order up to the first that does not fit.
int64_t fit(const std::vector<std::string>& tools, const std::vector<std::string>& pinned, double width,
            const Measure& measure);

}  // namespace larkspur::ui::ToolRowFit
