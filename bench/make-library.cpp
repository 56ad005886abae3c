// Writes a synthetic photo library in the library-folder format (docs/library-folder.md):
// the same library, byte for byte, for the same seed and shape.
//
//   orrery-make-library [--assets N] [--albums N] [--seed N] OUT
//   orrery-make-library --large SIZE [--big-files K] [--seed N] OUT
//
// The ordinary library has N assets (default 10,000) with tiny resource files; the
// large-file variant has photos of about 4 MB and K videos of hundreds of MB (default 3)
// until the files add up to about SIZE (for example 4G). OUT must be new or empty.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "photos-source/LivePhotoSource.h"
#include "platform/photos/LibraryFolder.h"

#include <cstdio>
#include <exception>

using namespace orrery::bench;

namespace {

constexpr const char* usage =
    "usage: orrery-make-library [--assets N] [--albums N] [--seed N] OUT\n"
    "       orrery-make-library --large SIZE [--big-files K] [--albums N] [--seed N] OUT\n"
    "  --assets N     assets in the library (default 10000)\n"
    "  --albums N     albums, in nested folders (default 2000; the large variant has at most\n"
    "                 one for every 10 assets)\n"
    "  --seed N       the seed: the same seed and shape give the same library (default 1)\n"
    "  --large SIZE   the large-file variant, about SIZE bytes in all (K, M, G: powers of 1024)\n"
    "  --big-files K  videos of hundreds of MB in the large variant (default 3)\n"
    "  --json-only    write library.json alone, without the resource files\n"
    "  --check        then open the folder as a photo library and count what it holds\n";

// Opens the written folder the way a backup does and checks its totals against the census.
void check(const std::filesystem::path& folder, const LibraryCensus& census) {
    const double start = now();
    orrery::LivePhotoSource source(std::make_shared<platform::photos::LibraryFolder>(folder));
    const orrery::LibrarySnapshot snapshot = source.snapshot(std::stop_token{});
    const orrery::LibraryCounts counts = snapshot.counts(true);
    std::printf("check: %zu assets (%lld photos, %lld videos), %zu albums read in %.2f s\n", snapshot.assets.size(),
                static_cast<long long>(counts.photos), static_cast<long long>(counts.videos), snapshot.albums.size(),
                now() - start);
    if (static_cast<int64_t>(snapshot.assets.size()) != census.assets || counts.videos != census.videos ||
        static_cast<int64_t>(snapshot.albums.size()) != census.albums)
        throw std::runtime_error("the library read back differs from the one written");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"help", "json-only", "check"});
        if (args.has("help") || args.positional.size() != 1) {
            std::fputs(usage, args.has("help") ? stdout : stderr);
            return args.has("help") ? 0 : 2;
        }
        LibraryShape shape;
        if (auto v = args.get("assets")) shape.assets = sizeArgument(*v);
        if (auto v = args.get("albums")) shape.albums = sizeArgument(*v);
        if (auto v = args.get("seed")) shape.seed = static_cast<uint64_t>(sizeArgument(*v));
        if (auto v = args.get("large")) shape.largeBytes = sizeArgument(*v);
        if (auto v = args.get("big-files")) shape.bigFiles = sizeArgument(*v);
        for (const auto& [name, value] : args.options)
            if (name != "assets" && name != "albums" && name != "seed" && name != "large" && name != "big-files" &&
                name != "json-only" && name != "check")
                throw std::invalid_argument("unknown option --" + name);

        const double start = now();
        const SyntheticLibrary library = makeLibrary(shape);
        const std::filesystem::path out = args.positional.front();
        const LibraryCensus census = library.census();
        const bool files = !args.has("json-only");
        if (files && freeBytes(std::filesystem::absolute(out).parent_path()) < census.bytes + (int64_t{256} << 20))
            throw std::runtime_error("not enough free space for " + bytesText(census.bytes));
        writeLibrary(library, out, files);
        std::printf("%s: %lld assets, %lld resources, %s; %lld albums in %lld folders, %lld assets in albums;\n"
                    "  %lld edited, %lld Live Photos, %lld RAW and JPEG pairs, %lld videos, %lld hidden (%.1f s)\n",
                    out.c_str(), static_cast<long long>(census.assets), static_cast<long long>(census.resources),
                    bytesText(census.bytes).c_str(), static_cast<long long>(census.albums),
                    static_cast<long long>(census.folders), static_cast<long long>(census.inAlbums),
                    static_cast<long long>(census.edited), static_cast<long long>(census.live),
                    static_cast<long long>(census.rawPairs), static_cast<long long>(census.videos),
                    static_cast<long long>(census.hidden), now() - start);
        if (args.has("check")) check(out, census);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-make-library: %s\n", error.what());
        return 1;
    }
}
