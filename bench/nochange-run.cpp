// A run with nothing changed over a synthetic library of N assets, beside `rsync -a` with
// nothing changed over the same source files into a mirror rsync made itself.
//
//   orrery-nochange-run [--assets 100000] [--repeat 3] [--seed 1] [--dir DIR] [--keep] [--reuse]
//
// --keep leaves the library, backup and mirror in place; --reuse takes them up again when
// they were made for the same --assets and --seed, skipping the long untimed set-up.
//
// The library folder is generated, backed up once (not timed) and mirrored once with
// `rsync -a` (not timed). Then, R times and interleaved, our whole run (this program started
// again as a child: the library folder opened, the catalog loaded, the run planned and
// closed, to process exit) and rsync's pass, each timed with its peak resident memory.
// Both read a warm page cache: the files were just written. Targets: our time at most 1.5
// times rsync's (best of R against best of R), our peak memory under 500 MB.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Json.h"
#include "OrreryCore/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/LibraryFolder.h"
#include "reliability/RunCounts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

constexpr int64_t MB = 1000 * 1000;

// The library folder's resources are all on this machine: the network is always there.
class Online final : public NetworkWatch {
public:
    bool waitForNetwork(std::chrono::duration<double>, std::stop_token) override { return true; }
};

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// One whole run as the nightly run makes it, with the default settings; prints the run's
// counts as one JSON object.
int runOnce(const fs::path& libraryFolder, const fs::path& backup, const fs::path& catalog) {
    auto library = std::make_shared<platform::photos::LibraryFolder>(libraryFolder);
    auto source = std::make_shared<LivePhotoSource>(library);
    auto writer = FileDriveWriter::open(backup.string());
    auto store = std::make_shared<CatalogStore>(catalog, false);
    RunSettings settings(Layout{}, Date::fromUnix(static_cast<double>(std::time(nullptr))));
    settings.info = BackupInfo::make("nochange-run", LayoutKind::yearThenAlbum);
    BackupDriver driver({source, writer, store, std::make_shared<Online>()}, settings);
    const RunReport report = driver.run();

    const larkspur::Json out = reliability::runCounts(report);
    std::cout << out.dump() << std::endl;
    return report.stop ? 4 : 0;
}

struct RunCounts {
    larkspur::Json json;
    int64_t planned = 0, copied = 0;
};

// Runs this program again as a child that makes one run; fails unless the run ended well.
Child ourRun(const fs::path& library, const fs::path& backup, const fs::path& catalog, RunCounts& counts) {
    Child child = run({fs::read_symlink("/proc/self/exe").string(), "--run-once", library.string(), backup.string(),
                       catalog.string()});
    if (child.status != 0)
        throw std::runtime_error("our run failed with status " + std::to_string(child.status) + ": " + child.output);
    counts.json = larkspur::json::parse(child.output);
    counts.planned = larkspur::json::required<int64_t>(counts.json, "planned");
    counts.copied = larkspur::json::required<int64_t>(counts.json, "copied");
    if (!larkspur::json::required<std::vector<std::string>>(counts.json, "conflicts").empty() ||
        larkspur::json::required<int64_t>(counts.json, "skipped") != 0)
        throw std::runtime_error("our run had conflicts or skipped files: " + child.output);
    return child;
}

Child rsyncPass(const fs::path& source, const fs::path& mirror) {
    Child child = run({"rsync", "-a", source.string() + "/", mirror.string() + "/"});
    if (child.status != 0) throw std::runtime_error("rsync failed with status " + std::to_string(child.status));
    return child;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 5 && std::string(argv[1]) == "--run-once") {
            // Started as the programs that run backups start (tools/orrery-contract.cpp).
            larkspur::restartWithHeapTunables(argv);
            return runOnce(argv[2], argv[3], argv[4]);
        }

        const Arguments args = Arguments::parse(argc, argv, {"keep", "reuse"});
        LibraryShape shape{.assets = sizeArgument(args.get("assets").value_or("100000")),
                           .seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")))};
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("3")));
        if (shape.assets < 1 || repeat < 1) throw std::invalid_argument("give at least one asset and one repeat");
        if (!have("rsync")) throw std::runtime_error("rsync is not installed");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "nochange-run";
        const fs::path library = here / "library", backup = here / "backup", mirror = here / "mirror",
                       catalog = here / "catalog.sqlite", made = here / "made-for.txt";
        const std::string madeFor = std::to_string(shape.assets) + " assets, seed " + std::to_string(shape.seed);
        const SyntheticLibrary synthetic = makeLibrary(shape);
        const LibraryCensus census = synthetic.census();
        RunCounts counts;
        if (args.has("reuse") && readText(made) == madeFor) {
            std::printf("nochange-run: reusing the library, backup and mirror in %s (%s)\n", here.c_str(),
                        madeFor.c_str());
        } else {
            removeOwn(work, here);
            fs::create_directories(here);
            double start = now();
            writeLibrary(synthetic, library);
            std::printf("nochange-run: a library of %lld assets, %lld files, %s, written in %s\n",
                        static_cast<long long>(census.assets), static_cast<long long>(census.resources),
                        bytesText(census.bytes).c_str(), secondsText(now() - start).c_str());
            std::fflush(stdout);

            fs::create_directories(backup);
            const Child first = ourRun(library, backup, catalog, counts);
            std::printf("  first backup (not timed as the figure): %s, peak %s; %s\n",
                        secondsText(first.seconds).c_str(), bytesText(first.peakBytes).c_str(),
                        counts.json.dump().c_str());
            if (counts.copied == 0) throw std::runtime_error("the first backup copied nothing");

            start = now();
            fs::create_directories(mirror);
            rsyncPass(library, mirror);
            std::printf("  rsync's first mirror (not timed as the figure): %s\n", secondsText(now() - start).c_str());
            std::fflush(stdout);
            writeText(made, madeFor);
        }

        // Warm cache: both passes read what was just written or read; they run in turn so
        // that a busy moment of the machine falls on both alike.
        double ours = 1e300, peer = 1e300;
        int64_t ourPeak = 0, peerPeak = 0;
        for (int i = 0; i < repeat; ++i) {
            const Child mine = ourRun(library, backup, catalog, counts);
            if (counts.copied != 0 || counts.planned != 0)
                throw std::runtime_error("the run with nothing changed copied files: " + counts.json.dump());
            const Child theirs = rsyncPass(library, mirror);
            std::printf("  pass %d: ours %s (peak %s), rsync %s (peak %s); %s\n", i + 1,
                        secondsText(mine.seconds).c_str(), bytesText(mine.peakBytes).c_str(),
                        secondsText(theirs.seconds).c_str(), bytesText(theirs.peakBytes).c_str(),
                        counts.json.dump().c_str());
            std::fflush(stdout);
            ours = std::min(ours, mine.seconds);
            peer = std::min(peer, theirs.seconds);
            ourPeak = std::max(ourPeak, mine.peakBytes);
            peerPeak = std::max(peerPeak, theirs.peakBytes);
        }

        header("Nothing changed: " + std::to_string(census.assets) + " assets, " + std::to_string(census.resources) +
                   " files (warm cache; best of " + std::to_string(repeat) + ")",
               "rsync -a");
        const double ratio = ours / peer;
        const bool fast = ratio <= 1.5, small = ourPeak < 500 * MB;
        row("wall time", secondsText(ours), secondsText(peer), ratio, "<= 1.50", fast);
        row("peak memory", bytesText(ourPeak), bytesText(peerPeak),
            static_cast<double>(ourPeak) / static_cast<double>(peerPeak), "< 500 MB", small);
        if (!args.has("keep")) removeOwn(work, here);
        return fast && small ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-nochange-run: %s\n", error.what());
        return 1;
    }
}
