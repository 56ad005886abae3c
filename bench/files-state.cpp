// The files backup's bookkeeping at size: the drive paths of a listing (every path new, and
// every path already in the catalog), and a save and load of the files catalog's state file.
//
//   orrery-files-state [--dir DIR] [--sizes 100000,1000000] [--repeat 3]
//
// Each figure is the median of R calls, R being the repeat at the largest size and as many
// times more at a smaller size as it has fewer files: a small case's calls are short and
// vary most from call to call under other work, and its figure divides the ratio.
//
// Targets: each under one second at 100,000 files; ten times the files at most twelve
// times the time.
#include "bench/support/Measure.h"

#include "LarkspurKit/HeapPages.h"
#include "OrreryCore/files/FilesBackup.h"
#include "drive-and-files/FilesStateStore.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <sstream>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

const std::string backupId = "B3A5C1D2-0000-4000-8000-000000000001";

// A listing of a Documents folder: folders of a few hundred files, some names with
// accents, some that clash by case with a neighbour.
std::vector<std::string> listing(int64_t files) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(files));
    for (int64_t i = 0; i < files; ++i) {
        const std::string folder = "Projects " + std::to_string(i / 5000) + "/Folder " + std::to_string(i / 300) + "/";
        if (i % 10 == 3) paths.push_back(folder + "R\xC3\xA9sum\xC3\xA9 " + std::to_string(i) + ".pdf");
        else if (i % 50 == 7) paths.push_back(folder + "Notes " + std::to_string(i - 1) + ".TXT");
        else paths.push_back(folder + "Notes " + std::to_string(i) + ".txt");
    }
    return paths;
}

// The catalog a first run leaves of the listing, built in key order as the application
// has it after loading its state file (in hash order, its nodes would lie scattered).
FilesCatalog catalogOf(const FilesBackup::DrivePaths& drivePaths) {
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    for (const auto& [path, key] : drivePaths) pairs.emplace_back(path, key);
    std::ranges::sort(pairs, {}, [](const auto& pair) { return pair.second; });
    FilesCatalog catalog;
    int64_t n = 0;
    for (const auto& [path, key] : pairs)
        catalog.entries.emplace_hint(catalog.entries.end(), key,
                                     FilesCatalog::Entry{.source = "Documents",
                                                         .sourcePath = std::string(path),
                                                         .size = 1000 + n,
                                                         .modified = larkspur::Date{787000000.25 + static_cast<double>(n++)},
                                                         .sha256 = std::string(64, 'e')});
    return catalog;
}

// The median of `repeat` timed calls of `work`, each after an untimed `reset` (which lets
// go of the last call's result, so that its teardown is not timed) and with the heap's free
// pages given back to the system. The files run makes each of these calls once a run, into
// memory it has not touched before; without the release a small case's calls would reuse
// the pages the call before freed (the allocator keeps up to 4 MiB of a heap's free top)
// while a large case's could not, and the ratio would set warm calls against cold ones.
double median(int repeat, const std::function<void()>& work, const std::function<void()>& reset) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        reset();
        larkspur::releaseFreeHeap();
        const double start = now();
        work();
        times.push_back(now() - start);
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

struct Figures {
    int64_t files = 0;
    double newPaths = 0;
    double knownPaths = 0;
    double save = 0;
    double load = 0;
    int64_t fileBytes = 0;

    std::vector<double> times() const { return {newPaths, knownPaths, save, load}; }
};

Figures measure(const fs::path& here, int64_t files, int repeat) {
    Figures f{.files = files};
    const std::vector<std::string> paths = listing(files);
    FilesBackup::DrivePaths fresh;
    f.newPaths = median(repeat, [&] { fresh = FilesBackup::drivePaths(paths, "Documents", {}); }, [&] { fresh = {}; });
    const FilesCatalog catalog = catalogOf(fresh);
    FilesBackup::DrivePaths known;
    f.knownPaths = median(
        repeat, [&] { known = FilesBackup::drivePaths(paths, "Documents", catalog); }, [&] { known = {}; });
    if (known != fresh) throw std::runtime_error("known paths did not keep their drive paths");

    const FilesStateStore store(here);
    f.save = median(repeat, [&] { store.saveCatalog(backupId, catalog); }, [] {});
    f.fileBytes = static_cast<int64_t>(fs::file_size(store.catalogFile(backupId)));
    FilesCatalog loaded;
    f.load = median(repeat, [&] { loaded = store.loadCatalog(backupId); }, [&] { loaded = {}; });
    if (loaded != catalog) throw std::runtime_error("the catalog did not load back equal");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // The heap the application itself runs with.
    larkspur::restartWithHeapTunables(argv);
    try {
        const Arguments args = Arguments::parse(argc, argv);
        std::vector<int64_t> sizes;
        std::stringstream list(args.get("sizes").value_or("100000,1000000"));
        for (std::string item; std::getline(list, item, ',');) sizes.push_back(sizeArgument(item));
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("3")));
        if (sizes.empty() || repeat < 1) throw std::invalid_argument("give at least one size and one repeat");
        std::ranges::sort(sizes);

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "files-state";
        removeOwn(work, here);
        fs::create_directories(here);

        std::printf("\nFiles catalog (median of R calls): drive paths of a listing, save and load of the state file\n");
        std::printf("  %-10s %-6s %-12s %-12s %-12s %-12s %s\n", "files", "R", "new paths", "known paths", "save",
                    "load", "file");
        std::vector<Figures> all;
        for (int64_t size : sizes) {
            const int calls = repeat * static_cast<int>(std::max<int64_t>(1, sizes.back() / size));
            const Figures f = measure(here, size, calls);
            std::printf("  %-10lld %-6d %-12s %-12s %-12s %-12s %s\n", static_cast<long long>(f.files), calls,
                        secondsText(f.newPaths).c_str(), secondsText(f.knownPaths).c_str(),
                        secondsText(f.save).c_str(), secondsText(f.load).c_str(), bytesText(f.fileBytes).c_str());
            std::fflush(stdout);
            all.push_back(f);
        }

        header("Files catalog targets", "");
        bool met = true;
        const char* names[] = {"new paths", "known paths", "save", "load"};
        for (const Figures& f : all) {
            if (f.files != 100000) continue;
            for (size_t i = 0; i < 4; ++i) {
                const bool fast = f.times()[i] < 1.0;
                met = met && fast;
                row(std::string(names[i]) + " at 100000", secondsText(f.times()[i]), "", std::nullopt, "< 1 s", fast);
            }
        }
        if (all.size() >= 2) {
            const Figures& small = all.front();
            const Figures& large = all.back();
            const double filesRatio = static_cast<double>(large.files) / static_cast<double>(small.files);
            for (size_t i = 0; i < 4; ++i) {
                const double timeRatio = large.times()[i] / small.times()[i];
                const bool linear = timeRatio <= 1.2 * filesRatio;
                met = met && linear;
                char what[96], goal[32];
                std::snprintf(what, sizeof what, "%s %lld -> %lld (x%.0f)", names[i],
                              static_cast<long long>(small.files), static_cast<long long>(large.files), filesRatio);
                std::snprintf(goal, sizeof goal, "<= x%.0f time", 1.2 * filesRatio);
                row(what, "x" + std::to_string(timeRatio).substr(0, 5), "", std::nullopt, goal, linear);
            }
        }
        removeOwn(work, here);
        return met ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-files-state: %s\n", error.what());
        return 1;
    }
}
