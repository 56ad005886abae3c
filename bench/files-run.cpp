// The files backup's figures: a run of one source folder into a backup folder, as the
// application makes it (the engine's files driver: catalog and ledger loaded from the
// state folder, every placement noted first, the catalog saved after the run), in a
// process of its own from start to exit, beside what a Linux user would run instead over
// the same files.
//
//   orrery-files-run [--dir DIR] [--quick] [--cases nochange,first,large,big] [--repeat 3] [--keep]
//
// --keep leaves the files each case made in DIR (to profile a run by hand with
// `orrery-files-run --run-once SOURCE BACKUP STATE`).
//
//   nochange  nothing changed, 100,000 files of 4 KiB in 1,000 folders (--quick: 10,000 in
//             100): wall time and peak memory, warm cache, best of R, against `rsync -a`
//             with nothing to do into its own mirror. Target: at most 1.5 times rsync.
//             The backup and the mirror are made before (not timed): the backup's drive
//             files and catalog are written directly, as a finished first run leaves them.
//   first     a first run of 10,000 files of 4 KiB (--quick: 2,000), warm cache: files per
//             second against `rsync -a --fsync` and against `cp -r` followed by one
//             `sync -f`; then one more run with its drive calls timed, to tell how much of
//             the time goes to the two full flushes of each file (and to the other
//             flushes: each part's own, and each note of a placement). No target.
//   large     a first run of 20 files of 200 MiB (--quick: 5 of 50 MiB), each side from a
//             cold cache: MB/s against the same durable work with standard tools (`cp -r`,
//             `sync -f`, the copies' cached pages dropped, `sha256sum` of each copy).
//             Target: at most 1.25 times the tools' time.
//   big       one file of 4 GiB (--quick: 256 MiB): our run's peak memory against the peak
//             of a run of one small file. Target: less than 64 MiB more.
//
// Exits 0 when every target measured was met, 3 when one was missed, 1 on an error.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/files/FilesBackup.h"
#include "OrreryCore/files/FilesDriver.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/FilesStateStore.h"
#include "drive-and-files/LiveFileSource.h"
#include "drive-and-files/SourceFolders.h"
#include "testing/FaultyCalls.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

constexpr int64_t KiB = 1024, MiB = 1024 * KiB;
const std::string sourceName = "Documents";
const std::string backupId = "bench";

// ---- Our run, in a process of its own ----

// Time spent in the drive calls of a run, taken from the moment each call starts to the
// moment the next one starts (nothing but the call itself lies between for the flushes).
class CallTimes {
public:
    double fullFlushes = 0, partFlushes = 0, noteFlushes = 0;

    int enter(Call call, const std::string& path) {
        std::scoped_lock guard(lock_);
        const double at = now();
        if (last_) {
            const double spent = at - since_;
            if (*last_ == Call::syncfs) fullFlushes += spent;
            else if (*last_ == Call::fsync && lastPath_.ends_with(".part")) partFlushes += spent;
            else if (*last_ == Call::fsync && lastPath_.ends_with(".placed")) noteFlushes += spent;
        }
        last_ = call;
        lastPath_ = path;
        since_ = at;
        return 0;
    }

private:
    std::mutex lock_;
    std::optional<Call> last_;
    std::string lastPath_;
    double since_ = 0;
};

// One files run as the application makes it; prints its report as one JSON object.
int runOnce(const fs::path& source, const fs::path& backup, const fs::path& state, bool timeCalls) {
    auto times = std::make_shared<CallTimes>();
    std::shared_ptr<SystemCalls> calls = liveSystemCalls();
    if (timeCalls) {
        auto faulty = std::make_shared<FaultyCalls>();
        faulty->setHook([times](Call call, const std::string& path) { return times->enter(call, path); });
        calls = faulty;
    }
    const double start = now();
    auto writer = FileDriveWriter::open(backup.string(), {.calls = calls});
    writer->lockFolder();
    FilesDriver driver({.sources = {std::make_shared<LiveFileSource>(sourceName, source.string())},
                        .drive = writer,
                        .state = std::make_shared<FilesStateStore>(state, calls)},
                       {.backupId = backupId, .startupFree = [] { return int64_t{1} << 50; }, .stop = {}});
    const FilesDriver::Outcome outcome = driver.run();
    const FilesReport& report = outcome.total;
    writer->unlockFolder();
    larkspur::Json out{{"stop", report.stop ? larkspur::Json(*report.stop) : larkspur::Json(nullptr)},
                       {"refused", !outcome.refused.empty()},
                       {"copied", report.copied},
                       {"alreadyThere", report.alreadyThere},
                       {"skipped", static_cast<int64_t>(report.skipped.size())},
                       {"seconds", now() - start}};
    if (timeCalls) {
        out["fullFlushes"] = times->fullFlushes;
        out["partFlushes"] = times->partFlushes;
        out["noteFlushes"] = times->noteFlushes;
    }
    std::cout << out.dump() << std::endl;
    return 0;
}

struct Ours {
    Child child;
    larkspur::Json report;
};

// Our run as a child; fails unless it ended without a stop and copied or found `files`.
Ours ourRun(const fs::path& source, const fs::path& backup, const fs::path& state, int64_t files,
            bool timeCalls = false) {
    std::vector<std::string> argv{fs::read_symlink("/proc/self/exe").string(), "--run-once", source.string(),
                                  backup.string(), state.string()};
    if (timeCalls) argv.push_back("--time-calls");
    Ours ours{.child = run(argv)};
    if (ours.child.status != 0)
        throw std::runtime_error("our run failed with status " + std::to_string(ours.child.status) + ": " + ours.child.output);
    ours.report = larkspur::Json::parse(ours.child.output);
    if (!ours.report["stop"].is_null() || ours.report["refused"] != false || ours.report["skipped"] != 0 ||
        ours.report["copied"].get<int64_t>() + ours.report["alreadyThere"].get<int64_t>() != files)
        throw std::runtime_error("our run did not back up every file: " + ours.child.output);
    return ours;
}

// ---- Trees of files ----

// `count` files of `size` distinct bytes in `folders` folders below `root`.
std::vector<std::string> writeTree(const fs::path& root, int64_t count, int64_t folders, int64_t size) {
    Random random(7);
    std::vector<std::byte> bytes(static_cast<size_t>(std::min<int64_t>(size, 8 * MiB)));
    std::vector<std::string> paths;
    for (int64_t i = 0; i < count; ++i) {
        const std::string relative =
            folders > 1 ? "folder " + std::to_string(i % folders) + "/file " + std::to_string(i) + ".bin"
                        : "file " + std::to_string(i) + ".bin";
        const fs::path file = root / relative;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        for (int64_t left = size; left > 0;) {
            const auto piece = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(bytes.size())));
            random.fill(std::span(bytes.data(), piece));
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(piece));
            left -= static_cast<int64_t>(piece);
        }
        if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
        paths.push_back(relative);
    }
    return paths;
}

// The backup a finished first run leaves of the tree: every file copied to its drive path
// and recorded in the catalog with its size, date and hash.
void backUpDirectly(const fs::path& source, const std::vector<std::string>& paths, const fs::path& backup,
                    const fs::path& state) {
    const FilesBackup::DrivePaths drivePaths = FilesBackup::drivePaths(paths, sourceName, {});
    FilesCatalog catalog;
    for (const std::string& path : paths) {
        const fs::path from = source / path;
        const fs::path to = backup / drivePaths.at(path);
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to);
        struct ::stat status {};
        if (::stat(from.c_str(), &status) != 0) throw std::runtime_error("cannot look at " + from.string());
        std::ifstream in(from, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        catalog.entries[std::string(drivePaths.at(path))] = {.source = sourceName,
                                                .sourcePath = path,
                                                .size = static_cast<int64_t>(bytes.size()),
                                                .modified = SourceFolders::dateOf(status),
                                                .sha256 = larkspur::Sha256::hexOf(std::string_view(bytes)),
                                                .gone = false};
    }
    FilesStateStore(state).saveCatalog(backupId, catalog);
}

void mustRun(const std::vector<std::string>& argv) {
    const Child child = run(argv);
    if (child.status != 0) throw std::runtime_error(argv[0] + " failed with status " + std::to_string(child.status));
}

std::string perSecond(double count, double seconds, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f %s", count / seconds, unit);
    return text;
}

std::string share(double part, double whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", 100 * part / whole);
    return text;
}

struct Sizes {
    int64_t nochangeFiles, nochangeFolders, firstFiles, largeFiles, largeSize, bigSize;
};

// ---- The cases ----

bool nothingChanged(const fs::path& work, const Sizes& sizes, int repeat, bool keep) {
    const fs::path here = work / "files-nochange";
    removeOwn(work, here);
    const fs::path source = here / "source", backup = here / "backup", state = here / "state", mirror = here / "mirror";
    const auto paths = writeTree(source, sizes.nochangeFiles, sizes.nochangeFolders, 4 * KiB);
    backUpDirectly(source, paths, backup, state);
    mustRun({"rsync", "-a", source.string() + "/", mirror.string() + "/"});
    double ours = 1e300, peer = 1e300;
    int64_t ourPeak = 0, peerPeak = 0;
    for (int i = 0; i < repeat; ++i) {
        const Ours mine = ourRun(source, backup, state, sizes.nochangeFiles);
        if (mine.report["copied"] != 0) throw std::runtime_error("the run with nothing changed copied files");
        const Child theirs = run({"rsync", "-a", source.string() + "/", mirror.string() + "/"});
        if (theirs.status != 0) throw std::runtime_error("rsync failed");
        std::printf("  pass %d: ours %s (peak %s), rsync %s (peak %s)\n", i + 1, secondsText(mine.child.seconds).c_str(),
                    bytesText(mine.child.peakBytes).c_str(), secondsText(theirs.seconds).c_str(),
                    bytesText(theirs.peakBytes).c_str());
        std::fflush(stdout);
        ours = std::min(ours, mine.child.seconds);
        peer = std::min(peer, theirs.seconds);
        ourPeak = std::max(ourPeak, mine.child.peakBytes);
        peerPeak = std::max(peerPeak, theirs.peakBytes);
    }
    header("Files backup, nothing changed: " + std::to_string(sizes.nochangeFiles) + " files of 4 KiB in " +
               std::to_string(sizes.nochangeFolders) + " folders (warm cache; best of " + std::to_string(repeat) + ")",
           "rsync -a");
    const double ratio = ours / peer;
    row("wall time", secondsText(ours), secondsText(peer), ratio, "<= 1.50", ratio <= 1.5);
    row("peak memory", bytesText(ourPeak), bytesText(peerPeak), static_cast<double>(ourPeak) / static_cast<double>(peerPeak));
    if (!keep) removeOwn(work, here);
    return ratio <= 1.5;
}

void firstRun(const fs::path& work, const Sizes& sizes) {
    const fs::path here = work / "files-first";
    removeOwn(work, here);
    const fs::path source = here / "source";
    const int64_t files = sizes.firstFiles;
    writeTree(source, files, std::max<int64_t>(1, files / 100), 4 * KiB);
    const auto fresh = [&](const std::string& name) {
        removeOwn(work, here / name);
        fs::create_directories(here / name);
        return here / name;
    };

    const Ours ours = ourRun(source, fresh("backup"), fresh("state"), files);
    const double rsync = run({"rsync", "-a", "--fsync", source.string() + "/", fresh("rsync").string() + "/"}).seconds;
    removeOwn(work, here / "cp");
    const double start = now();
    mustRun({"cp", "-r", "--", source.string(), (here / "cp").string()});
    mustRun({"sync", "-f", "--", (here / "cp").string()});
    const double cp = now() - start;
    const Ours timed = ourRun(source, fresh("backup"), fresh("state"), files, true);

    header("Files backup, first run: " + std::to_string(files) + " files of 4 KiB (warm cache)", "rsync -a --fsync");
    const auto n = static_cast<double>(files);
    row("files per second", perSecond(n, ours.child.seconds, "files/s"), perSecond(n, rsync, "files/s"),
        ours.child.seconds / rsync);
    header("Files backup, first run: the same files", "cp -r, then sync -f");
    row("files per second", perSecond(n, ours.child.seconds, "files/s"), perSecond(n, cp, "files/s"),
        ours.child.seconds / cp);
    const double whole = timed.report["seconds"].get<double>();
    const double full = timed.report["fullFlushes"].get<double>();
    std::printf("  a run with its drive calls timed took %s: the two full flushes of each file %s (%s), each part's "
                "own flush %s (%s), the notes of placements %s (%s)\n",
                secondsText(whole).c_str(), secondsText(full).c_str(), share(full, whole).c_str(),
                secondsText(timed.report["partFlushes"].get<double>()).c_str(),
                share(timed.report["partFlushes"].get<double>(), whole).c_str(),
                secondsText(timed.report["noteFlushes"].get<double>()).c_str(),
                share(timed.report["noteFlushes"].get<double>(), whole).c_str());
    removeOwn(work, here);
}

bool largeFiles(const fs::path& work, const Sizes& sizes) {
    const fs::path here = work / "files-large";
    removeOwn(work, here);
    const int64_t bytes = sizes.largeFiles * sizes.largeSize;
    if (!roomFor("files-run large", work, 2 * bytes + bytes / 10 + 256 * MiB)) return true;
    const fs::path source = here / "source", backup = here / "backup", state = here / "state";
    writeTree(source, sizes.largeFiles, 1, sizes.largeSize);
    fs::create_directories(backup);
    const std::string cold = coldCache(source);
    const Ours ours = ourRun(source, backup, state, sizes.largeFiles);
    removeOwn(work, backup);
    removeOwn(work, state);
    coldCache(source);
    const ToolCopy tools = copyWithTools(source, here / "tools-copy");

    header("Files backup, first run: " + std::to_string(sizes.largeFiles) + " files of " + bytesText(sizes.largeSize) +
               " (cold cache by " + cold + ")",
           "cp, sync, sha256sum");
    const double ratio = ours.child.seconds / tools.seconds;
    row("wall time", secondsText(ours.child.seconds), secondsText(tools.seconds), ratio, "<= 1.25", ratio <= 1.25);
    const auto mb = static_cast<double>(bytes) / 1e6;
    row("throughput", perSecond(mb, ours.child.seconds, "MB/s"), perSecond(mb, tools.seconds, "MB/s"), std::nullopt);
    removeOwn(work, here);
    return ratio <= 1.25;
}

bool bigFile(const fs::path& work, const Sizes& sizes) {
    const fs::path here = work / "files-big";
    removeOwn(work, here);
    if (!roomFor("files-run big", work, 2 * sizes.bigSize + 256 * MiB)) return true;
    const fs::path small = here / "small", big = here / "big";
    writeTree(small, 1, 1, 4 * KiB);
    writeTree(big, 1, 1, sizes.bigSize);
    const auto peakOf = [&](const fs::path& source) {
        const Ours ours = ourRun(source, here / (source.filename().string() + "-backup"),
                                 here / (source.filename().string() + "-state"), 1);
        return ours.child.peakBytes;
    };
    fs::create_directories(here / "small-backup");
    fs::create_directories(here / "big-backup");
    const int64_t base = peakOf(small);
    const int64_t peak = peakOf(big);
    header("Files backup of one file of " + bytesText(sizes.bigSize), "");
    const int64_t growth = peak - base;
    row("peak memory, beyond a run of one 4 KiB file", bytesText(growth), "", std::nullopt, "< 64 MiB", growth < 64 * MiB);
    removeOwn(work, here);
    return growth < 64 * MiB;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 5 && std::string(argv[1]) == "--run-once") {
            larkspur::restartWithHeapTunables(argv);
            return runOnce(argv[2], argv[3], argv[4], argc > 5 && std::string(argv[5]) == "--time-calls");
        }
        const Arguments args = Arguments::parse(argc, argv, {"quick", "keep"});
        const bool quick = args.has("quick");
        const Sizes sizes = quick ? Sizes{10'000, 100, 2'000, 5, 50 * MiB, 256 * MiB}
                                  : Sizes{100'000, 1'000, 10'000, 20, 200 * MiB, 4096 * MiB};
        const std::string cases = args.get("cases").value_or("nochange,first,large,big");
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("3")));
        if (!have("rsync")) throw std::runtime_error("rsync is not installed");
        const fs::path work = workFolder(args.get("dir"));
        bool met = true;
        if (cases.find("nochange") != std::string::npos) met = nothingChanged(work, sizes, repeat, args.has("keep")) && met;
        if (cases.find("first") != std::string::npos) firstRun(work, sizes);
        if (cases.find("large") != std::string::npos) met = largeFiles(work, sizes) && met;
        if (cases.find("big") != std::string::npos) met = bigFile(work, sizes) && met;
        return met ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-files-run: %s\n", error.what());
        return 1;
    }
}
