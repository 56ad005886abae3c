#include "platform/photos/MovieBoxes.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform::photos::MovieBoxes {

namespace {

// No real movie has more boxes before its header than this.
constexpr int maxBoxes = 4096;

uint64_t bigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

bool readAt(int fd, int64_t offset, unsigned char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, out + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

struct Box {
    char type[4] = {};
    int64_t body = 0;  // where its contents begin
    int64_t end = 0;   // where the next box begins
};

// The box at `offset`, which must end by `limit`; none when its header does not fit or
// its size is impossible.
std::optional<Box> boxAt(int fd, int64_t offset, int64_t limit) {
    if (limit - offset < 8) return std::nullopt;
    std::array<unsigned char, 16> header{};
    if (!readAt(fd, offset, header.data(), 8)) return std::nullopt;
    Box box;
    std::memcpy(box.type, header.data() + 4, 4);
    uint64_t size = bigEndian(header.data(), 4);
    box.body = offset + 8;
    if (size == 1) {  // a 64-bit size follows the type
        if (limit - offset < 16 || !readAt(fd, offset + 8, header.data() + 8, 8)) return std::nullopt;
        size = bigEndian(header.data() + 8, 8);
        box.body = offset + 16;
    } else if (size == 0) {  // up to the end of what holds it
        size = static_cast<uint64_t>(limit - offset);
    }
    if (size < static_cast<uint64_t>(box.body - offset) || size > static_cast<uint64_t>(limit - offset))
        return std::nullopt;
    box.end = offset + static_cast<int64_t>(size);
    return box;
}

// The first box of type `type` among those from `begin` to `end`; none when there is none
// or a box on the way is malformed.
std::optional<Box> find(int fd, int64_t begin, int64_t end, const char* type, int& budget) {
    for (int64_t at = begin; at < end;) {
        if (--budget < 0) return std::nullopt;
        const auto box = boxAt(fd, at, end);
        if (!box) return std::nullopt;
        if (std::memcmp(box->type, type, 4) == 0) return box;
        at = box->end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> creationTime(int fd, int64_t size) {
    int budget = maxBoxes;
    const auto movie = find(fd, 0, size, "moov", budget);
    if (!movie) return std::nullopt;
    const auto header = find(fd, movie->body, movie->end, "mvhd", budget);
    if (!header) return std::nullopt;
    // Version (1 byte), flags (3), then the creation time: 4 bytes in version 0, 8 in 1.
    std::array<unsigned char, 12> fields{};
    if (header->end - header->body < 8 || !readAt(fd, header->body, fields.data(), 8)) return std::nullopt;
    uint64_t seconds = 0;
    if (fields[0] == 0) {
        seconds = bigEndian(fields.data() + 4, 4);
    } else if (fields[0] == 1) {
        if (header->end - header->body < 12 || !readAt(fd, header->body + 8, fields.data() + 8, 4))
            return std::nullopt;
        seconds = bigEndian(fields.data() + 4, 8);
    } else {
        return std::nullopt;
    }
    // Zero means unset; a time past what a signed count holds is no time.
    if (seconds == 0 || seconds > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(seconds) - movieEpochOffset;
}

}  // namespace platform::photos::MovieBoxes
