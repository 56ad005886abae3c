#pragma once
// The boxes of an ISO base media file (QuickTime and MP4 movies, HEIF and AVIF images),
// read through a descriptor. The file is outside input: each box is checked against what
// holds it before anything in it is read, so that no file makes a reader go past its end.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::photos::IsoBoxes {

uint64_t bigEndian(const unsigned char* bytes, int count);

// Reads `count` bytes at `offset`; false when the file ends first or cannot be read.
bool readAt(int fd, int64_t offset, unsigned char* out, size_t count);

struct Box {
    char type[4] = {};
    int64_t body = 0;  // where its contents begin
    int64_t end = 0;   // where the next box begins
};

// The box at `offset`, which must end by `limit`; none when its header does not fit or
// its size is impossible.
std::optional<Box> boxAt(int fd, int64_t offset, int64_t limit);

// The first box of `type` among those from `begin` to `end`; none when there is none, a box
// on the way is malformed, or more than `budget` boxes were looked at (it counts down).
std::optional<Box> find(int fd, int64_t begin, int64_t end, const char* type, int& budget);

// The same as boxAt, for a box in `bytes` (`limit` bytes of them).
std::optional<Box> boxIn(const unsigned char* bytes, int64_t offset, int64_t limit);

}  // namespace platform::photos::IsoBoxes
