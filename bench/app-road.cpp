// The user's road: the application itself (`orrery`, the release build's) over a Pictures
// folder, backed up with `orrery back-up-now` onto a drive, beside what a Linux user would
// run instead over the same folder onto the same drive.
//
//   orrery-app-road [--dir DIR] [--photos 20000] [--folders 200] [--pairs 7] [--rewritten 100]
//                   [--keep] [--fixture synthetic|photos] [--first-only | --later-only]
//   orrery-app-road --floor-copy FROM TO
//
// --keep leaves each fixture's Pictures folder, home and logs (app.log, bus.log) in
// DIR/app-road/<fixture>; the drive always goes. --fixture measures that fixture only.
// --first-only runs the first backup beside the floor copier only, with its system calls (a
// quick look while working on the first backup; such a round judges those two goals only).
// --later-only makes the first backup once, ours and the two rsync mirrors, untimed, and
// times only the runs with nothing changed and after the rewrite (the goals of the first
// backup and its system calls are then not judged), for a quick look at those runs.
//
// Two fixtures in one round, each a Pictures folder of `--photos` small valid JPEGs with
// unique bytes in `--folders` "Year N/Album M" folders: "synthetic", of 2 to 8 KiB with EXIF
// dates over the years, and "photos", of 4 to 20 KB, half of them with EXIF dates and half
// with none. For each: a drive (as root an ext4 volume on a loop device over a file in DIR,
// not throttled, its writes counted by the device; otherwise a plain folder, and it says
// so), a session bus of its own (dbus-daemon) and a home with its own XDG folders whose
// Pictures folder is the one made. It starts the application there as the user opens it
// (its main window open, so that it stays between runs) and waits until it is idle.
//
// Our runs are timed from the start of the verb `orrery back-up-now` to the line the
// application logs when the run ends (the journal where one runs, else its standard error),
// as a user waits for it. Each case is `--pairs` interleaved pairs, ours and the peers' in
// turn, ours first in odd pairs and the peers first in even ones:
//   first backup     into a new backup folder (`orrery use-folder`) each pair, beside the
//                    floor copier (below), `rsync -a --fsync` and `rsync -a` followed by
//                    `sync -f` into new folders on the same drive, and `restic backup` into a
//                    new repository when restic is installed (bench/run.sh installs it);
//   nothing changed  on the last pair's backup and mirrors, beside `rsync -a` and
//                    `rsync -a --fsync`;
//   rewritten        `--rewritten` photos rewritten in place (the same size, new bytes, a new
//                    time) just before, beside the same; each pair checks that their new
//                    bytes reached the drive (their hashes in the checksum list, and the files
//                    named there hold them).
// Each case reports the median of the pairs' ratios with their range and the machine's load
// over its passes (ratios hold better than times on a busy machine). Also: what the drive's
// device wrote in each pass (its counters in /sys after a `sync -f` of the drive, so that
// writes left in the cache count too; root and a loop device only), and the application's
// resident memory once it is idle after each run.
//
// The floor copier (`--floor-copy`, bench/support/FloorCopy.h) is the first backup's
// yardstick: it keeps the run's durability order (parts in batches of 64, their write-back
// started, one syncfs, the read-back from the medium, renames that never replace, a second
// syncfs, the folders flushed, a checksum list written whole and read back) and does nothing
// else, in a process of its own. Where strace is installed, one more first backup of ours
// and one of the floor copier, after the pairs and not timed, are each counted by
// `strace -c -f` (ours: the application's every thread, attached for the run): the system
// calls per photo, and the calls that make most of them.
//
// Goals: the first backup at most 1.2 times the floor copier and at most 1.5 times its
// processor seconds (ours from the verb's call to the run's end line, every thread of the
// application; its ratios to `rsync -a --fsync` and to `rsync -a` with `sync`, and the bytes
// the drive wrote beside the floor copier's, shown without a goal: they move with the
// machine's load and the journal), at most 25 system calls per photo in it; nothing changed at
// most 0.8 times `rsync -a`; the rewritten photos at most 1.5 times `rsync -a --fsync`
// (medians of the pairs' ratios); the resident memory idle at most 110 MB over the first ten
// runs and at most 5 MB more after the
// last run than after the tenth (a round of ten runs or fewer, `--pairs` 3 or less, cannot
// show that one and misses it). Without strace the calls are not counted and that goal is
// missed. Exits 0 when every goal held with both fixtures, 3 when one was missed, 1 on an
// error.
#include "bench/support/FloorCopy.h"
#include "bench/support/Measure.h"
#include "bench/support/Pictures.h"
#include "bench/support/SlowDevice.h"
#include "bench/support/Synthetic.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/MainBundle.h"
#include "LarkspurKit/Sha256.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

constexpr int64_t KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;

double load() {
    double loads[1] = {0};
    return ::getloadavg(loads, 1) == 1 ? loads[0] : 0;
}

std::string fixed(double value, int digits = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- A process of ours, running beside the benchmark ----

class Background {
public:
    Background(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const fs::path& log,
               int outputPipe = -1) {
        std::vector<char*> variables = environmentWith(environment);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (outputPipe >= 0) posix_spawn_file_actions_adddup2(&actions, outputPipe, STDOUT_FILENO);
        else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int spawned = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), variables.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) throw std::system_error(spawned, std::generic_category(), "can't start " + argv[0]);
    }
    ~Background() { stop(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // SIGTERM, then SIGKILL after 30 s.
    void stop() noexcept {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// /proc/PID figures of the application.
struct ProcessFigures {
    int64_t cpuTicks = 0;     // user and system time, in clock ticks
    int64_t resident = 0;     // VmRSS
    int64_t peak = 0;         // VmHWM
    int64_t written = 0;      // write_bytes of /proc/PID/io (every thread)
};

ProcessFigures figuresOf(pid_t pid) {
    ProcessFigures figures;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string stat = readFile(proc + "/stat");
    // The fields after the command's closing parenthesis: the state first; utime and stime
    // are the 12th and 13th.
    if (stat.rfind(')') == std::string::npos) throw std::runtime_error("the application has ended (see app.log)");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 1 && field == "Z") throw std::runtime_error("the application has ended (see app.log)");
        if (i == 12 || i == 13) figures.cpuTicks += std::stoll(field);
    }
    std::istringstream status(readFile(proc + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) figures.resident = std::stoll(line.substr(6)) * KiB;
        if (line.starts_with("VmHWM:")) figures.peak = std::stoll(line.substr(6)) * KiB;
    }
    std::istringstream io(readFile(proc + "/io"));
    for (std::string line; std::getline(io, line);)
        if (line.starts_with("write_bytes:")) figures.written = std::stoll(line.substr(12));
    return figures;
}

// Waits until the process has used at most 30 ms of processor time over a whole second
// (its watchers and timers aside, it then does nothing); false after `limit` seconds.
bool settle(pid_t pid, double limit) {
    const double start = now();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    std::vector<int64_t> samples;
    while (now() - start < limit) {
        samples.push_back(figuresOf(pid).cpuTicks);
        if (samples.size() >= 5 && (samples.back() - samples[samples.size() - 5]) * 1000 <= 30 * perSecond) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

// ---- The drive ----

struct Drive {
    std::unique_ptr<SlowDevice> device;  // none: a plain folder
    fs::path root;
    std::string description;

    // Everything written to the drive so far reaches it; its device's written bytes then.
    std::optional<int64_t> flushedWrites() const {
        if (run({"sync", "-f", root.string()}).status != 0) throw std::runtime_error("sync -f failed");
        const auto bytes = deviceBytes(root);
        return device && bytes ? std::optional(bytes->written) : std::nullopt;
    }
};

Drive makeDrive(const fs::path& work, int64_t photoBytes) {
    Drive drive;
    // Six copies of the photos (ours, the floor copier's, two mirrors, restic's and the
    // counted run's), each file taking whole blocks, above the 1 GiB the application keeps
    // free on a drive.
    const int64_t size = ((5 * GiB / 4 + 12 * photoBytes) / MiB + 1) * MiB;
    std::string why;
    drive.device = SlowDevice::make(work / "drive.img", work / "drive", size, 8192, SlowDevice::Limits{}, why);
    if (drive.device) {
        drive.root = drive.device->mount();
        drive.description = "ext4 on a loop device over a file of " + bytesText(size) + " in the work folder, not throttled";
    } else {
        drive.root = work / "drive";
        fs::create_directories(drive.root);
        drive.description = "a plain folder on the work folder's file system (no loop device: " + why +
                            "); the drive's bytes are not counted";
    }
    return drive;
}

// ---- The application on a bus of its own ----

class Road {
public:
    Road(const fs::path& work, const fs::path& pictures, const fs::path& orrery)
        : work_(work), orrery_(orrery), id_(larkspur::MainBundle::identifier()) {
        const fs::path home = work / "home";
        const fs::path config = home / ".config", data = home / ".local/share", cache = home / ".cache";
        for (const fs::path& folder : {config, data / id_, cache}) fs::create_directories(folder);
        std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
        environment_ = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
                        "XDG_DATA_HOME=" + data.string(), "XDG_CACHE_HOME=" + cache.string(),
                        "XDG_STATE_HOME=" + (home / ".local/state").string()};
        startBus();
        // Opened as the user opens it, its main window open: it stays when a run ends.
        app_.emplace(std::vector<std::string>{orrery_.string()}, environment_, work_ / "app.log");
        // Its log: the journal where one runs, else its standard error.
        log_ = work_ / "app.log";
        if (fs::exists("/run/systemd/journal/socket") && have("journalctl")) {
            log_ = work_ / "journal.log";
            journal_.emplace(std::vector<std::string>{"journalctl", "--follow", "--lines=0", "--output=cat",
                                                      "--identifier=" + id_},
                             std::vector<std::string>{}, log_);
        }
        std::ofstream(log_, std::ios::app).flush();
    }
    ~Road() {
        journal_.reset();
        app_.reset();
        bus_.reset();
    }

    pid_t pid() const { return app_->pid(); }

    // Waits until the application owns its name on the bus; throws after `limit` seconds.
    void waitForName(double limit) const {
        const double start = now();
        while (now() - start < limit) {
            const Child asked = run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + id_},
                                    environment_);
            if (asked.status == 0 && asked.output.find("boolean true") != std::string::npos) return;
            if (!app_->running()) throw std::runtime_error("the application ended as it started (see app.log)");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        throw std::runtime_error("the application did not take its name on the bus");
    }

    // A verb's answer; throws when it fails.
    std::string verb(const std::vector<std::string>& words) const {
        std::vector<std::string> argv{orrery_.string()};
        argv.insert(argv.end(), words.begin(), words.end());
        const Child child = run(argv, environment_);
        if (child.status != 0) throw std::runtime_error("orrery " + words.front() + " failed with status " + std::to_string(child.status));
        return child.output.substr(0, child.output.find('\n'));
    }

    // `orrery back-up-now`, then the wait for the line the application logs when the run
    // ends: the seconds from the verb's start to then, and what the line says.
    struct RunEnd {
        double seconds = 0;   // from the verb's start to the line
        double reported = 0;  // the run's own time, as the line gives it
        bool finished = false;
        int64_t added = 0;
        std::string line;
    };
    RunEnd backUp() {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, log_.c_str(), IN_MODIFY) < 0)
            throw std::runtime_error("cannot watch " + log_.string());
        const double start = now();
        const std::string answer = verb({"back-up-now"});
        if (answer != "Backup started") {
            ::close(watch);
            throw std::runtime_error("orrery back-up-now answered: " + answer);
        }
        for (;;) {
            if (const auto line = nextRunEnd()) {
                RunEnd end{.seconds = now() - start, .line = *line};
                ::close(watch);
                end.finished = line->find(" ended, finished:") != std::string::npos;
                const size_t added = line->find(": added ");
                if (added != std::string::npos) end.added = std::stoll(line->substr(added + 8));
                const size_t in = line->rfind(", in ");
                if (in != std::string::npos) end.reported = std::stod(line->substr(in + 5));
                return end;
            }
            if (!app_->running()) throw std::runtime_error("the application ended during the run (see app.log)");
            pollfd ready{.fd = watch, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, 1000) <= 0) continue;
            alignas(inotify_event) char buffer[4096];
            [[maybe_unused]] const ssize_t got = ::read(watch, buffer, sizeof buffer);
        }
    }

private:
    void startBus() {
        const fs::path folder = work_ / "bus";
        fs::create_directories(folder);
        std::ofstream(folder / "session.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << folder.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        int address[2];
        if (::pipe2(address, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        bus_.emplace(std::vector<std::string>{"dbus-daemon", "--config-file=" + (folder / "session.conf").string(),
                                              "--nofork", "--print-address"},
                     std::vector<std::string>{}, work_ / "bus.log", address[1]);
        ::close(address[1]);
        std::string line;
        char c = 0;
        while (::read(address[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(address[0]);
        if (line.empty()) throw std::runtime_error("dbus-daemon gave no address (see bus.log)");
        environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + line);
    }

    // The next run's end line of the log after those already read.
    std::optional<std::string> nextRunEnd() {
        std::ifstream in(log_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(read_));
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = 0;;) {
            const size_t end = rest.find('\n', at);
            if (end == std::string::npos) return std::nullopt;  // a line not yet whole waits
            std::string line = rest.substr(at, end - at);
            read_ += end + 1 - at;
            at = end + 1;
            if (line.find("The backup run ended") != std::string::npos) return line;
        }
    }

    fs::path work_, orrery_;
    std::string id_;
    std::vector<std::string> environment_;
    fs::path log_;
    size_t read_ = 0;  // the bytes of the log read so far
    std::optional<Background> bus_;
    std::optional<Background> app_;
    std::optional<Background> journal_;
};

// ---- Passes ----

struct Pass {
    double seconds = 0;
    std::optional<int64_t> drive;  // bytes the drive's device wrote
    int64_t process = 0;           // bytes the process wrote
    double cpu = 0;                // processor seconds, user and system, of every thread
    double load = 0;
};

// A peer's pass: the commands in turn, timed together.
Pass peer(const Drive& drive, const std::vector<std::vector<std::string>>& commands,
          const std::vector<std::string>& environment = {}) {
    Pass pass;
    const std::optional<int64_t> before = drive.flushedWrites();
    pass.load = load();
    for (const auto& argv : commands) {
        const Child child = run(argv, environment);
        if (child.status != 0) throw std::runtime_error(argv[0] + " failed with status " + std::to_string(child.status));
        pass.seconds += child.seconds;
        pass.process += child.writtenBytes;
        pass.cpu += child.cpuSeconds;
    }
    if (const auto after = drive.flushedWrites(); after && before) pass.drive = *after - *before;
    return pass;
}

struct OurPass {
    Pass pass;
    Road::RunEnd end;
    int64_t resident = 0;  // idle after the run
    int64_t peak = 0;      // the process's peak so far
};

OurPass ours(Road& road, const Drive& drive) {
    OurPass mine;
    const std::optional<int64_t> before = drive.flushedWrites();
    const ProcessFigures before_ = figuresOf(road.pid());
    const int64_t writtenBefore = before_.written;
    mine.pass.load = load();
    mine.end = road.backUp();
    // The run's own processor time, from the verb's call to its end line; what the
    // application does once idle again (the next preview) is not the run's.
    mine.pass.cpu = static_cast<double>(figuresOf(road.pid()).cpuTicks - before_.cpuTicks) /
                    static_cast<double>(::sysconf(_SC_CLK_TCK));
    mine.pass.seconds = mine.end.seconds;
    if (!mine.end.finished) throw std::runtime_error("our run did not finish: " + mine.end.line);
    if (!settle(road.pid(), 600)) std::printf("  (the application did not go idle within 600 s)\n");
    const ProcessFigures after = figuresOf(road.pid());
    mine.pass.process = after.written - writtenBefore;
    if (const auto flushed = drive.flushedWrites(); flushed && before) mine.pass.drive = *flushed - *before;
    mine.resident = after.resident;
    mine.peak = after.peak;
    return mine;
}

// ---- System calls ----

// What `strace -c` counted: the calls of each system call, most first, and their sum.
struct CallCount {
    int64_t total = 0;
    std::vector<std::pair<std::string, int64_t>> calls;

    // "97.0 a photo: 22.0 openat, 19.0 newfstatat, ..." (the eight most made)
    std::string perPhoto(int64_t photos) const {
        const auto each = [&](int64_t n) { return fixed(static_cast<double>(n) / static_cast<double>(photos)); };
        std::string text = each(total) + " a photo:";
        for (size_t i = 0; i < calls.size() && i < 8; ++i)
            text += (i == 0 ? " " : ", ") + each(calls[i].second) + " " + calls[i].first;
        return text;
    }
};

// Reads the table `strace -c -o FILE` wrote: between its dashed lines, a row per system call
// whose fourth column is the calls and whose last is the name.
CallCount readCallCount(const fs::path& file) {
    CallCount count;
    std::istringstream table(readFile(file));
    int dashed = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.starts_with("------")) {
            ++dashed;
            continue;
        }
        if (dashed != 1) continue;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.size() < 5) continue;
        const int64_t calls = std::stoll(words[3]);
        count.calls.emplace_back(words.back(), calls);
        count.total += calls;
    }
    if (count.calls.empty()) throw std::runtime_error("strace counted nothing (see " + file.string() + ")");
    std::ranges::sort(count.calls, [](const auto& a, const auto& b) { return a.second > b.second; });
    return count;
}

std::string driveText(const std::optional<int64_t>& bytes) { return bytes ? bytesText(*bytes) : "not counted"; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How many of the rewritten photos have their new bytes on the drive: their hash in the
// backup's checksum list, and the file the list names there holding it.
int64_t reachedDrive(const fs::path& pictures, const std::vector<fs::path>& rewritten, const fs::path& backup) {
    std::map<std::string, std::string> listed;  // hash -> path in the backup
    std::istringstream list(readFile(backup / "Backup info/checksums.sha256"));
    for (std::string line; std::getline(list, line);)
        if (line.size() > 66) listed.emplace(line.substr(0, 64), line.substr(66));
    int64_t reached = 0;
    for (const fs::path& file : rewritten) {
        const auto found = listed.find(larkspur::Sha256::hexOf(std::string_view(readFile(pictures / file))));
        if (found != listed.end() &&
            larkspur::Sha256::hexOf(std::string_view(readFile(backup / found->second))) == found->first)
            ++reached;
    }
    return reached;
}

std::string megabytes(int64_t bytes) { return fixed(static_cast<double>(bytes) / 1e6) + " MB"; }

// The pairs of one case against one peer: ours and theirs in turn, the ratio of each pair.
struct Pairs {
    std::vector<double> ours, theirs, ratios, loads, ourCpu, theirCpu, cpuRatios;

    void add(const Pass& mine, const Pass& peer) {
        ourCpu.push_back(mine.cpu);
        theirCpu.push_back(peer.cpu);
        if (peer.cpu > 0) cpuRatios.push_back(mine.cpu / peer.cpu);
        ours.push_back(mine.seconds);
        theirs.push_back(peer.seconds);
        ratios.push_back(mine.seconds / peer.seconds);
        loads.push_back(mine.load);
        loads.push_back(peer.load);
    }
    double ratio() const { return median(ratios); }
    // "0.52 (0.47 to 0.61)"
    std::string ratioText() const {
        return fixed(ratio(), 2) + " (" + fixed(*std::ranges::min_element(ratios), 2) + " to " +
               fixed(*std::ranges::max_element(ratios), 2) + ")";
    }
    std::string loadText() const {
        return fixed(*std::ranges::min_element(loads)) + " to " + fixed(*std::ranges::max_element(loads));
    }
    std::string timesText() const {
        return secondsText(median(ours)) + " / " + secondsText(median(theirs));
    }
};

struct Fixture {
    std::string name;
    std::string description;
    PicturesShape shape;
};

// One fixture's round: the application on a home of its own, the pairs of each case. True
// when every goal held.
bool measureFixture(const Fixture& fixture, const fs::path& work, int pairs, int64_t rewrittenCount,
                    const fs::path& orrery, bool restic, bool firstOnly, bool laterOnly) {
    const fs::path pictures = work / "Pictures";
    const double made = now();
    const PicturesTree tree = makePictures(pictures, fixture.shape);
    const int64_t photos = fixture.shape.files;
    if (rewrittenCount > photos) throw std::invalid_argument("more rewritten photos than photos");
    const Drive drive = makeDrive(work, tree.bytes);
    std::printf("\n%s: %lld JPEGs, %s (%s), in %lld folders, made in %s; the drive: %s; load %.1f\n",
                fixture.name.c_str(), static_cast<long long>(photos), fixture.description.c_str(),
                megabytes(tree.bytes).c_str(), static_cast<long long>(fixture.shape.folders),
                secondsText(now() - made).c_str(), drive.description.c_str(), load());

    Road road(work, pictures, orrery);
    road.waitForName(120);
    if (!settle(road.pid(), 600)) std::printf("  (the application did not go idle within 600 s of its start)\n");
    const int64_t startResident = figuresOf(road.pid()).resident;
    std::printf("  started, idle: resident %s\n", bytesText(startResident).c_str());
    std::fflush(stdout);

    const auto rsync = [&](bool fsync, const fs::path& to) {
        std::vector<std::string> argv{"rsync", "-a"};
        if (fsync) argv.push_back("--fsync");
        argv.push_back(pictures.string() + "/");
        argv.push_back(to.string() + "/");
        return argv;
    };
    const auto syncDrive = std::vector<std::string>{"sync", "-f", drive.root.string()};
    const std::vector<std::string> resticEnvironment{"RESTIC_PASSWORD=app-road"};
    const auto resticBackup = [&](const fs::path& repository) {
        return std::vector<std::string>{"restic", "--repo", repository.string(), "--quiet", "backup",
                                        pictures.string()};
    };

    const fs::path self = fs::read_symlink("/proc/self/exe");
    const auto floorCopy = [&](const fs::path& to) {
        return std::vector<std::string>{self.string(), "--floor-copy", pictures.string(), to.string()};
    };

    Pairs firstFloor, firstDurable, firstPlain, firstRestic, floorDurable, floorPlain, sameDurable, samePlain,
        changedDurable, changedPlain;
    std::vector<double> bytesRatios, ourBytes, floorBytes;
    std::vector<int64_t> residents;
    int64_t peak = 0;
    std::vector<int64_t> reached;
    fs::path backup, floor, durable, plain, repository;

    // The first backup, `pairs` times, each into folders of its own; ours first in odd
    // pairs, the peers first in even ones. Only the last pair's folders stay. Only late
    // runs timed: once, ours and the mirrors the later cases need, none of it counted.
    if (laterOnly) restic = false;
    for (int k = 1; k <= (laterOnly ? 1 : pairs); ++k) {
        for (const fs::path& old : {backup, floor, durable, plain, repository})
            if (!old.empty()) fs::remove_all(old);
        backup = drive.root / ("Backup " + std::to_string(k));
        floor = drive.root / ("floor " + std::to_string(k));
        durable = drive.root / ("rsync-fsync " + std::to_string(k));
        plain = drive.root / ("rsync " + std::to_string(k));
        repository = drive.root / ("restic " + std::to_string(k));
        fs::create_directories(backup);
        road.verb({"use-folder", backup.string()});
        settle(road.pid(), 600);
        if (restic && !firstOnly) {
            const Child init = run({"restic", "--repo", repository.string(), "--quiet", "init"}, resticEnvironment);
            if (init.status != 0) throw std::runtime_error("restic init failed");
        }
        OurPass mine;
        Pass theirsFloor, theirsDurable, theirsPlain, theirsRestic;
        const auto peers = [&] {
            if (!laterOnly) theirsFloor = peer(drive, {floorCopy(floor)});
            if (firstOnly) return;
            // Untimed, the later cases' mirror needs only the same files, not the flushes.
            theirsDurable = laterOnly ? peer(drive, {rsync(false, durable), syncDrive}) : peer(drive, {rsync(true, durable)});
            theirsPlain = peer(drive, {rsync(false, plain), syncDrive});
            if (restic) theirsRestic = peer(drive, {resticBackup(repository)}, resticEnvironment);
        };
        if (k % 2 == 0) peers();
        mine = ours(road, drive);
        if (k % 2 == 1) peers();
        if (mine.end.added != photos)
            throw std::runtime_error("the first backup added " + std::to_string(mine.end.added) + " files, not " +
                                     std::to_string(photos));
        residents.push_back(mine.resident);
        peak = std::max(peak, mine.peak);
        if (laterOnly) {
            std::printf("  first backup, untimed (load %.1f): ours %s (the run's own %s)\n", mine.pass.load,
                        secondsText(mine.pass.seconds).c_str(), secondsText(mine.end.reported).c_str());
            continue;
        }
        firstFloor.add(mine.pass, theirsFloor);
        if (!firstOnly) firstDurable.add(mine.pass, theirsDurable);
        firstPlain.add(mine.pass, theirsPlain);
        if (!firstOnly) floorDurable.add(theirsFloor, theirsDurable);
        if (!firstOnly) floorPlain.add(theirsFloor, theirsPlain);
        if (restic && !firstOnly) firstRestic.add(mine.pass, theirsRestic);
        if (mine.pass.drive && theirsFloor.drive)
        {
            bytesRatios.push_back(static_cast<double>(*mine.pass.drive) / static_cast<double>(*theirsFloor.drive));
            ourBytes.push_back(static_cast<double>(*mine.pass.drive));
            floorBytes.push_back(static_cast<double>(*theirsFloor.drive));
        }
        std::printf("  first backup %d (load %.1f): ours %s (the run's own %s), drive %s, idle resident %s; "
                    "floor copier %s, drive %s",
                    k, mine.pass.load, secondsText(mine.pass.seconds).c_str(), secondsText(mine.end.reported).c_str(),
                    driveText(mine.pass.drive).c_str(), bytesText(mine.resident).c_str(),
                    secondsText(theirsFloor.seconds).c_str(), driveText(theirsFloor.drive).c_str());
        if (!firstOnly)
            std::printf("; rsync -a --fsync %s, drive %s; rsync -a and sync %s, drive %s",
                        secondsText(theirsDurable.seconds).c_str(), driveText(theirsDurable.drive).c_str(),
                        secondsText(theirsPlain.seconds).c_str(), driveText(theirsPlain.drive).c_str());
        if (restic && !firstOnly) std::printf("; restic %s, drive %s", secondsText(theirsRestic.seconds).c_str(),
                                driveText(theirsRestic.drive).c_str());
        std::printf("\n");
        std::fflush(stdout);
    }

    // Then on the last backup, in turn, a run with nothing changed and one after
    // `rewrittenCount` photos were rewritten in place, `pairs` of each.
    Random random(fixture.shape.seed + 11);
    for (int i = 1; i <= (firstOnly ? 0 : 2 * pairs); ++i) {
        const bool rewrite = i % 2 == 0;
        std::vector<fs::path> rewritten;
        if (rewrite) {
            std::set<size_t> picked;
            while (static_cast<int64_t>(picked.size()) < rewrittenCount) picked.insert(random.below(tree.files.size()));
            for (size_t at : picked) {
                rewritePicture(pictures / tree.files[at], random.next());
                rewritten.push_back(tree.files[at]);
            }
        }
        OurPass mine;
        Pass theirsDurable, theirsPlain;
        const auto peers = [&] {
            theirsDurable = peer(drive, {rsync(true, durable)});
            theirsPlain = peer(drive, {rsync(false, plain)});
        };
        if ((i + 1) / 2 % 2 == 0) peers();
        mine = ours(road, drive);
        if ((i + 1) / 2 % 2 == 1) peers();
        residents.push_back(mine.resident);
        peak = std::max(peak, mine.peak);
        std::printf("  %s (load %.1f): ours %s (the run's own %s), added %lld, drive %s, idle resident %s; "
                    "rsync -a --fsync %s, drive %s; rsync -a %s\n",
                    rewrite ? "rewritten" : "nothing changed", mine.pass.load, secondsText(mine.pass.seconds).c_str(),
                    secondsText(mine.end.reported).c_str(), static_cast<long long>(mine.end.added),
                    driveText(mine.pass.drive).c_str(), bytesText(mine.resident).c_str(),
                    secondsText(theirsDurable.seconds).c_str(), driveText(theirsDurable.drive).c_str(),
                    secondsText(theirsPlain.seconds).c_str());
        if (rewrite) {
            reached.push_back(reachedDrive(pictures, rewritten, backup));
            if (reached.back() != rewrittenCount)
                std::printf("    only %lld of %lld rewritten photos have their new bytes on the drive\n",
                            static_cast<long long>(reached.back()), static_cast<long long>(rewrittenCount));
            changedDurable.add(mine.pass, theirsDurable);
            changedPlain.add(mine.pass, theirsPlain);
        } else {
            if (mine.end.added != 0) throw std::runtime_error("the run with nothing changed added files");
            sameDurable.add(mine.pass, theirsDurable);
            samePlain.add(mine.pass, theirsPlain);
        }
        std::fflush(stdout);
    }

    // One more first backup of ours and one of the floor copier, not timed, each counted by
    // strace: ours with the application's every thread attached for the run.
    std::optional<CallCount> ourCalls, floorCalls;
    if (!laterOnly && have("strace")) {
        const fs::path counted = drive.root / "Backup counted", floorCounted = drive.root / "floor counted";
        const fs::path ourTable = work / "strace-ours.txt", floorTable = work / "strace-floor.txt";
        fs::create_directories(counted);
        road.verb({"use-folder", counted.string()});
        settle(road.pid(), 600);
        {
            const fs::path log = work / "strace.log";
            Background strace({"strace", "-c", "-f", "-o", ourTable.string(), "-p", std::to_string(road.pid())}, {},
                              log);
            const double start = now();
            while (readFile(log).find("attached") == std::string::npos) {
                if (now() - start > 30 || !strace.running()) throw std::runtime_error("strace did not attach (see " + log.string() + ")");
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            const Road::RunEnd end = road.backUp();
            if (!end.finished || end.added != photos) throw std::runtime_error("the counted first backup: " + end.line);
        }
        ourCalls = readCallCount(ourTable);
        const Child copied = run({"strace", "-c", "-f", "-o", floorTable.string(), self.string(), "--floor-copy",
                                  pictures.string(), floorCounted.string()});
        if (copied.status != 0) throw std::runtime_error("the counted floor copy failed");
        floorCalls = readCallCount(floorTable);
        fs::remove_all(counted);
        fs::remove_all(floorCounted);
        std::printf("  system calls, one first backup: ours %lld, %s\n  the floor copier's %lld, %s\n",
                    static_cast<long long>(ourCalls->total), ourCalls->perPhoto(photos).c_str(),
                    static_cast<long long>(floorCalls->total), floorCalls->perPhoto(photos).c_str());
    }

    header(fixture.name + ", " + std::to_string(photos) + " photos (" + megabytes(tree.bytes) + "), " +
               std::to_string(pairs) + " pairs of each case",
           "peer (median)");
    bool met = true;
    const auto judged = [&](bool ok) {
        met = met && ok;
        return ok;
    };
    const auto pairRow = [&](const std::string& what, const Pairs& pairs, const std::string& peerName,
                             std::optional<double> goal) {
        row(what + " / " + peerName + ", load " + pairs.loadText(), pairs.timesText(), "", pairs.ratio(),
            goal ? "<= " + fixed(*goal, 2) + ": " + pairs.ratioText() : pairs.ratioText(),
            goal ? std::optional(judged(pairs.ratio() <= *goal)) : std::nullopt);
    };
    if (laterOnly) {
        row("first backup", "not timed (--later-only)", "", std::nullopt, "<= 1.20", judged(false));
    } else {
        pairRow("first backup", firstFloor, "floor copier", 1.2);
        if (!firstFloor.cpuRatios.empty()) {
            const double ratio = median(firstFloor.cpuRatios);
            row("first backup: processor seconds / floor copier's", fixed(median(firstFloor.ourCpu), 2) + " s",
                fixed(median(firstFloor.theirCpu), 2) + " s", ratio,
                "<= 1.50: " + fixed(*std::ranges::min_element(firstFloor.cpuRatios), 2) + " to " +
                    fixed(*std::ranges::max_element(firstFloor.cpuRatios), 2),
                judged(ratio <= 1.5));
        }
    }
    const auto callsRow = [&] {
        if (ourCalls && floorCalls) {
            const double ours = static_cast<double>(ourCalls->total) / static_cast<double>(photos);
            const double floors = static_cast<double>(floorCalls->total) / static_cast<double>(photos);
            row("first backup: system calls a photo", fixed(ours), fixed(floors), ours / floors, "<= 25",
                judged(ours <= 25));
        } else {
            row("first backup: system calls a photo", "not counted (no strace)", "", std::nullopt, "<= 25",
                judged(false));
        }
    };
    if (firstOnly) {
        callsRow();
        return met;
    }
    if (!laterOnly) {
        pairRow("first backup", firstDurable, "rsync -a --fsync", std::nullopt);
        pairRow("first backup", firstPlain, "rsync -a and sync", std::nullopt);
        if (restic) pairRow("first backup", firstRestic, "restic backup", std::nullopt);
        pairRow("floor copier", floorDurable, "rsync -a --fsync", std::nullopt);
        pairRow("floor copier", floorPlain, "rsync -a and sync", std::nullopt);
    }
    if (!bytesRatios.empty()) {
        row("first backup: drive written / floor copier's", megabytes(static_cast<int64_t>(median(ourBytes))),
            megabytes(static_cast<int64_t>(median(floorBytes))), median(bytesRatios),
            fixed(*std::ranges::min_element(bytesRatios), 2) + " to " +
                fixed(*std::ranges::max_element(bytesRatios), 2));
    } else {
        row("first backup: drive written / floor copier's", "not counted (no loop device)", "", std::nullopt);
    }
    callsRow();
    pairRow("nothing changed", samePlain, "rsync -a", 0.8);
    pairRow("nothing changed", sameDurable, "rsync -a --fsync", std::nullopt);
    pairRow(std::to_string(rewrittenCount) + " rewritten", changedDurable, "rsync -a --fsync", 1.5);
    pairRow(std::to_string(rewrittenCount) + " rewritten", changedPlain, "rsync -a", std::nullopt);
    const bool all = std::ranges::all_of(reached, [&](int64_t n) { return n == rewrittenCount; });
    row("  their new bytes on the drive, every pair", all ? "yes" : "no", "", std::nullopt, "all", judged(all));
    std::string idle;
    for (int64_t r : residents) idle += (idle.empty() ? "" : ", ") + fixed(static_cast<double>(r) / 1e6, 0);
    row("resident idle: start; each run (MB)", fixed(static_cast<double>(startResident) / 1e6, 0) + "; " + idle, "",
        std::nullopt);
    const size_t tenth = std::min<size_t>(residents.size(), 10) - 1;
    const int64_t most = *std::max_element(residents.begin(), residents.begin() + static_cast<ptrdiff_t>(tenth) + 1);
    row("resident idle: the most in the first 10 runs", megabytes(most), "", std::nullopt, "<= 110 MB",
        judged(most <= 110'000'000));
    if (residents.size() > 10) {
        const int64_t growth = residents.back() - residents[tenth];
        row("resident idle: last run - 10th run", megabytes(growth), "", std::nullopt, "<= 5 MB",
            judged(growth <= 5'000'000));
    } else {
        // With ten runs or fewer there is no run after the tenth to compare: the goal is not
        // shown to hold, so it counts as missed.
        row("resident idle: last run - 10th run", "not measured (" + std::to_string(residents.size()) + " runs)", "",
            std::nullopt, "<= 5 MB", judged(false));
    }
    row("resident peak", megabytes(peak), "", std::nullopt);
    std::printf("  load now %.1f\n", load());
    return met;
}

// The whole benchmark in `work`; 0 when every goal was met, 3 when one was missed.
int measure(const Arguments& args, const fs::path& work) {
    const int64_t photos = sizeArgument(args.get("photos").value_or("20000"));
    const int64_t folders = sizeArgument(args.get("folders").value_or("200"));
    const int pairs = static_cast<int>(sizeArgument(args.get("pairs").value_or("7")));
    const int64_t rewrittenCount = sizeArgument(args.get("rewritten").value_or("100"));
    if (photos < 1 || folders < 1 || pairs < 1 || rewrittenCount < 1)
        throw std::invalid_argument("give at least one photo, folder, pair and rewritten photo");
    for (const char* tool : {"rsync", "dbus-daemon", "dbus-send", "sync"})
        if (!have(tool)) throw std::runtime_error(std::string(tool) + " is not on PATH");
    const bool restic = have("restic");
    if (!restic) std::printf("restic is not installed: the first backup is not measured beside it\n");
    const fs::path orrery = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "orrery";
    if (!fs::exists(orrery)) throw std::runtime_error("no application at " + orrery.string() + " (build the orrery target)");

    const std::vector<Fixture> fixtures{
        {.name = "synthetic",
         .description = "2 to 8 KiB, EXIF dates",
         .shape = {.files = photos, .folders = folders, .minBytes = 2 * KiB, .maxBytes = 8 * KiB, .seed = 1}},
        {.name = "photos",
         .description = "4 to 20 KB, unique bytes, half with EXIF dates",
         .shape = {.files = photos,
                   .folders = folders,
                   .minBytes = 4000,
                   .maxBytes = 20000,
                   .seed = 7,
                   .undatedEvery = 2}},
    };
    const std::optional<std::string> only = args.get("fixture");
    if (only && std::ranges::none_of(fixtures, [&](const Fixture& f) { return f.name == *only; }))
        throw std::invalid_argument("no fixture named " + *only);
    bool met = true;
    for (const Fixture& fixture : fixtures) {
        if (only && fixture.name != *only) continue;
        const fs::path folder = work / fixture.name;
        fs::create_directories(folder);
        met = measureFixture(fixture, folder, pairs, rewrittenCount, orrery, restic, args.has("first-only"),
                             args.has("later-only")) && met;
        if (!args.has("keep")) removeOwn(work, folder);
    }
    std::printf("\n%s\n", met ? "Every goal held." : "A goal was missed.");
    return met ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--floor-copy") {
        try {
            const FloorCopied copied = floorCopy(argv[2], argv[3]);
            std::printf("%lld files, %lld bytes, %lld syncfs\n", static_cast<long long>(copied.files),
                        static_cast<long long>(copied.bytes), static_cast<long long>(copied.syncs));
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orrery-app-road --floor-copy: %s\n", e.what());
            return 1;
        }
    }
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep", "first-only", "later-only"});
        if (args.has("first-only") && args.has("later-only"))
            throw std::runtime_error("--first-only and --later-only measure different runs: give one of them");
        const fs::path work = workFolder(args.get("dir")) / "app-road";
        removeOwn(work.parent_path(), work);
        fs::create_directories(work);
        const int status = measure(args, work);
        if (!args.has("keep")) removeOwn(work.parent_path(), work);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orrery-app-road: %s\n", e.what());
        return 1;
    }
}
