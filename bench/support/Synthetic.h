#pragma once
// Synthetic photo libraries for the benchmarks: a library shaped like a real one (camera
// names that repeat every 10,000 photos, edits, Live Photos, RAW and JPEG pairs, videos,
// nested album folders), made deterministically from a seed, written as a library folder
// (docs/library-folder.md) or turned straight into catalog entries.
#include "OrreryCore/catalog/Catalog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orrery::bench {

// A small, fast generator with the same output on every machine for a seed (the
// standard distributions are not specified bit for bit, so none is used).
class Random {
public:
    explicit Random(uint64_t seed);
    uint64_t next();
    // A number in [0, n); n > 0.
    uint64_t below(uint64_t n);
    // A number in [0, 1).
    double unit();
    bool chance(double p) { return unit() < p; }
    // Fills the bytes with the generator's output.
    void fill(std::span<std::byte> bytes);

private:
    uint64_t s_[4];
};

struct SyntheticResource {
    int64_t type = 0;      // the library's resource type number
    std::string filename;  // the library's name for it
    std::string file;      // relative to the library folder
    int64_t size = 0;
};

struct SyntheticAsset {
    std::string id;
    std::string cloudId;
    double created = 0;  // seconds since 2001
    double modified = 0;
    std::optional<double> adjusted;
    bool edited = false;
    bool hidden = false;
    bool favorite = false;
    int64_t rating = 0;
    std::optional<std::pair<double, double>> location;
    std::optional<std::string> caption;
    std::vector<std::string> keywords;
    bool video = false;
    uint64_t subtypes = 0;
    std::vector<SyntheticResource> resources;
};

struct SyntheticCollection {
    bool folder = false;
    std::string id;
    std::string title;
    std::vector<std::string> members;           // an album's asset identifiers, in library order
    std::vector<SyntheticCollection> children;  // a folder's albums and folders
};

struct LibraryShape {
    int64_t assets = 10000;
    int64_t albums = 2000;
    uint64_t seed = 1;
    // The large-file variant: photos of about 4 MB and `bigFiles` videos of hundreds of
    // MB until the resources add up to about this many bytes; `assets` is then ignored.
    std::optional<int64_t> largeBytes;
    int64_t bigFiles = 3;
};

struct LibraryCensus {
    int64_t assets = 0, resources = 0, bytes = 0;
    int64_t albums = 0, folders = 0, inAlbums = 0;
    int64_t edited = 0, live = 0, rawPairs = 0, videos = 0, hidden = 0;
};

struct SyntheticLibrary {
    LibraryShape shape;
    std::vector<SyntheticAsset> assets;  // in library order (by date taken)
    std::vector<SyntheticCollection> collections;

    LibraryCensus census() const;
};

SyntheticLibrary makeLibrary(const LibraryShape& shape);

// Writes library.json and, with `files`, every resource file into `folder`, which must be
// missing or empty. The bytes of every file depend only on the seed and the file's place.
void writeLibrary(const SyntheticLibrary& library, const std::filesystem::path& folder, bool files = true);

// Hands the bytes of one resource file, in pieces of at most `piece` bytes, to `take`:
// the same bytes writeLibrary writes into the file.
void resourceBytes(const SyntheticLibrary& library, size_t asset, size_t resource, size_t piece,
                   const std::function<void(std::span<const std::byte>)>& take);

// The library as `library.json` would hold it (the same text writeLibrary writes).
std::string libraryJson(const SyntheticLibrary& library);

// The catalog a complete backup of the library by date would hold: every copied resource
// in its month folder under the name the engine gives it, with a made-up SHA-256.
std::vector<CatalogEntry> catalogEntries(const SyntheticLibrary& library);
// The album records of that backup.
std::map<std::string, CatalogAlbum> catalogAlbums(const SyntheticLibrary& library);

}  // namespace orrery::bench
