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
// library and the catalog database stay where they were. The device is throttled once the
// untimed set-up (the first backup and rsync's first mirror) is on it and flushed: the
// timed passes alone run at the slow drive's pace.
//
// The library folder is generated, backed up once (not timed; its peak memory is printed)
// and mirrored once with `rsync -a` (not timed). Then, R times and interleaved, our whole run
// (the catalog loaded, the library's snapshot taken, the run planned and closed, to the exit
// of the process that made it) twice and rsync's pass, each timed with its peak resident
// memory and the bytes it had the system read from and write to storage, and the counters of
// the backup folder's block device around it. Our run is made once by a copy of this program
// that makes it in its own running process, its libraries loaded and the photo library open
// (as the application makes a nightly run inside its running process, which opened the
// library when it started: the time target is about this one), and once in this program
// started again as a child (start-up and the library's opening included). All read a warm
// page cache: the files were just written. Targets: our time at most --target times rsync's
// (best of R against best of R), the peak memory of our run as a program of its own and of
// the first backup under 500 MB, and at most 1 MB written by every run with nothing changed.
// The running program's peak over each run is printed beside them: it holds the library and
// what the runs before left in its heaps.
#include "bench/support/Measure.h"
#include "bench/support/SlowDevice.h"
#include "bench/support/Synthetic.h"

#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Json.h"
#include "OrreryCore/run/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/LibraryFolder.h"
#include "reliability/RunCounts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// The photo library as the application holds it: opened once a session, at its start
// (Orrery/app/main.cpp), with the source over it; each nightly run takes a snapshot of it.
std::shared_ptr<LivePhotoSource> openLibrary(const fs::path& folder) {
    return std::make_shared<LivePhotoSource>(std::make_shared<platform::photos::LibraryFolder>(folder));
}

// One whole run as the nightly run makes it, with the default settings, over a library
// already open. The run's counts as one JSON object, and the status a program making it
// ends with.
std::pair<std::string, int> runOnce(const std::shared_ptr<LivePhotoSource>& source, const fs::path& backup,
                                    const fs::path& catalog) {
    auto writer = FileDriveWriter::open(backup.string());
    auto store = std::make_shared<CatalogStore>(catalog, false);
    RunSettings settings(Layout{}, Date::fromUnix(static_cast<double>(std::time(nullptr))));
    settings.info = BackupInfo::make("nochange-run", LayoutKind::yearThenAlbum);
    BackupDriver driver({source, writer, store, std::make_shared<Online>()}, settings);
    const RunReport report = driver.run();
    return {reliability::runCounts(report).dump(), report.stop ? 4 : 0};
}

struct RunCounts {
    larkspur::Json json;
    int64_t planned = 0, copied = 0;
};

// The environment our run is started with: the allocator settings in it. A nightly run is
// made inside the application, which took them when it started, once a session, so starting
// itself again for them is no cost of a run (see main).
const std::vector<std::string>& runEnvironment() {
    static const std::vector<std::string> environment = [] {
        const std::optional<std::string> tunables = larkspur::heapTunablesNow();
        return tunables ? std::vector<std::string>{"GLIBC_TUNABLES=" + *tunables} : std::vector<std::string>{};
    }();
    return environment;
}

std::string ownProgram() { return fs::read_symlink("/proc/self/exe").string(); }

// Fails unless the run ended well; takes its counts.
Child checked(Child child, RunCounts& counts) {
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

// Runs this program again as a child process of its own that makes one run.
Child ourRun(const fs::path& library, const fs::path& backup, const fs::path& catalog, RunCounts& counts) {
    return checked(run({ownProgram(), "--run-once", library.string(), backup.string(), catalog.string()},
                       runEnvironment()),
                   counts);
}

// Reads exactly `size` bytes; false at an early end.
bool readExactly(int fd, char* into, size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool writeExactly(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t did = ::write(fd, bytes.data(), bytes.size());
        if (did < 0 && errno == EINTR) continue;
        if (did <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(did));
    }
    return true;
}

// One line from the descriptor, read a byte at a time so that nothing past it is taken;
// none at the end.
std::optional<std::string> lineFrom(int fd) {
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

// A copy of this program started once, with the allocator settings and before the
// benchmark holds anything, which makes every run asked of it in its own process, one after
// the other, as the application makes its nightly runs inside its running process: the
// program's libraries are loaded and linked and the photo library is open (see openLibrary;
// the copy opens it when asked, untimed, before the runs), and each run opens the drive and
// the catalog and ends with every table it made freed. Each request is a line on the copy's
// standard input, "open TAB library" or "run TAB backup TAB catalog" (over the library
// opened last); each answer, on its descriptor 3, is a line "status peak-bytes bytes-read
// bytes-written output-bytes" and the run's output (none for an opening). The peak is the
// process's over the run (its high-water mark set back to what it held when the run began,
// the open library among it); the bytes are what the process had the system read and write
// meanwhile.
class RunServer {
public:
    RunServer() {
        int requests[2], answers[2];
        if (::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, requests[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, answers[1], 3);
        const std::string program = ownProgram();
        std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>("--serve-runs"), nullptr};
        std::vector<char*> variables = environmentWith(runEnvironment());
        const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, args.data(), variables.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(requests[0]);
        ::close(answers[1]);
        to_ = requests[1];
        from_ = answers[0];
        if (spawned != 0) {
            pid_ = -1;
            throw std::system_error(spawned, std::generic_category(), "can't start the run server");
        }
    }
    ~RunServer() {
        ::close(to_);  // its end of input: it stops
        ::close(from_);
        int status = 0;
        if (pid_ > 0)
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
    }
    RunServer(const RunServer&) = delete;
    RunServer& operator=(const RunServer&) = delete;

    // Opens the library the runs after it take, as the application opens it at its start.
    void open(const fs::path& library) {
        const Child opened = ask({"open", library.string()});
        if (opened.status != 0) throw std::runtime_error("the run server cannot open the library " + library.string());
    }

    // One run over the library opened last, into `backup` with its catalog at `catalog`.
    Child run(const fs::path& backup, const fs::path& catalog) {
        return ask({"run", backup.string(), catalog.string()});
    }

private:
    Child ask(const std::vector<std::string>& fields) {
        std::string request;
        for (const std::string& field : fields) {
            if (field.find_first_of("\t\n") != std::string::npos)
                throw std::invalid_argument("a path the run server cannot take: " + field);
            request += (request.empty() ? "" : "\t") + field;
        }
        Child child;
        const double start = now();
        if (!writeExactly(to_, request + '\n')) throw std::runtime_error("the run server is gone");
        const std::optional<std::string> header = lineFrom(from_);
        long long status = 0, peak = 0, read = 0, written = 0, size = 0;
        if (!header ||
            std::sscanf(header->c_str(), "%lld %lld %lld %lld %lld", &status, &peak, &read, &written, &size) != 5)
            throw std::runtime_error("the run server gave no answer");
        child.output.resize(static_cast<size_t>(size));
        if (!readExactly(from_, child.output.data(), child.output.size()))
            throw std::runtime_error("the run server's answer ended early");
        child.seconds = now() - start;
        child.status = static_cast<int>(status);
        child.peakBytes = peak;
        child.readBytes = read;
        child.writtenBytes = written;
        return child;
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

struct ::rusage usage() {
    struct ::rusage now {};
    ::getrusage(RUSAGE_SELF, &now);
    return now;
}

// The process's peak resident memory in bytes (VmHWM), 0 where it cannot be read.
int64_t peakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// The run server's loop (see RunServer): ends at the end of its input.
int serveRuns() {
    std::shared_ptr<LivePhotoSource> source;
    for (;;) {
        const std::optional<std::string> request = lineFrom(STDIN_FILENO);
        if (!request) return 0;
        const size_t first = request->find('\t'), second = request->find('\t', first + 1);
        if (first == std::string::npos) return 1;
        const std::string verb = request->substr(0, first);
        if (verb == "open") {
            int status = 0;
            try {
                source = openLibrary(request->substr(first + 1));
            } catch (const std::exception& error) {
                std::fprintf(stderr, "orrery-nochange-run: %s\n", error.what());
                status = 1;
            }
            if (!writeExactly(3, std::to_string(status) + " 0 0 0 0\n")) return 1;
            continue;
        }
        if (verb != "run" || second == std::string::npos || !source) return 1;
        // The process's peak over this run: the high-water mark starts again from what the
        // process holds now, the open library and what the runs before left in its heaps
        // among it.
        std::ofstream("/proc/self/clear_refs") << "5";
        const struct ::rusage before = usage();
        int status = 1;
        std::string output;
        try {
            auto [counts, ended] =
                runOnce(source, request->substr(first + 1, second - first - 1), request->substr(second + 1));
            output = std::move(counts) + '\n';
            status = ended;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "orrery-nochange-run: %s\n", error.what());
        }
        const struct ::rusage after = usage();
        // Linux counts them in blocks of 512 bytes.
        const int64_t read = (after.ru_inblock - before.ru_inblock) * 512;
        const int64_t written = (after.ru_oublock - before.ru_oublock) * 512;
        const std::string header = std::to_string(status) + ' ' + std::to_string(peakResident()) + ' ' +
                                   std::to_string(read) + ' ' + std::to_string(written) + ' ' +
                                   std::to_string(output.size()) + '\n';
        if (!writeExactly(3, header + output)) return 1;
    }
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
            const auto [counts, status] = runOnce(openLibrary(argv[2]), argv[3], argv[4]);
            std::cout << counts << std::endl;
            return status;
        }
        if (argc == 2 && std::string(argv[1]) == "--serve-runs") return serveRuns();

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
        // Started before the benchmark's own tables are made: a child forked from it has
        // none of them.
        RunServer server;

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
        if (device) {
            // Only the timed passes are slowed: the set-up filled the device at full speed.
            std::string why;
            if (!device->slowDown(why)) throw std::runtime_error("cannot slow the device down: " + why);
            std::printf("nochange-run: the timed passes on %s\n", device->describe().c_str());
            std::fflush(stdout);
        }

        server.open(library);

        // Warm cache: the passes read what was just written or read; they run in turn so that
        // a busy moment of the machine falls on all alike. Our run is timed twice: inside a
        // running program (the run server's, as the application makes its nightly run), which
        // the target is about, and as a program of its own, start-up included.
        double ours = 1e300, started = 1e300, peer = 1e300;
        // Peaks: of our run as a program of its own (a fresh process, as the application's first
        // run after it starts; the target is about this one), and of the running program over
        // each of its runs (the open library among it, and what the runs before it left).
        int64_t ourPeak = 0, runningPeak = 0, peerPeak = 0;
        Worst ourBytes, peerBytes;
        for (int i = 0; i < repeat; ++i) {
            const auto noChange = [&](const char* how) {
                if (counts.copied != 0 || counts.planned != 0)
                    throw std::runtime_error(std::string("the run with nothing changed (") + how +
                                             ") copied files: " + counts.json.dump());
            };
            const Pass mine = measured(backup, [&] { return checked(server.run(backup, catalog), counts); });
            noChange("in a running program");
            const Pass own = measured(backup, [&] { return ourRun(library, backup, catalog, counts); });
            noChange("as a program of its own");
            const Pass theirs = measured(mirror, [&] { return rsyncPass(library, mirror); });
            std::printf("  pass %d: ours %s (peak %s; %s), as a program of its own %s (peak %s; %s), rsync %s (peak "
                        "%s; %s); %s\n",
                        i + 1, secondsText(mine.child.seconds).c_str(), bytesText(mine.child.peakBytes).c_str(),
                        ioText(mine).c_str(), secondsText(own.child.seconds).c_str(),
                        bytesText(own.child.peakBytes).c_str(), ioText(own).c_str(),
                        secondsText(theirs.child.seconds).c_str(), bytesText(theirs.child.peakBytes).c_str(),
                        ioText(theirs).c_str(), counts.json.dump().c_str());
            std::fflush(stdout);
            ours = std::min(ours, mine.child.seconds);
            started = std::min(started, own.child.seconds);
            peer = std::min(peer, theirs.child.seconds);
            ourPeak = std::max(ourPeak, own.child.peakBytes);
            runningPeak = std::max(runningPeak, mine.child.peakBytes);
            peerPeak = std::max(peerPeak, theirs.child.peakBytes);
            ourBytes.add(mine);
            ourBytes.add(own);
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
        row("wall time, in a running program", secondsText(ours), secondsText(peer), ratio, targetText, fast);
        row("wall time, a program of its own", secondsText(started), secondsText(peer), started / peer);
        row("peak memory, a program of its own", bytesText(ourPeak), bytesText(peerPeak),
            static_cast<double>(ourPeak) / static_cast<double>(peerPeak), "< 500 MB", small);
        row("peak memory, the running program", bytesText(runningPeak), bytesText(peerPeak),
            static_cast<double>(runningPeak) / static_cast<double>(peerPeak));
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
