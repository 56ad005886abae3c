// Opening a library folder: library.json of a synthetic library (without its resource
// files) read whole into a photo library, as every run starts by doing.
//
//   orrery-library-load [--dir DIR] [--assets 100000] [--repeat 5] [--seed 1] [--keep]
//
// Prints the size of the file, the time of the first open (its text read from the medium),
// the best and the median of the warm opens with their spread, the median time of closing
// the library again, and the memory the open grew the process by.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "platform/photos/LibraryFolder.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

struct Timed {
    double open = 0;
    double close = 0;
};

Timed timedOpen(const fs::path& folder, int64_t expected) {
    const double start = now();
    auto library = std::make_unique<platform::photos::LibraryFolder>(folder);
    Timed timed{.open = now() - start};
    const auto count = library->fetchAssets(platform::photos::FetchOptions{.includeHiddenAssets = true,
                                                                           .includeAllBurstAssets = true})
                           ->count();
    if (count != expected)
        throw std::runtime_error("the library holds " + std::to_string(count) + " assets, not " +
                                 std::to_string(expected));
    const double closing = now();
    library.reset();
    timed.close = now() - closing;
    return timed;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
        const int64_t assets = sizeArgument(args.get("assets").value_or("100000"));
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("5")));
        const uint64_t seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")));
        if (assets < 1 || repeat < 1) throw std::invalid_argument("give at least one asset and one repeat");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "library-load";
        removeOwn(work, here);
        {
            const SyntheticLibrary library = makeLibrary({.assets = assets, .seed = seed});
            writeLibrary(library, here, false);
        }
        const int64_t fileBytes = static_cast<int64_t>(fs::file_size(here / "library.json"));

        ::malloc_trim(0);
        coldCache(here);
        const bool reset = resetPeak();
        const int64_t before = reset ? residentBytes() : peakResidentBytes();
        const double cold = timedOpen(here, assets).open;
        const int64_t growth = peakResidentBytes() - before;

        std::vector<double> warm;
        std::vector<double> close;
        for (int i = 0; i < repeat; ++i) {
            const Timed timed = timedOpen(here, assets);
            warm.push_back(timed.open);
            close.push_back(timed.close);
        }
        std::sort(warm.begin(), warm.end());
        std::sort(close.begin(), close.end());

        std::printf("\nLibrary open (library.json read whole; warm: %d opens, cold: first read from the medium)\n",
                    repeat);
        std::printf("  %-10s %-12s %-12s %-12s %-12s %-12s %-14s %-12s %s\n", "assets", "library.json", "cold",
                    "best", "median", "worst", "per asset", "close", "memory growth");
        const double median = warm[warm.size() / 2];
        std::printf("  %-10lld %-12s %-12s %-12s %-12s %-12s %-14s %-12s %s\n", static_cast<long long>(assets),
                    bytesText(fileBytes).c_str(), secondsText(cold).c_str(), secondsText(warm.front()).c_str(),
                    secondsText(median).c_str(), secondsText(warm.back()).c_str(),
                    (std::to_string(static_cast<int64_t>(median / static_cast<double>(assets) * 1e6 + 0.5)) + " µs")
                        .c_str(),
                    secondsText(close[close.size() / 2]).c_str(), bytesText(growth).c_str());
        if (!args.has("keep")) removeOwn(work, here);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-library-load: %s\n", error.what());
        return 1;
    }
}
