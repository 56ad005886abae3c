#pragma once
// The card texts of the main window that depend on a value: the preview of the next run
// and the spoken label of one box of the year grid. The last-check lines take a date
// text and a count as they are: Words::key::lastCheckedOK and lastCheckedLook.
#include <cstdint>
#include <string>
#include <string_view>

namespace orrery::Words {

// What the next run would copy: `items` new items and `bytes` to copy; without a new item
// (edits only) the size alone.
std::string runToCopy(int64_t items, int64_t bytes);

// The accessibility label of the year box `year` holding `items` items, `done` of them on
// the drive named `drive`; `copyingNow` when the running backup is copying that year. A
// box whose items are all on the drive says so even while it is being copied.
std::string yearsAx(std::string_view year, int64_t items, int64_t done, std::string_view drive, bool copyingNow);

}  // namespace orrery::Words
