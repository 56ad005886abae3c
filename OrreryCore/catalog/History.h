#pragma once
// The run history's list rules. The list itself is a plain vector, newest entry first.
#include "OrreryCore/catalog/HistoryEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace orrery::History {

// The most entries the history keeps.
inline constexpr size_t limit = 200;

// The list with `entry` put first, unless the entry is empty; the oldest entries past the
// limit fall off.
std::vector<HistoryEntry> adding(const HistoryEntry& entry, const std::vector<HistoryEntry>& list);

// The entries of one backup, in the list's order; none without a backup.
std::vector<HistoryEntry> entries(const std::vector<HistoryEntry>& list, const std::optional<std::string>& forBackup);

}  // namespace orrery::History
