#include "platform/photos/ImageMetadata.h"

#include "platform/photos/ExifDate.h"
#include "platform/photos/IsoBoxes.h"

#include <libheif/heif.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// exiv2 0.27's headers still use std::auto_ptr: this is the only file that includes them,
// and they are included as a system header so that their warnings stay theirs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace platform::photos::ImageMetadata {

namespace {

// What reading one HEIF or AVIF file's metadata may cost. Phones and encoders write a `meta`
// box of a few KiB and an Exif item of tens of KiB, a few boxes deep.
constexpr int64_t metaBytes = 4 << 20;       // the `meta` box, read whole to be checked
constexpr int64_t exifBytes = 4 << 20;       // the Exif item
constexpr int64_t readBytes = 16 << 20;      // all that libheif may read of the file
constexpr int topLevelBoxes = 1024;          // boxes beside `meta` at the file's top
constexpr int metaBoxes = 16384;             // boxes inside `meta`, at every depth
constexpr int metaDepth = 8;                 // boxes inside boxes inside `meta`
constexpr auto readTime = std::chrono::seconds(2);

void setUp() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Its messages about odd files would reach the user's terminal.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Once, before any thread parses: the XMP toolkit keeps global state.
        Exiv2::XmpParser::initialize();
        // Its reader of ISO base media files takes time and memory that grow with the square
        // of the boxes' nesting; such files are read through libheif instead.
        Exiv2::enableBMFF(false);
        // libheif's own start (its codec plugins) before threads share it; never undone,
        // as the reading goes on for the process's life.
        heif_init(nullptr);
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

FileMetadata failed() { return {.failed = true}; }

// The boxes libheif reads the boxes inside of, and how many bytes of their own (version and
// flags, counts) come before those; others it reads whole or passes over.
std::optional<int64_t> childrenAfter(const char* type, const unsigned char* body, int64_t bodySize) {
    const std::string_view name(type, 4);
    if (name == "iprp" || name == "ipco" || name == "dinf" || name == "grpl") return 0;
    if (name == "meta" || name == "iref") return 4;
    if (name == "dref") return 8;
    if (name == "iinf") {  // version 0 counts its entries in 2 bytes, later ones in 4
        if (bodySize < 1) return std::nullopt;
        return body[0] == 0 ? 6 : 8;
    }
    return std::nullopt;
}

// Whether the boxes from `begin` to `end` of `bytes`, and the boxes inside them that libheif
// would read, are well formed and within the bounds; `boxes` counts down.
bool withinBounds(const unsigned char* bytes, int64_t begin, int64_t end, int depth, int& boxes) {
    for (int64_t at = begin; at < end;) {
        if (--boxes < 0) return false;
        const auto box = IsoBoxes::boxIn(bytes, at, end);
        if (!box) return false;
        if (const auto skip = childrenAfter(box->type, bytes + box->body, box->end - box->body)) {
            if (depth >= metaDepth || box->end - box->body < *skip) return false;
            if (!withinBounds(bytes, box->body + *skip, box->end, depth + 1, boxes)) return false;
        }
        at = box->end;
    }
    return true;
}

// The file as libheif reads it: at most `readBytes` and for at most `readTime` in all.
struct BoundedReader {
    int fd = -1;
    int64_t size = 0;
    int64_t position = 0;
    int64_t read = 0;
    std::chrono::steady_clock::time_point deadline;

};

BoundedReader& readerOf(void* userdata) { return *static_cast<BoundedReader*>(userdata); }

constexpr heif_reader boundedCalls{
    .reader_api_version = 1,
    .get_position = [](void* userdata) { return readerOf(userdata).position; },
    .read =
        [](void* data, size_t count, void* userdata) {
            BoundedReader& self = readerOf(userdata);
            self.read += static_cast<int64_t>(count);
            if (self.read > readBytes || std::chrono::steady_clock::now() > self.deadline) return -1;
            if (!IsoBoxes::readAt(self.fd, self.position, static_cast<unsigned char*>(data), count)) return -1;
            self.position += static_cast<int64_t>(count);
            return 0;
        },
    .seek =
        [](int64_t position, void* userdata) {
            BoundedReader& self = readerOf(userdata);
            if (position < 0 || position > self.size) return -1;
            self.position = position;
            return 0;
        },
    .wait_for_file_size =
        [](int64_t target, void* userdata) {
            return target <= readerOf(userdata).size ? heif_reader_grow_status_size_reached
                                                     : heif_reader_grow_status_size_beyond_eof;
        },
};

// The EXIF of a HEIF or AVIF file: the Exif item of its primary image, found by libheif
// once the file's boxes were checked against the bounds, and decoded by exiv2.
FileMetadata readHeif(int fd, int64_t size) {
    const auto started = std::chrono::steady_clock::now();
    // The top: a few boxes, one `meta` among them.
    std::optional<IsoBoxes::Box> meta;
    int count = 0;
    for (int64_t at = 0; at < size;) {
        if (++count > topLevelBoxes) return failed();
        const auto box = IsoBoxes::boxAt(fd, at, size);
        if (!box) return failed();
        if (!meta && std::memcmp(box->type, "meta", 4) == 0) meta = box;
        at = box->end;
    }
    if (!meta) return {};
    if (meta->end - meta->body > metaBytes) return failed();
    // Read whole and checked before libheif reads it: its nesting and its number of boxes.
    std::vector<unsigned char> body(static_cast<size_t>(meta->end - meta->body));
    int boxes = metaBoxes;
    if (body.size() < 4 || !IsoBoxes::readAt(fd, meta->body, body.data(), body.size()) ||
        !withinBounds(body.data(), 4, static_cast<int64_t>(body.size()), 1, boxes))
        return failed();

    BoundedReader reader{.fd = fd, .size = size, .deadline = started + readTime};
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    if (!context) return failed();
    if (heif_context_read_from_reader(context.get(), &boundedCalls, &reader, nullptr).code != heif_error_Ok)
        return failed();
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok) return failed();
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> image(raw, heif_image_handle_release);
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(image.get(), "Exif", &id, 1) < 1) return {};
    const size_t length = heif_image_handle_get_metadata_size(image.get(), id);
    if (length > static_cast<size_t>(exifBytes)) return failed();
    std::vector<unsigned char> block(length);
    if (length < 4 || heif_image_handle_get_metadata(image.get(), id, block.data()).code != heif_error_Ok)
        return failed();
    // The item begins with where the TIFF header lies after these four bytes (past "Exif\0\0").
    const uint64_t skip = IsoBoxes::bigEndian(block.data(), 4);
    if (skip > length - 4) return failed();
    const auto* tiff = block.data() + 4 + skip;
    const auto tiffLength = static_cast<uint32_t>(length - 4 - skip);
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, tiff, tiffLength);
    return fromExif(exif);
}

// The entries of a TIFF block, decoded as its first directory, added to `exif` under the
// group they belong to.
void addAs(Exiv2::ExifData& exif, const std::vector<unsigned char>& tiff, const char* group) {
    Exiv2::ExifData decoded;
    Exiv2::ExifParser::decode(decoded, tiff.data(), static_cast<uint32_t>(tiff.size()));
    for (const Exiv2::Exifdatum& datum : decoded) exif.add(Exiv2::ExifKey(datum.tag(), group), &datum.value());
}

// The EXIF of Canon's CR3: in the movie box, a `uuid` box of Canon's holds TIFF blocks, of
// which CMT2 is the Exif directory and CMT4 the GPS one.
FileMetadata readCr3(int fd, int64_t size) {
    static constexpr unsigned char canon[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                                0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
    int boxes = topLevelBoxes;
    const auto movie = IsoBoxes::find(fd, 0, size, "moov", boxes);
    if (!movie) return failed();
    std::optional<IsoBoxes::Box> blocks;
    for (int64_t at = movie->body; at < movie->end && !blocks;) {
        const auto box = IsoBoxes::find(fd, at, movie->end, "uuid", boxes);
        if (!box) return failed();
        unsigned char id[16] = {};
        if (box->end - box->body >= 16 && IsoBoxes::readAt(fd, box->body, id, 16) && std::memcmp(id, canon, 16) == 0)
            blocks = box;
        at = box->end;
    }
    if (!blocks) return failed();
    Exiv2::ExifData exif;
    for (const auto& [type, group] : {std::pair{"CMT2", "Photo"}, std::pair{"CMT4", "GPSInfo"}}) {
        int budget = topLevelBoxes;
        const auto block = IsoBoxes::find(fd, blocks->body + 16, blocks->end, type, budget);
        if (!block) continue;
        if (block->end - block->body > exifBytes) return failed();
        std::vector<unsigned char> tiff(static_cast<size_t>(block->end - block->body));
        if (!IsoBoxes::readAt(fd, block->body, tiff.data(), tiff.size())) return failed();
        addAs(exif, tiff, group);
    }
    return fromExif(exif);
}

// Whether the file begins as an ISO base media file does, with its `ftyp` box, and whether
// its brand is Canon's raw format's.
struct Boxed {
    bool boxed = false;
    bool cr3 = false;
};

Boxed boxedOf(int fd) {
    unsigned char head[12] = {};
    if (!IsoBoxes::readAt(fd, 0, head, sizeof head) || std::memcmp(head + 4, "ftyp", 4) != 0) return {};
    return {.boxed = true, .cr3 = std::memcmp(head + 8, "crx ", 4) == 0};
}

}  // namespace

FileMetadata read(int fd) {
    setUp();
    try {
        struct stat status {};
        if (::fstat(fd, &status) != 0) return failed();
        if (const Boxed boxed = boxedOf(fd); boxed.boxed)
            return boxed.cr3 ? readCr3(fd, static_cast<int64_t>(status.st_size))
                             : readHeif(fd, static_cast<int64_t>(status.st_size));
        // Opened through the descriptor's own entry: the file read is the one opened, even
        // when its name has meanwhile been given to another file or a link.
        auto image = Exiv2::ImageFactory::open("/proc/self/fd/" + std::to_string(fd), false);
        if (image.get() == nullptr) return failed();
        image->readMetadata();
        return fromExif(image->exifData());
    } catch (...) {
        // A damaged or hostile file: exiv2 throws its own errors, std::bad_alloc for sizes
        // it believed, and others.
        return failed();
    }
}

}  // namespace platform::photos::ImageMetadata

#pragma GCC diagnostic pop
