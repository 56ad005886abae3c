#pragma once
// Moving a catalog database to a new name together with the files SQLite and the store
// keep beside it. A main file that arrives without its write-ahead log has lost every
// transaction still in the log, so the files move as one: either all of them reach the new
// name, or every one is back under the old name.
#include "drive-and-files/SystemCalls.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace orrery::CatalogMove {

// The write-ahead log, its shared-memory index, the store's record of the drive copy and
// its notes of records about to be placed.
inline constexpr std::array<std::string_view, 4> companions{"-wal", "-shm", "-own", "-placing"};

// Moves the companions of `from` that exist, then the main file last, each to the same
// suffix after `to` and never over an existing file. When a move fails, the files already
// moved are moved back, and the answer is that move's error; none when all moved.
std::error_code move(SystemCalls& calls, const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orrery::CatalogMove
