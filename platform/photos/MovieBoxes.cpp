#include "platform/photos/MovieBoxes.h"

#include "platform/photos/IsoBoxes.h"

#include <array>
#include <cstring>

namespace platform::photos::MovieBoxes {

namespace {

using IsoBoxes::bigEndian;
using IsoBoxes::find;
using IsoBoxes::readAt;

// No real movie has more boxes before its header than this.
constexpr int maxBoxes = 4096;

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
