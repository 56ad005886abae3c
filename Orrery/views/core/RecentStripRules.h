#pragma once
// The recent strip's display-free rules: how many tiles fit its width, which photos show,
// its texts, and the key its loading restarts on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orrery::views::recentStrip {

// A tile's edge and the room between two tiles, in points; a slot is both.
constexpr double tile = 56;
constexpr double gap = 12;
constexpr double pitch = tile + gap;
// Above the strip when a tile shows.
constexpr double topMargin = 24;

// How many tiles fit `width` points: at least one, also before the width is known.
int64_t slotCount(double width);

// The identifiers that show: those of `ids` with an image, in the order of `ids`, cut to
// `slotCount`. A photo whose image has not arrived takes no place.
std::vector<std::string> shownIds(const std::vector<std::string>& ids,
                                  const std::function<bool(const std::string&)>& hasImage, int64_t slotCount);

// "Just copied" while a run goes on, else "Last copied".
std::string title(bool running);
// What assistive technologies read for `count` tiles; empty for none.
std::string accessibleLabel(int64_t count);

// What a load is started for: the identifiers, and whether the strip can be seen (its
// window shown, or the strip drawn off screen). A new load starts when this changes.
struct Load {
    std::vector<std::string> ids;
    bool shown = false;
    bool operator==(const Load&) const = default;
};

}  // namespace orrery::views::recentStrip
