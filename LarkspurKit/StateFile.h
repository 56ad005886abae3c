#pragma once
// What a reader of the application's own state files (the JSON store's files, the user
// defaults, the run history, the files backup's records) takes as one: a regular file,
// reached without following a link, of at most a few MiB. Anything else in its place (a
// link, say to /dev/zero, a device, a pipe, a file of gigabytes) would be read until memory
// runs out at every start; it is refused as damaged, and its reader moves it aside.
#include <sys/stat.h>

#include <fcntl.h>

#include <cstddef>
#include <string>

namespace larkspur::StateFile {

// Far beyond any state file the application writes (the run history keeps 200 runs).
inline constexpr size_t maxBytes = size_t{4} << 20;

// For open(): a link in the file's place fails with ELOOP, a pipe does not hold the reader up.
inline constexpr int openFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// 0 when the open file with these facts may be read; else EISDIR for a folder, EINVAL for
// any other file that is not a regular one, EFBIG for one larger than `limit` bytes.
int refusal(const struct ::stat& facts, size_t limit = maxBytes);

// Why a state file could not be read, for a log line: the refusals above and a link in
// its place (ELOOP) in words of their own, any other error number as the system says it.
std::string describe(int error, size_t limit = maxBytes);

}  // namespace larkspur::StateFile
