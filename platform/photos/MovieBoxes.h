#pragma once
// The creation time a QuickTime or MP4 movie records in its movie header (`moov`/`mvhd`),
// read by walking the file's ISO-BMFF boxes. The file is outside input: every box's size
// is checked against its parent and the file before anything in it is read, and the walk
// stops after a fixed number of boxes, so that no file makes it read past its end, loop,
// or take long.
#include <cstdint>
#include <optional>

namespace platform::photos::MovieBoxes {

// Seconds between 1904-01-01 (the movie clock's start) and the Unix epoch.
inline constexpr int64_t movieEpochOffset = 2082844800;

// The movie header's creation time as Unix seconds, read through `fd` from a file of
// `size` bytes; none when the file has no sound movie header or the time is zero.
std::optional<int64_t> creationTime(int fd, int64_t size);

}  // namespace platform::photos::MovieBoxes
