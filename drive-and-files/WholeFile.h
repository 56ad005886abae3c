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

// A file from outside the application's own folders: a drive's record, a file in a folder
// the user picked. Whatever lies there may be hostile or a drive's damage: a pipe that
// never answers, a link to a device that never ends, a sparse file of gigabytes.
struct OutsideFile {
    // The folder as the user named it (links on its own path are the user's choice).
    std::string folder;
    // The file below it, names separated by "/"; nothing on the way is followed as a link.
    std::string relative;
    // The most bytes read from it.
    size_t limit = 0;
};

// 0 when the open file `fd` may be read within `limit` bytes (larkspur::StateFile's rule),
// else the error number of the refusal or of the fstat; `status` is given the file's facts.
int refusalOf(SystemCalls& calls, int fd, size_t limit, struct ::stat& status);

// Opens an outside file for reading without following a link below its folder and without
// blocking (a pipe in its place does not hold the caller up), and only when it is a regular
// file of at most its limit. The descriptor, which the caller closes, or the error number:
// ELOOP or ENOTDIR for a link on the way, EISDIR, EINVAL and EFBIG as larkspur::StateFile
// refuses, any other as the system gave it.
std::expected<int, int> openOutsideFile(SystemCalls& calls, const OutsideFile& file);

// The bytes of the open file `fd`, read to its end but never past `limit` (a file that
// grows while it is read fails with EFBIG as well), or the error number of the read;
// `size`, the file's size when it was opened, saves growing the buffer.
std::expected<std::string, int> readBounded(SystemCalls& calls, int fd, size_t limit, size_t size = 0);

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
