/*
 * Turns box headers into checked byte ranges, read through a descriptor (boxAt) or from memory
 * (boxIn); both leave decoding and size checks to boxOf. An accepted box ends past its start and
 * within the limit, so find can step from `end` to `end` and is sure to advance. No state is kept
 * between calls, and pread leaves the descriptor's own position alone.
 */
#include "platform/photos/IsoBoxes.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform::photos::IsoBoxes {

namespace {

// The box whose header (8 bytes, 16 with a 64-bit size) is `header`, at `offset`.
std::optional<Box> boxOf(const unsigned char* header, bool hasLong, int64_t offset, int64_t limit) {
    Box box;
    std::memcpy(box.type, header + 4, 4);
    uint64_t size = bigEndian(header, 4);
    box.body = offset + 8;
    if (size == 1) {  // a 64-bit size follows the type
        if (!hasLong) return std::nullopt;
        size = bigEndian(header + 8, 8);
        box.body = offset + 16;
    } else if (size == 0) {  // up to the end of what holds it
        size = static_cast<uint64_t>(limit - offset);
    }
    // Compared unsigned, before the cast below, so a 64-bit size beyond int64_t is refused. At
    // offset 100 with limit 150, sizes 8 to 50 pass for a short header.
    if (size < static_cast<uint64_t>(box.body - offset) || size > static_cast<uint64_t>(limit - offset))
        return std::nullopt;
    box.end = offset + static_cast<int64_t>(size);
    return box;
}

}  // namespace

uint64_t bigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    // More than 8 bytes would push the first ones out of the value; 00 00 01 02 gives 258.
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

bool readAt(int fd, int64_t offset, unsigned char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, out + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended early; a short read just goes round again.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

std::optional<Box> boxAt(int fd, int64_t offset, int64_t limit) {
    if (limit - offset < 8) return std::nullopt;
    std::array<unsigned char, 16> header{};
    if (!readAt(fd, offset, header.data(), 8)) return std::nullopt;
    // If these bytes cannot be had, boxOf refuses the box.
    const bool hasLong = bigEndian(header.data(), 4) == 1 && limit - offset >= 16 &&
                         readAt(fd, offset + 8, header.data() + 8, 8);
    return boxOf(header.data(), hasLong, offset, limit);
}

std::optional<Box> find(int fd, int64_t begin, int64_t end, const char* type, int& budget) {
    for (int64_t at = begin; at < end;) {
        // The caller's counter, so successive searches can share one bound.
        if (--budget < 0) return std::nullopt;
        const auto box = boxAt(fd, at, end);
        if (!box) return std::nullopt;
        if (std::memcmp(box->type, type, 4) == 0) return box;
        at = box->end;
    }
    return std::nullopt;
}

std::optional<Box> boxIn(const unsigned char* bytes, int64_t offset, int64_t limit) {
    if (limit - offset < 8) return std::nullopt;
    return boxOf(bytes + offset, limit - offset >= 16, offset, limit);
}

}  // namespace platform::photos::IsoBoxes
