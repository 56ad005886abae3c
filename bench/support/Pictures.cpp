/*
 * Builds trees of tiny but well-formed JPEG files for benchmarks, with a date in EXIF or without
 * one, and swollen to a chosen size by noise in comment segments. Each file is put together in
 * memory from marker segments and then written in one go. makePictures draws all sizes and noise
 * from a single generator seeded by the shape, so adding, removing or reordering a draw changes
 * every picture after it. rewritePicture relies on the same layout: it walks the segments by their
 * lengths and swaps the noise, leaving the size and the date as they were.
 */
#include "bench/support/Pictures.h"

#include "bench/support/Synthetic.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>

namespace orrery::bench {

namespace fs = std::filesystem;

namespace {

// Lowest byte first, as the "II" byte order of the EXIF block demands: le(0x8769, 2) gives the
// bytes 69 87.
std::string le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The length is big-endian and counts its own two bytes but not the marker, so a payload of 10
// bytes is stored as 00 0C. It has 16 bits, which limits a payload to 65533 bytes.
std::string segment(unsigned char marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    std::string out{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return out + payload;
}

// The EXIF block: IFD0 pointing at an EXIF IFD with DateTimeOriginal and OffsetTimeOriginal.
std::string exif(const std::string& when) {
    // Offsets count from the "II", not from the "Exif" prefix. The header takes 8 bytes and IFD0 2
    // + 12 + 4 = 18, so the EXIF IFD starts at 26; that takes 2 + 2 * 12 + 4 = 30, so the date
    // starts at 56 and the time offset at 76. Adding an entry moves all that follow it.
    std::string tiff = "II*" + std::string(1, '\0') + le(8, 4);
    tiff += le(1, 2) + le(0x8769, 2) + le(4, 2) + le(1, 4) + le(26, 4) + le(0, 4);
    tiff += le(2, 2);
    tiff += le(0x9003, 2) + le(2, 2) + le(20, 4) + le(56, 4);
    tiff += le(0x9011, 2) + le(2, 2) + le(7, 4) + le(76, 4);
    tiff += le(0, 4);
    // `when` must have exactly 19 characters, "YYYY:MM:DD HH:MM:SS": with its null it fills the 20
    // bytes declared above, and any other length shifts the "+02:00" away from 76.
    tiff += when + std::string(1, '\0') + "+02:00" + std::string(1, '\0');
    return std::string("Exif\0\0", 6) + tiff;
}

// One grey pixel in baseline JPEG: a quantisation table of ones, a one-component frame, a
// DC and an AC Huffman table of one code each ("0": category 0 and end of block), and a
// scan holding those two codes.
std::string pixel() {
    std::string out = segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    // The explicit length keeps the zero bytes, at which a plain literal would be cut short.
    out += segment(0xC0, std::string("\x08\x00\x01\x00\x01\x01\x01\x11\x00", 9));
    const std::string oneCode = std::string("\x01", 1) + std::string(15, '\0') + std::string(1, '\0');
    out += segment(0xC4, std::string(1, '\x00') + oneCode);
    out += segment(0xC4, std::string(1, '\x10') + oneCode);
    out += segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    // Both codes are a single 0 bit and the rest of the byte is filled with ones, 00111111 or
    // 0x3F; FF D9 then ends the image.
    return out + "\x3F\xFF\xD9";
}

std::string noise(Random& random, size_t size) {
    std::string bytes(size, '\0');
    random.fill(std::as_writable_bytes(std::span(bytes.data(), bytes.size())));
    return bytes;
}

void writeWhole(const fs::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + file.string());
    // A short write counts as a failure and is not continued.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

namespace {

std::string jpeg(const std::optional<std::string>& when, const std::string& padding) {
    std::string out = "\xFF\xD8";
    if (when) out += segment(0xE1, exif(*when));
    // Padding is cut to the largest payload a segment holds: 100000 bytes make segments of 65533
    // and 34467, and empty padding makes none.
    for (size_t at = 0; at < padding.size(); at += 65533)
        out += segment(0xFE, padding.substr(at, 65533));
    return out + pixel();
}

}  // namespace

std::string jpegTaken(const std::string& when, const std::string& padding) { return jpeg(when, padding); }

std::string jpegUndated(const std::string& padding) { return jpeg(std::nullopt, padding); }

PicturesTree makePictures(const fs::path& root, const PicturesShape& shape) {
    Random random(shape.seed);
    PicturesTree tree;
    // One year for every 100 folders: 250 folders give 2 years, and album 3 goes to 2000 + 3 % 2 =
    // 2001. At least 1, since it serves as a divisor.
    const int64_t years = std::max<int64_t>(1, shape.folders / 100);
    // What a file holds beyond its padding.
    const int64_t bare = static_cast<int64_t>(jpegTaken("2000:01:01 00:00:00").size()) + 4;
    for (int64_t f = 0; f < shape.folders; ++f) {
        const fs::path folder = fs::path("Year " + std::to_string(2000 + f % years)) / ("Album " + std::to_string(f));
        fs::create_directories(root / folder);
        // The first folders take the remainder: 10 files in 3 folders make 4, 3 and 3.
        const int64_t count = shape.files / shape.folders + (f < shape.files % shape.folders ? 1 : 0);
        for (int64_t i = 0; i < count; ++i) {
            char when[32];
            // The day stops at 28, so the date exists in every month.
            std::snprintf(when, sizeof when, "%04d:%02d:%02d %02d:%02d:%02d", static_cast<int>(2000 + f % years),
                          static_cast<int>(1 + f % 12), static_cast<int>(1 + i % 28), static_cast<int>(i % 24),
                          static_cast<int>(i % 60), static_cast<int>(f % 60));
            std::string padding;
            if (shape.maxBytes > 0) {
                const auto size = static_cast<int64_t>(
                    shape.minBytes + random.below(static_cast<uint64_t>(shape.maxBytes - shape.minBytes + 1)));
                // A size below what the bare file needs gives no padding, and the file comes out
                // larger than was drawn.
                padding = noise(random, static_cast<size_t>(std::max<int64_t>(0, size - bare)));
            }
            // Counts files across the whole tree: with undatedEvery at 10, the files 1, 11, 21 and
            // so on, counted from 0, carry no date.
            const bool undated = shape.undatedEvery > 0 && static_cast<int64_t>(tree.files.size()) % shape.undatedEvery == 1;
            const std::string bytes = undated ? jpegUndated(padding) : jpegTaken(when, padding);
            fs::path file = folder / ("IMG_" + std::to_string(i) + ".JPG");
            writeWhole(root / file, bytes);
            tree.bytes += static_cast<int64_t>(bytes.size());
            tree.files.push_back(std::move(file));
        }
    }
    return tree;
}

void rewritePicture(const fs::path& file, uint64_t seed) {
    std::string bytes;
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot read " + file.string());
        char buffer[65536];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(got));
        ::close(fd);
    }
    // Every comment segment before the scan gets new bytes.
    Random random(seed);
    // Skips the two bytes of the start marker, which has no length field.
    size_t at = 2;
    while (at + 4 <= bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF &&
           static_cast<unsigned char>(bytes[at + 1]) != 0xDA) {
        // The length includes its own two bytes, so the payload is length - 2 bytes from at + 4
        // and the next segment starts at at + 2 + length. Putting back as many bytes as were taken
        // out keeps the later segments in place.
        const size_t length = (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
        if (static_cast<unsigned char>(bytes[at + 1]) == 0xFE && at + 2 + length <= bytes.size())
            bytes.replace(at + 4, length - 2, noise(random, length - 2));
        at += 2 + length;
    }
    writeWhole(file, bytes);
}

}  // namespace orrery::bench
