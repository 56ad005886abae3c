#include "platform/photos/ImageMetadata.h"

#include "platform/photos/ExifDate.h"

#include <cmath>
#include <mutex>
#include <string>

// exiv2 0.27's headers still use std::auto_ptr: this is the only file that includes them,
// and they are included as a system header so that their warnings stay theirs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace platform::photos::ImageMetadata {

namespace {

void setUp() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Its messages about odd files would reach the user's terminal.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Once, before any thread parses: the XMP toolkit keeps global state.
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

std::string text(const Exiv2::ExifData& exif, const char* key) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() ? std::string() : found->toString();
}

// Degrees from the three rationals (degrees, minutes, seconds) of a GPS coordinate and its
// reference letter; none when the entry is missing or not a coordinate.
std::optional<double> degrees(const Exiv2::ExifData& exif, const char* key, const char* refKey, char negative,
                              double limit) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end() || found->count() != 3) return std::nullopt;
    double value = 0;
    double scale = 1;
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational part = found->toRational(i);
        if (part.second == 0) return std::nullopt;
        value += static_cast<double>(part.first) / part.second / scale;
        scale *= 60;
    }
    if (!std::isfinite(value) || value < 0 || value > limit) return std::nullopt;
    const std::string ref = text(exif, refKey);
    return !ref.empty() && ref.front() == negative ? -value : value;
}

FileMetadata fromExif(const Exiv2::ExifData& exif) {
    FileMetadata out;
    out.date = ExifDate::moment(text(exif, "Exif.Photo.DateTimeOriginal"), text(exif, "Exif.Photo.SubSecTimeOriginal"),
                                text(exif, "Exif.Photo.OffsetTimeOriginal"));
    const auto latitude = degrees(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S', 90);
    const auto longitude = degrees(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W', 180);
    if (latitude && longitude) out.location = Coordinate{.latitude = *latitude, .longitude = *longitude};
    return out;
}

}  // namespace

FileMetadata read(int fd) {
    setUp();
    try {
        // Opened through the descriptor's own entry: the file read is the one opened, even
        // when its name has meanwhile been given to another file or a link.
        auto image = Exiv2::ImageFactory::open("/proc/self/fd/" + std::to_string(fd), false);
        if (image.get() == nullptr) return {};
        image->readMetadata();
        return fromExif(image->exifData());
    } catch (...) {
        // A damaged or hostile file: exiv2 throws its own errors, std::bad_alloc for sizes
        // it believed, and others.
        return {};
    }
}

}  // namespace platform::photos::ImageMetadata

#pragma GCC diagnostic pop
