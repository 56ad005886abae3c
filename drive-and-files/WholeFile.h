#pragma once
// Reading a whole state file through the system-call seam.
#include "drive-and-files/SystemCalls.h"

#include "LarkspurKit/Date.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

// The file's bytes, or the error number that stopped the read. Only a regular file reached
// without following a link is read (larkspur::StateFile's rule): a link in its place fails
// with ELOOP, a folder with EISDIR, any other kind of file with EINVAL, and one larger than
// `limit` bytes with EFBIG.
std::expected<std::string, int> readWholeFile(SystemCalls& calls, const std::string& path,
                                              size_t limit = SIZE_MAX);

// Moves a state file that exists but cannot be read or decoded out of the way of the next
// save: to "<name>.damaged.json", or "<name>.damaged-<Unix seconds of now>.json" when that
// is taken, never over another file; when both are taken the file stays where it is.
// Answers where the file went; none when it stayed.
std::optional<std::filesystem::path> moveDamagedAside(SystemCalls& calls, const std::filesystem::path& file,
                                                      larkspur::Date now);

// The log line of a damaged state file, `name` as the line shows it, `why` what was wrong
// with it, and `aside` where moveDamagedAside put it (none when it stayed).
std::string damagedLine(std::string_view name, std::string_view why, const std::optional<std::filesystem::path>& aside);

}  // namespace orrery
