// The user's road: the application itself (`orrery`, the release build's) over a Pictures
// folder, backed up with `orrery back-up-now` onto a drive, beside what a Linux user would
// run instead over the same folder onto the same drive.
//
//   orrery-app-road [--dir DIR] [--photos 20000] [--folders 200] [--runs 10] [--rewritten 100]
//                   [--keep]
//
// --keep leaves the Pictures folder, the home and the logs (app.log, bus.log) in DIR/app-road;
// the drive always goes.
//
// It makes a Pictures folder of `--photos` small valid JPEGs (2 to 8 KiB, EXIF dates over
// the years, "Year N/Album M" folders), a drive (as root: an ext4 volume on a loop device
// over a file in DIR; otherwise a plain folder in DIR, and it says so), a session bus of its
// own (dbus-daemon) and a home with its own XDG folders whose Pictures folder is the one
// made. It starts the application there as the user opens it (its main window open, so that
// it stays between runs), makes a folder
// of the drive its backup folder (`orrery use-folder`) and waits until it is idle. Then it
// makes `--runs` runs in one loop, each timed from the verb `orrery back-up-now` to the
// model's own end of the run (the history it saves when a run ends), each followed at once
// by the same case for `rsync -a --fsync` (the durable peer) and `rsync -a`, each into a
// mirror of its own on the same drive:
//   run 1         the first backup;
//   even runs     nothing changed;
//   odd runs      `--rewritten` photos rewritten in place (the same size, new bytes, a new
//                 time) just before; the run counts only when their new bytes reached the
//                 drive (their hashes in the checksum list, and the files named there hold
//                 them).
// For each pass: the wall time, what the drive's device wrote (its counters in /sys, after a
// `sync -f` of the drive so that writes left in the cache count too; root and a loop device
// only) and what the process wrote (/proc/PID/io for ours, whose count includes the local
// catalog and the Pictures index on the other disk; the kernel's block count for the
// peers), and the application's resident memory once it is idle again. The machine's load
// is printed with every pass. Figures on a loaded machine move from pass to pass.
//
// Targets: the first backup at most 3 times `rsync -a --fsync`, writing at most 1.3 times
// the photos' bytes to the drive; nothing changed at most 1.0 times `rsync -a` (medians);
// the rewritten photos at most 2 times `rsync -a --fsync` (medians); the resident memory
// idle after the last run at most 25 MB above idle after the first, and at most 120 MB
// idle. Exits 0 when every target was met, 3 when one was missed, 1 on an error.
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
    // Three copies of the photos (ours and two mirrors), each file taking whole blocks,
    // above the 1 GiB the application keeps free on a drive.
    const int64_t size = ((5 * GiB / 4 + 8 * photoBytes) / MiB + 1) * MiB;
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
        history_ = data / id_ / "history.json";
        environment_ = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
                        "XDG_DATA_HOME=" + data.string(), "XDG_CACHE_HOME=" + cache.string(),
                        "XDG_STATE_HOME=" + (home / ".local/state").string()};
        startBus();
        // Opened as the user opens it, its main window open: it stays when a run ends.
        app_.emplace(std::vector<std::string>{orrery_.string()}, environment_, work_ / "app.log");
    }
    ~Road() {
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

    // `orrery back-up-now`, then the wait for the history the model saves when the run
    // ends: the seconds from the verb to then.
    double backUp() const {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, history_.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + history_.parent_path().string());
        const double start = now();
        const std::string answer = verb({"back-up-now"});
        if (answer != "Backup started") {
            ::close(watch);
            throw std::runtime_error("orrery back-up-now answered: " + answer);
        }
        for (;;) {
            if (!app_->running()) throw std::runtime_error("the application ended during the run (see app.log)");
            pollfd ready{.fd = watch, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, 1000) <= 0) continue;
            alignas(inotify_event) char buffer[4096];
            const ssize_t got = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string_view(event->name) == history_.filename().string()) {
                    const double seconds = now() - start;
                    ::close(watch);
                    return seconds;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    // The history's entries, newest first (a run that changed nothing adds none).
    larkspur::Json history() const {
        if (!fs::exists(history_)) return larkspur::Json::array();
        larkspur::Json list = larkspur::Json::parse(readFile(history_));
        if (!list.is_array()) throw std::runtime_error("the history is not a list");
        return list;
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

    fs::path work_, orrery_;
    std::string id_;
    fs::path history_;
    std::vector<std::string> environment_;
    std::optional<Background> bus_;
    std::optional<Background> app_;
};

// ---- Passes ----

struct Pass {
    double seconds = 0;
    std::optional<int64_t> drive;  // bytes the drive's device wrote
    int64_t process = 0;           // bytes the process wrote
    double load = 0;
};

Pass peer(const Drive& drive, const std::vector<std::string>& argv) {
    Pass pass;
    const std::optional<int64_t> before = drive.flushedWrites();
    pass.load = load();
    const Child child = run(argv);
    if (child.status != 0) throw std::runtime_error(argv[0] + " failed with status " + std::to_string(child.status));
    pass.seconds = child.seconds;
    pass.process = child.writtenBytes;
    if (const auto after = drive.flushedWrites(); after && before) pass.drive = *after - *before;
    return pass;
}

struct OurPass {
    Pass pass;
    int64_t copied = 0;
    int64_t resident = 0;  // idle after the run
    int64_t peak = 0;      // the process's peak so far
};

OurPass ours(const Road& road, const Drive& drive) {
    OurPass mine;
    const std::optional<int64_t> before = drive.flushedWrites();
    const int64_t writtenBefore = figuresOf(road.pid()).written;
    const size_t entriesBefore = road.history().size();
    mine.pass.load = load();
    mine.pass.seconds = road.backUp();
    if (!settle(road.pid(), 600)) std::printf("  (the application did not go idle within 600 s)\n");
    const ProcessFigures after = figuresOf(road.pid());
    mine.pass.process = after.written - writtenBefore;
    if (const auto flushed = drive.flushedWrites(); flushed && before) mine.pass.drive = *flushed - *before;
    mine.resident = after.resident;
    mine.peak = after.peak;
    const larkspur::Json history = road.history();
    if (history.size() > entriesBefore) {
        const larkspur::Json& last = history.front();
        if (last.contains("stop") && !last["stop"].is_null()) throw std::runtime_error("our run stopped: " + last.dump());
        mine.copied = last.at("copied").get<int64_t>();
    }
    return mine;
}

std::string driveText(const std::optional<int64_t>& bytes) { return bytes ? bytesText(*bytes) : "not counted"; }

std::string passLine(const Pass& pass) {
    return secondsText(pass.seconds) + ", drive " + driveText(pass.drive) + ", process " + bytesText(pass.process);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> times(const std::vector<Pass>& passes) {
    std::vector<double> out;
    for (const Pass& pass : passes) out.push_back(pass.seconds);
    return out;
}

std::optional<int64_t> mostDrive(const std::vector<Pass>& passes) {
    std::optional<int64_t> most;
    for (const Pass& pass : passes)
        if (pass.drive) most = std::max(most.value_or(0), *pass.drive);
    return most;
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

// The whole benchmark in `work`; 0 when every target was met, 3 when one was missed.
int measure(const Arguments& args, const fs::path& work) {
    const int64_t photos = sizeArgument(args.get("photos").value_or("20000"));
    const int64_t folders = sizeArgument(args.get("folders").value_or("200"));
    const int runs = static_cast<int>(sizeArgument(args.get("runs").value_or("10")));
    const int64_t rewrittenCount = sizeArgument(args.get("rewritten").value_or("100"));
    if (photos < 1 || folders < 1 || runs < 1 || rewrittenCount < 1 || rewrittenCount > photos)
        throw std::invalid_argument("give at least one photo, folder, run and rewritten photo, and no more rewritten than photos");
    for (const char* tool : {"rsync", "dbus-daemon", "dbus-send", "sync"})
        if (!have(tool)) throw std::runtime_error(std::string(tool) + " is not on PATH");
    const fs::path orrery = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "orrery";
    if (!fs::exists(orrery)) throw std::runtime_error("no application at " + orrery.string() + " (build the orrery target)");

    const fs::path pictures = work / "Pictures";
    const double made = now();
    const PicturesTree tree = makePictures(
        pictures, PicturesShape{.files = photos, .folders = folders, .minBytes = 2 * KiB, .maxBytes = 8 * KiB});
    const Drive drive = makeDrive(work, tree.bytes);
    std::printf("\nThe user's road: %lld JPEGs of 2 to 8 KiB (%s) in %lld folders, made in %s; the drive: %s; "
                "load %.1f\n",
                static_cast<long long>(photos), megabytes(tree.bytes).c_str(), static_cast<long long>(folders),
                secondsText(now() - made).c_str(), drive.description.c_str(), load());
    const fs::path backup = drive.root / "Backup", durable = drive.root / "rsync-fsync", plain = drive.root / "rsync";
    fs::create_directories(backup);

    Road road(work, pictures, orrery);
    road.waitForName(120);
    if (!settle(road.pid(), 600)) std::printf("  (the application did not go idle within 600 s of its start)\n");
    road.verb({"use-folder", backup.string()});
    settle(road.pid(), 600);
    const int64_t startResident = figuresOf(road.pid()).resident;
    std::printf("  started, idle: resident %s\n", bytesText(startResident).c_str());
    std::fflush(stdout);

    const auto rsyncArgs = [&](bool fsync, const fs::path& to) {
        std::vector<std::string> argv{"rsync", "-a"};
        if (fsync) argv.push_back("--fsync");
        argv.push_back(pictures.string() + "/");
        argv.push_back(to.string() + "/");
        return argv;
    };
    Random random(11);
    OurPass first;
    Pass firstDurable, firstPlain;
    std::vector<Pass> same, sameDurable, samePlain, changed, changedDurable, changedPlain;
    std::vector<int64_t> residents;
    int64_t peak = 0, firstPeak = 0;
    std::vector<int64_t> reached;
    for (int i = 1; i <= runs; ++i) {
        const bool rewrite = i > 1 && i % 2 == 1;
        std::vector<fs::path> rewritten;
        if (rewrite) {
            std::set<size_t> picked;
            while (static_cast<int64_t>(picked.size()) < rewrittenCount) picked.insert(random.below(tree.files.size()));
            for (size_t at : picked) {
                rewritePicture(pictures / tree.files[at], random.next());
                rewritten.push_back(tree.files[at]);
            }
        }
        const OurPass mine = ours(road, drive);
        const Pass theirsDurable = peer(drive, rsyncArgs(true, durable));
        const Pass theirsPlain = peer(drive, rsyncArgs(false, plain));
        residents.push_back(mine.resident);
        peak = std::max(peak, mine.peak);
        const char* what = i == 1 ? "first backup" : rewrite ? "rewritten" : "nothing changed";
        std::printf("  run %d, %s (load %.1f): ours %s, copied %lld, idle resident %s; rsync -a --fsync %s; "
                    "rsync -a %s\n",
                    i, what, mine.pass.load, passLine(mine.pass).c_str(), static_cast<long long>(mine.copied),
                    bytesText(mine.resident).c_str(), passLine(theirsDurable).c_str(),
                    passLine(theirsPlain).c_str());
        if (i == 1) {
            if (mine.copied != photos)
                throw std::runtime_error("the first backup copied " + std::to_string(mine.copied) + " photos, not " +
                                         std::to_string(photos));
            first = mine;
            firstPeak = mine.peak;
            firstDurable = theirsDurable;
            firstPlain = theirsPlain;
        } else if (rewrite) {
            reached.push_back(reachedDrive(pictures, rewritten, backup));
            std::printf("    %lld of %lld rewritten photos have their new bytes on the drive\n",
                        static_cast<long long>(reached.back()), static_cast<long long>(rewrittenCount));
            changed.push_back(mine.pass);
            changedDurable.push_back(theirsDurable);
            changedPlain.push_back(theirsPlain);
        } else {
            if (mine.copied != 0) throw std::runtime_error("the run with nothing changed copied photos");
            same.push_back(mine.pass);
            sameDurable.push_back(theirsDurable);
            samePlain.push_back(theirsPlain);
        }
        std::fflush(stdout);
    }

    header("The user's road, " + std::to_string(photos) + " photos (" + megabytes(tree.bytes) + "), load " +
               fixed(first.pass.load) + " at the first backup",
           "rsync -a --fsync / -a");
    bool met = true;
    const auto judged = [&](bool ok) {
        met = met && ok;
        return ok;
    };
    const double firstRatio = first.pass.seconds / firstDurable.seconds;
    row("first backup: time", secondsText(first.pass.seconds),
        secondsText(firstDurable.seconds) + " / " + secondsText(firstPlain.seconds), firstRatio,
        "<= 3 x --fsync", judged(firstRatio <= 3));
    if (first.pass.drive) {
        const double share = static_cast<double>(*first.pass.drive) / static_cast<double>(tree.bytes);
        row("first backup: drive written", megabytes(*first.pass.drive),
            driveText(firstDurable.drive) + " / " + driveText(firstPlain.drive), share, "<= 1.3 x photos",
            judged(share <= 1.3));
    } else {
        row("first backup: drive written", "not counted", "", std::nullopt, "<= 1.3 x photos");
    }
    row("first backup: process wrote", megabytes(first.pass.process),
        megabytes(firstDurable.process) + " / " + megabytes(firstPlain.process), std::nullopt);
    if (!same.empty()) {
        const double ourTime = median(times(same)), peerTime = median(times(samePlain));
        row("nothing changed: median of " + std::to_string(same.size()), secondsText(ourTime),
            secondsText(median(times(sameDurable))) + " / " + secondsText(peerTime), ourTime / peerTime,
            "<= 1.0 x -a", judged(ourTime <= peerTime));
        row("nothing changed: drive written, most", driveText(mostDrive(same)),
            driveText(mostDrive(sameDurable)) + " / " + driveText(mostDrive(samePlain)), std::nullopt);
    }
    if (!changed.empty()) {
        const double ourTime = median(times(changed)), peerTime = median(times(changedDurable));
        const bool all = std::ranges::all_of(reached, [&](int64_t n) { return n == rewrittenCount; });
        row(std::to_string(rewrittenCount) + " rewritten: median of " + std::to_string(changed.size()),
            secondsText(ourTime), secondsText(peerTime) + " / " + secondsText(median(times(changedPlain))),
            ourTime / peerTime, "<= 2 x --fsync", judged(all && ourTime <= 2 * peerTime));
        std::string counts;
        for (int64_t n : reached) counts += (counts.empty() ? "" : ", ") + std::to_string(n);
        row("  their new bytes on the drive", counts + " of " + std::to_string(rewrittenCount), "", std::nullopt,
            "all", all);
    }
    std::string idle;
    for (int64_t r : residents) idle += (idle.empty() ? "" : ", ") + fixed(static_cast<double>(r) / 1e6, 0);
    row("resident idle: start, each run (MB)", fixed(static_cast<double>(startResident) / 1e6, 0) + "; " + idle, "",
        std::nullopt);
    const int64_t growth = residents.back() - residents.front();
    const int64_t most = *std::max_element(residents.begin(), residents.end());
    row("resident idle: last - first run", megabytes(growth), "", std::nullopt, "<= 25 MB", judged(growth <= 25'000'000));
    row("resident idle: the most", megabytes(most), "", std::nullopt, "<= 120 MB", judged(most <= 120'000'000));
    row("resident peak: first run / all", megabytes(firstPeak) + " / " + megabytes(peak), "", std::nullopt);
    std::printf("  load now %.1f\n", load());
    return met ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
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
