#pragma once
// What a photo or video file's own metadata says of it: when it was taken (Unix seconds,
// with fraction) and where. Either may be absent. `failed` tells a file whose metadata
// could not be read (damaged, or beyond what reading metadata may cost) from one that has
// none: such a file is read again only once it has changed.
#include "platform/photos/PhotoLibrary.h"

#include <optional>

namespace platform::photos {

struct FileMetadata {
    std::optional<double> date;
    std::optional<Coordinate> location;
    bool failed = false;

    bool operator==(const FileMetadata& other) const {
        const auto same = [](const std::optional<Coordinate>& a, const std::optional<Coordinate>& b) {
            return a.has_value() == b.has_value() &&
                   (!a || (a->latitude == b->latitude && a->longitude == b->longitude));
        };
        return date == other.date && same(location, other.location) && failed == other.failed;
    }
};

}  // namespace platform::photos
