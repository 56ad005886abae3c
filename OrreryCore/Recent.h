#pragma once
#include <string>
#include <vector>

namespace orrery::Recent {

// The most recently landed assets, at most this many.
inline constexpr size_t limit = 24;

// The identifiers of `earlier` that are not in `newer`, in order, then `newer` in order;
// only the last 24 when there are more.
std::vector<std::string> merge(const std::vector<std::string>& earlier, const std::vector<std::string>& newer);

}  // namespace orrery::Recent
