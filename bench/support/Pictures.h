#pragma once
// Pictures folders for the benchmarks: small JPEGs with EXIF dates in nested folders, as
// a Linux user's Pictures folder holds them, made deterministically from a seed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orrery::bench {

// A valid JPEG of one grey pixel whose EXIF says it was taken at `when` ("2021:05:01
// 12:00:00", at +02:00), followed by a comment of `padding` bytes (they make the file's size
// and its content its own; a picture decoder skips them).
std::string jpegTaken(const std::string& when, const std::string& padding = {});
// The same without EXIF: a picture whose date only its file tells.
std::string jpegUndated(const std::string& padding = {});

struct PicturesShape {
    int64_t files = 10000;
    int64_t folders = 100;  // "Year N/Album M": one year folder for every hundred albums
    int64_t minBytes = 0;   // each file's size, drawn between these; 0: no padding at all
    int64_t maxBytes = 0;
    uint64_t seed = 1;
    int64_t undatedEvery = 0;  // every n-th file has no EXIF (2: half of them); 0: none
};

struct PicturesTree {
    std::vector<std::filesystem::path> files;  // relative to the folder, in the order made
    int64_t bytes = 0;                         // the files' bytes in all
};

// Writes the files into `root` (made when missing); the dates spread over the year folders.
PicturesTree makePictures(const std::filesystem::path& root, const PicturesShape& shape);

// Rewrites the file in place (opened, truncated, written) with its EXIF kept and new
// padding of the same length drawn from `seed`: the same size, new bytes, a new time.
void rewritePicture(const std::filesystem::path& file, uint64_t seed);

}  // namespace orrery::bench
