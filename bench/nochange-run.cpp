// A run with nothing changed over a synthetic library of N assets, beside `rsync -a` with
// nothing changed over the same source files into a mirror rsync made itself.
//
//   orrery-nochange-run [--assets 100000] [--repeat 3] [--seed 1] [--target 1.5] [--dir DIR]
//                       [--keep] [--reuse] [--slow-device]
//
// --keep leaves the library, backup and mirror in place; --reuse takes them up again when
// they were made for the same --assets and --seed, skipping the long untimed set-up.
// --slow-device puts the backup and rsync's mirror on a drive as slow as a USB hard disk
// (bench/support/SlowDevice.h; root only: elsewhere the benchmark says why and skips); the
// library and the catalog database stay where they were.
//
// The library folder is generated, backed up once (not timed; its peak memory is printed)
// and mirrored once with `rsync -a` (not timed). Then, R times and interleaved, our whole run
// (this program started again as a child: the library folder opened, the catalog loaded,
// the run planned and closed, to process exit) and rsync's pass, each timed with its peak
// resident memory and the bytes it had the system read from and write to storage, and the
// counters of the backup folder's block device around it. Both read a warm page cache: the
// files were just written. Targets: our time at most --target times rsync's (best of R
// against best of R), our peak memory and the first backup's under 500 MB, and at most 1 MB
// written by every run with nothing changed.
#include "bench/support/Measure.h"
#include "bench/support/SlowDevice.h"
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
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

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
// The child gets the allocator settings in its environment: a nightly run is made inside
// the application, which took them when it started, once a session, so starting itself
// again for them is no cost of a run (see main).
Child ourRun(const fs::path& library, const fs::path& backup, const fs::path& catalog, RunCounts& counts) {
    static const std::vector<std::string> environment = [] {
        const std::optional<std::string> tunables = larkspur::heapTunablesNow();
        return tunables ? std::vector<std::string>{"GLIBC_TUNABLES=" + *tunables} : std::vector<std::string>{};
    }();
    Child child = run({fs::read_symlink("/proc/self/exe").string(), "--run-once", library.string(), backup.string(),
                       catalog.string()},
                      environment);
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

// One timed pass and what it had read and written.
struct Pass {
    Child child;
    std::optional<DeviceBytes> device;  // the backup folder's device's counters over the pass
};

Pass measured(const fs::path& folder, const std::function<Child()>& pass) {
    const std::optional<DeviceBytes> before = deviceBytes(folder);
    Pass out{.child = pass(), .device = std::nullopt};
    const std::optional<DeviceBytes> after = deviceBytes(folder);
    if (before && after) out.device = DeviceBytes{.read = after->read - before->read, .written = after->written - before->written};
    return out;
}

std::string ioText(const Pass& pass) {
    std::string text = "wrote " + bytesText(pass.child.writtenBytes) + ", read " + bytesText(pass.child.readBytes);
    if (pass.device)
        text += "; device wrote " + bytesText(pass.device->written) + ", read " + bytesText(pass.device->read);
    return text;
}

// The largest of the passes' figures.
struct Worst {
    int64_t written = 0, read = 0;
    std::optional<DeviceBytes> device;

    void add(const Pass& pass) {
        written = std::max(written, pass.child.writtenBytes);
        read = std::max(read, pass.child.readBytes);
        if (!pass.device) return;
        if (!device) device = DeviceBytes{};
        device->written = std::max(device->written, pass.device->written);
        device->read = std::max(device->read, pass.device->read);
    }
};

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 5 && std::string(argv[1]) == "--run-once") {
            // Started as the programs that run backups start (tools/orrery-contract.cpp); the
            // benchmark's parent gives it the settings, so this finds nothing to change.
            larkspur::restartWithHeapTunables(argv);
            return runOnce(argv[2], argv[3], argv[4]);
        }

        const Arguments args = Arguments::parse(argc, argv, {"keep", "reuse", "slow-device"});
        LibraryShape shape{.assets = sizeArgument(args.get("assets").value_or("100000")),
                           .seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")))};
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("3")));
        const double target = std::stod(args.get("target").value_or("1.5"));
        const bool slow = args.has("slow-device");
        if (shape.assets < 1 || repeat < 1) throw std::invalid_argument("give at least one asset and one repeat");
        if (slow && (args.has("keep") || args.has("reuse")))
            throw std::invalid_argument("--slow-device makes its drive anew: no --keep or --reuse with it");
        if (!have("rsync")) throw std::runtime_error("rsync is not installed");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "nochange-run";
        const fs::path library = here / "library", catalog = here / "catalog.sqlite", made = here / "made-for.txt";
        fs::path backup = here / "backup", mirror = here / "mirror";
        const std::string madeFor = std::to_string(shape.assets) + " assets, seed " + std::to_string(shape.seed);
        const SyntheticLibrary synthetic = makeLibrary(shape);
        const LibraryCensus census = synthetic.census();
        RunCounts counts;
        std::optional<int64_t> firstPeak;
        std::unique_ptr<SlowDevice> device;
        if (args.has("reuse") && readText(made) == madeFor) {
            std::printf("nochange-run: reusing the library, backup and mirror in %s (%s)\n", here.c_str(),
                        madeFor.c_str());
        } else {
            removeOwn(work, here);
            fs::create_directories(here);
            if (slow) {
                // Room for the backup and the mirror with their folders, an inode for every 4 KiB,
                // and the free room a run keeps on the drive (RunSettings::floor); the file is
                // sparse, so room it never uses costs nothing.
                const int64_t size = (RunSettings(Layout{}, Date{}).floor + 3 * census.bytes +
                                      census.resources * 16384 + (int64_t{1} << 30)) /
                                     (int64_t{1} << 20) * (int64_t{1} << 20);  // whole MiB for the loop device
                std::string why;
                device = SlowDevice::make(here / "slow-device.img", here / "slow-device", size, 4096, {}, why);
                if (!device) {
                    std::printf("nochange-run: the slow-device benchmark is skipped: %s\n", why.c_str());
                    removeOwn(work, here);
                    return 0;
                }
                std::printf("nochange-run: the backup and rsync's mirror on a slow device: %s\n",
                            device->describe().c_str());
                backup = device->mount() / "backup";
                mirror = device->mount() / "mirror";
            }
            double start = now();
            writeLibrary(synthetic, library);
            std::printf("nochange-run: a library of %lld assets, %lld files, %s, written in %s\n",
                        static_cast<long long>(census.assets), static_cast<long long>(census.resources),
                        bytesText(census.bytes).c_str(), secondsText(now() - start).c_str());
            std::fflush(stdout);

            fs::create_directories(backup);
            const Child first = ourRun(library, backup, catalog, counts);
            firstPeak = first.peakBytes;
            std::printf("  first backup (not timed as the figure): %s, peak %s; %s\n",
                        secondsText(first.seconds).c_str(), bytesText(first.peakBytes).c_str(),
                        counts.json.dump().c_str());
            if (counts.copied == 0) throw std::runtime_error("the first backup copied nothing");

            start = now();
            fs::create_directories(mirror);
            rsyncPass(library, mirror);
            std::printf("  rsync's first mirror (not timed as the figure): %s\n", secondsText(now() - start).c_str());
            std::fflush(stdout);
            if (!slow) writeText(made, madeFor);
        }

        // Warm cache: both passes read what was just written or read; they run in turn so
        // that a busy moment of the machine falls on both alike.
        double ours = 1e300, peer = 1e300;
        int64_t ourPeak = 0, peerPeak = 0;
        Worst ourBytes, peerBytes;
        for (int i = 0; i < repeat; ++i) {
            const Pass mine = measured(backup, [&] { return ourRun(library, backup, catalog, counts); });
            if (counts.copied != 0 || counts.planned != 0)
                throw std::runtime_error("the run with nothing changed copied files: " + counts.json.dump());
            const Pass theirs = measured(mirror, [&] { return rsyncPass(library, mirror); });
            std::printf("  pass %d: ours %s (peak %s; %s), rsync %s (peak %s; %s); %s\n", i + 1,
                        secondsText(mine.child.seconds).c_str(), bytesText(mine.child.peakBytes).c_str(),
                        ioText(mine).c_str(), secondsText(theirs.child.seconds).c_str(),
                        bytesText(theirs.child.peakBytes).c_str(), ioText(theirs).c_str(), counts.json.dump().c_str());
            std::fflush(stdout);
            ours = std::min(ours, mine.child.seconds);
            peer = std::min(peer, theirs.child.seconds);
            ourPeak = std::max(ourPeak, mine.child.peakBytes);
            peerPeak = std::max(peerPeak, theirs.child.peakBytes);
            ourBytes.add(mine);
            peerBytes.add(theirs);
        }

        header("Nothing changed: " + std::to_string(census.assets) + " assets, " + std::to_string(census.resources) +
                   " files (warm cache; best of " + std::to_string(repeat) + ")" +
                   (device ? "; on " + device->describe() : std::string()),
               "rsync -a");
        const double ratio = ours / peer;
        char targetText[16];
        std::snprintf(targetText, sizeof targetText, "<= %.2f", target);
        const bool fast = ratio <= target, small = ourPeak < 500 * MB, quiet = ourBytes.written <= MB;
        row("wall time", secondsText(ours), secondsText(peer), ratio, targetText, fast);
        row("peak memory", bytesText(ourPeak), bytesText(peerPeak),
            static_cast<double>(ourPeak) / static_cast<double>(peerPeak), "< 500 MB", small);
        bool firstSmall = true;
        if (firstPeak) {
            firstSmall = *firstPeak < 500 * MB;
            row("first backup: peak memory", bytesText(*firstPeak), "", std::nullopt, "< 500 MB", firstSmall);
        }
        // The largest figures of the passes; the process's own counts, and the device's, which
        // count every process that used it meanwhile.
        row("bytes written by the run", bytesText(ourBytes.written), bytesText(peerBytes.written), std::nullopt,
            "<= 1 MB", quiet);
        row("bytes read by the run", bytesText(ourBytes.read), bytesText(peerBytes.read), std::nullopt);
        if (ourBytes.device && peerBytes.device) {
            row("device: bytes written meanwhile", bytesText(ourBytes.device->written),
                bytesText(peerBytes.device->written), std::nullopt);
            row("device: bytes read meanwhile", bytesText(ourBytes.device->read), bytesText(peerBytes.device->read),
                std::nullopt);
        }
        device.reset();
        if (!args.has("keep")) removeOwn(work, here);
        return fast && small && firstSmall && quiet ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-nochange-run: %s\n", error.what());
        return 1;
    }
}
