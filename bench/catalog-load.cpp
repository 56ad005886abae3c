// Loading a backup's catalog: a catalog database filled with the entries a complete
// backup of a synthetic library holds (every file with its path, role, size and SHA-256,
// the asset's details and albums), opened and loaded whole as a run starts.
//
//   orrery-catalog-load [--dir DIR] [--sizes 10000,50000,100000] [--repeat 5] [--seed 1]
//
// Targets: under one second at 100,000 assets; ten times the assets at most twelve
// times the time.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "drive-and-files/CatalogStore.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <sstream>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

// One printed row of results; the times are in seconds and the sizes in bytes.
struct Figures {
    int64_t assets = 0;
    int64_t fileBytes = 0;
    double fill = 0;
    double cold = 0;
    double warm = 0;  // median
    int64_t growth = 0;
};

// Opening the store and loading it count as one time. The clock stops before the entry count is
// checked and before the catalog and store are destroyed, so neither is charged to the load. An
// absent or short catalog throws, so a failed load can never show up as a fast one.
double timedLoad(const fs::path& file, int64_t expected) {
    const double start = now();
    CatalogStore store(file, true);
    const std::optional<Catalog> catalog = store.load();
    const double seconds = now() - start;
    if (!catalog || static_cast<int64_t>(catalog->entries.size()) != expected)
        throw std::runtime_error("the catalog loaded " + std::to_string(catalog ? catalog->entries.size() : 0) +
                                 " entries, not " + std::to_string(expected));
    return seconds;
}

Figures measure(const fs::path& here, int64_t assets, int repeat, uint64_t seed) {
    Figures figures{.assets = assets};
    const fs::path file = here / ("catalog-" + std::to_string(assets) + ".sqlite");
    {
        // The album count stays at 2000 whatever the size, so only the assets grow between rows.
        // The enclosing block destroys the library, the entries and the store before the file is
        // sized and memory is measured.
        const SyntheticLibrary library = makeLibrary({.assets = assets, .albums = 2000, .seed = seed});
        const std::vector<CatalogEntry> entries = catalogEntries(library);
        // Started after the synthetic data exists, so the fill time covers opening the store and
        // writing to it, but not generating the entries.
        const double start = now();
        CatalogStore store(file, false);
        store.setLayout(LayoutKind::byDate);
        store.putAlbums(catalogAlbums(library));
        store.putOwn({{"Backup info/Checksums.sha256", std::string(64, 'a')}});
        for (const CatalogEntry& entry : entries) store.put(entry);
        figures.fill = now() - start;
    }
    figures.fileBytes = static_cast<int64_t>(fs::file_size(file));

    // What the filling left freed goes back to the system first, so that the growth is
    // the loaded catalog's own.
    ::malloc_trim(0);
    coldCache(file);
    const bool reset = resetPeak();
    // If the peak can't be reset, the earlier peak is the baseline. Say filling peaked at 900 MB
    // and the load goes from 100 to 400 MB: with a reset the growth is 300 MB, without one it is
    // 0, not a false 800.
    const int64_t before = reset ? residentBytes() : peakResidentBytes();
    figures.cold = timedLoad(file, assets);
    // Read before the warm loads, which could raise the peak further.
    figures.growth = peakResidentBytes() - before;

    std::vector<double> warm;
    for (int i = 0; i < repeat; ++i) warm.push_back(timedLoad(file, assets));
    std::sort(warm.begin(), warm.end());
    // With 5 repeats this is the third fastest; with 4 it is also the third, the upper of the
    // middle two. It needs at least one repeat, which main checks.
    figures.warm = warm[warm.size() / 2];
    return figures;
}

}  // namespace

// Exits with 0 when every target checked is met, 3 when one is missed and 1 on an error. A single
// size under 100,000 checks no target and so exits with 0.
int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
        std::vector<int64_t> sizes;
        std::stringstream list(args.get("sizes").value_or("10000,50000,100000"));
        for (std::string item; std::getline(list, item, ',');) sizes.push_back(sizeArgument(item));
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("5")));
        const uint64_t seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")));
        if (sizes.empty() || repeat < 1) throw std::invalid_argument("give at least one size and one repeat");
        // The target checks below take the first result as the smallest and the last as the
        // largest.
        std::sort(sizes.begin(), sizes.end());

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "catalog-load";
        // Clears what a kept or failed run left behind, since an exception skips the removal at
        // the end.
        removeOwn(work, here);
        fs::create_directories(here);

        std::printf("\nCatalog load (open and load the whole catalog; warm: median of %d, cold: first read from the "
                    "medium)\n", repeat);
        std::printf("  %-10s %-12s %-12s %-12s %-12s %-14s %s\n", "assets", "database", "fill", "cold", "warm",
                    "per asset", "memory growth");
        std::vector<Figures> all;
        for (int64_t size : sizes) {
            const Figures f = measure(here, size, repeat, seed);
            // The per-asset figure is the warm time in whole microseconds, rounded by adding a
            // half: 0.87 s over 100,000 assets is 8.7, shown as 9.
            std::printf("  %-10lld %-12s %-12s %-12s %-12s %-14s %s\n", static_cast<long long>(f.assets),
                        bytesText(f.fileBytes).c_str(), secondsText(f.fill).c_str(), secondsText(f.cold).c_str(),
                        secondsText(f.warm).c_str(),
                        (std::to_string(static_cast<int64_t>(f.warm / static_cast<double>(f.assets) * 1e6 + 0.5)) +
                         " µs").c_str(),
                        bytesText(f.growth).c_str());
            std::fflush(stdout);
            all.push_back(f);
        }

        header("Catalog load targets", "");
        bool met = true;
        const Figures& largest = all.back();
        // A larger size, such as 200,000, is held to the same one second.
        if (largest.assets >= 100000) {
            const bool fast = largest.warm < 1.0 && largest.cold < 1.0;
            met = met && fast;
            row("load at " + std::to_string(largest.assets) + " (cold)", secondsText(largest.cold), "", std::nullopt,
                "< 1 s", largest.cold < 1.0);
            row("load at " + std::to_string(largest.assets) + " (warm)", secondsText(largest.warm), "", std::nullopt,
                "< 1 s", largest.warm < 1.0);
        }
        if (all.size() >= 2) {
            const Figures& smallest = all.front();
            const double assetsRatio = static_cast<double>(largest.assets) / static_cast<double>(smallest.assets);
            // Warm times only: from 10,000 to 100,000 assets, a load of 0.05 s may grow to 0.6 s.
            const double timeRatio = largest.warm / smallest.warm;
            // Ten times the assets may cost twelve times the time: 1.2 times linear.
            const bool linear = timeRatio <= 1.2 * assetsRatio;
            met = met && linear;
            char what[64], goal[32];
            std::snprintf(what, sizeof what, "growth %lld -> %lld (x%.0f)", static_cast<long long>(smallest.assets),
                          static_cast<long long>(largest.assets), assetsRatio);
            std::snprintf(goal, sizeof goal, "<= x%.0f time", 1.2 * assetsRatio);
            // Only the text is cut, 11.234567 becoming x11.23; the verdict uses the full ratio.
            row(what, "x" + std::to_string(timeRatio).substr(0, 5), "", std::nullopt, goal, linear);
        }
        if (!args.has("keep")) removeOwn(work, here);
        return met ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-catalog-load: %s\n", error.what());
        return 1;
    }
}
