#pragma once
// A path's pieces between its "/" separators, the empty ones left out, so leading,
// trailing and doubled separators give none.
#include <string_view>
#include <vector>

namespace orrery {

std::vector<std::string_view> pathPieces(std::string_view path);

}  // namespace orrery
