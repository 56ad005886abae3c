/*
 * Joins two identifier lists so that one in both keeps only its newer place, then trims the oldest
 * from the front.
 */
#include "OrreryCore/Recent.h"

#include <unordered_set>

namespace orrery::Recent {

std::vector<std::string> merge(const std::vector<std::string>& earlier, const std::vector<std::string>& newer) {
    std::unordered_set<std::string> fresh(newer.begin(), newer.end());
    std::vector<std::string> out;
    out.reserve(earlier.size() + newer.size());
    for (const auto& id : earlier)
        if (!fresh.contains(id)) out.push_back(id);
    out.insert(out.end(), newer.begin(), newer.end());
    // Without the size check, a shorter list would step back past its beginning.
    if (out.size() > limit) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(limit));
    return out;
}

}  // namespace orrery::Recent
