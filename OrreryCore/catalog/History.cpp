/*
 * Builds new lists for the run history and leaves the given ones untouched: one puts a run's entry
 * in front and trims the tail, the other keeps a single backup's entries.
 */
#include "OrreryCore/catalog/History.h"

#include <algorithm>
#include <iterator>

namespace orrery::History {

std::vector<HistoryEntry> adding(const HistoryEntry& entry, const std::vector<HistoryEntry>& list) {
    if (entry.isEmpty()) return list;
    std::vector<HistoryEntry> out;
    out.reserve(std::min(list.size() + 1, limit));
    out.push_back(entry);
    // The new entry takes one of the places: a full list of 200 gives its first 199, so its oldest
    // entry falls off.
    const size_t kept = std::min(list.size(), limit - 1);
    out.insert(out.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept));
    return out;
}

std::vector<HistoryEntry> entries(const std::vector<HistoryEntry>& list, const std::optional<std::string>& forBackup) {
    std::vector<HistoryEntry> out;
    if (!forBackup) return out;
    std::ranges::copy_if(list, std::back_inserter(out),
                         [&](const HistoryEntry& entry) { return entry.backupId == *forBackup; });
    return out;
}

}  // namespace orrery::History
