#pragma once
// Sorting positions by the texts they name, for a million texts at a time: comparing views
// chases a pointer into scattered texts at every step, and paths share long beginnings
// ("Projects 12/Folder 345/...") that every compare walks again. Here each round sorts a
// compact array of the texts' next eight bytes, read once per text, and only the texts
// still tied read further.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orrery {

// Orders `positions` (indexes into `texts`) so that their texts ascend byte by byte, as
// std::string_view compares them; positions of equal texts end up next to each other.
void sortByText(std::vector<uint32_t>& positions, std::span<const std::string_view> texts);

}  // namespace orrery
