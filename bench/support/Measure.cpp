/*
 * Measures time, memory and storage traffic for benchmarks, runs other programs for comparison and
 * formats the results. A child goes through run: it is spawned with its output on a pipe, the pipe
 * is read to its end, and only then is the process reaped, which gives its status and resource
 * figures. copyWithTools and timedFind are built on that path and turn a failed tool into an
 * exception, so that a broken run can't pass for a fast one. The memory and device figures come
 * from text the Linux kernel offers in /proc and /sys. Cached pages have to be written back before
 * they can be dropped, so the cache functions flush first.
 */
#include "bench/support/Measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace orrery::bench {

namespace fs = std::filesystem;

namespace {

// Finds a line such as "VmRSS:   1234 kB" and answers 1234 * 1024 = 1263616 bytes; stoll skips the
// blanks and stops at the unit. The colon in the prefix keeps a longer field name from matching.
// Without such a line the answer is 0.
int64_t statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size())) * 1024;  // kB
    return 0;
}

// A file that can't be opened is passed over without a word, so its pages may stay cached.
void dropFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);  // dirty pages cannot be dropped
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

}  // namespace

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t residentBytes() { return statusField("VmRSS"); }
int64_t peakResidentBytes() { return statusField("VmHWM"); }

bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The stream holds the byte back until it is closed, so only after this does its state tell
    // whether the kernel took the write.
    clear.close();
    return static_cast<bool>(clear);
}

int64_t freeBytes(const fs::path& path) {
    struct ::statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) throw std::system_error(errno, std::generic_category(), path.string());
    // f_bavail leaves out the blocks reserved for root, and it counts in units of f_frsize, not of
    // f_bsize.
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

bool roomFor(const std::string& program, const std::filesystem::path& path, int64_t need) {
    const int64_t free = freeBytes(path);
    if (free >= need) return true;
    std::printf("%s: skipped: needs %s free in %s, has %s\n", program.c_str(), bytesText(need).c_str(), path.c_str(),
                bytesText(free).c_str());
    return false;
}

std::string coldCache(const fs::path& path) {
    ::sync();
    // Being root is not enough where /proc is mounted read-only, as in many containers; a failed
    // write falls through to dropping file by file.
    if (::geteuid() == 0) {
        std::ofstream drop("/proc/sys/vm/drop_caches");
        // 3 frees the page cache together with the cached directory entries and inodes, so names
        // have to be looked up afresh too.
        drop << "3";
        drop.close();
        if (drop) return "drop_caches";
    }
    dropCached(path);
    return "posix_fadvise(DONTNEED)";
}

void dropCached(const fs::path& path) {
    if (fs::is_directory(path)) {
        // The iterator doesn't descend into folders reached through symbolic links.
        for (const auto& item : fs::recursive_directory_iterator(path))
            if (item.is_regular_file()) dropFile(item.path());
    } else {
        dropFile(path);
    }
}

std::optional<DeviceBytes> deviceBytes(const fs::path& path) {
    struct ::stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    // The device's own counters, or a partition's.
    const fs::path counters = "/sys/dev/block/" + std::to_string(major(status.st_dev)) + ":" +
                              std::to_string(minor(status.st_dev)) + "/stat";
    std::ifstream in(counters);
    // Reads completed, merged, sectors read, time; writes completed, merged, sectors written.
    int64_t fields[7] = {};
    // The first failed read ends it, whether the counters file is absent or holds too few numbers.
    for (int64_t& field : fields)
        if (!(in >> field)) return std::nullopt;
    // These counters are in sectors of 512 bytes whatever the device's own block size: 2048
    // sectors read are 1 MiB.
    return DeviceBytes{.read = fields[2] * 512, .written = fields[6] * 512};
}

// The result owns no text. `own` has to outlive it and stay unchanged, since a string that is
// altered or moved may leave its pointer dangling; the casts only satisfy the char* type that the
// spawn call asks for.
std::vector<char*> environmentWith(const std::vector<std::string>& own) {
    std::vector<char*> variables;
    for (const std::string& entry : own) variables.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view whole(*entry);
        const std::string_view name = whole.substr(0, whole.find('='));
        // The '=' has to follow the name directly: an own "PATH=/x" replaces the inherited PATH,
        // while "PATHS=/x" leaves it in place.
        const bool replaced = std::ranges::any_of(own, [&](const std::string& mine) {
            return mine.size() > name.size() && mine.starts_with(name) && mine[name.size()] == '=';
        });
        if (!replaced) variables.push_back(*entry);
    }
    variables.push_back(nullptr);
    return variables;
}

std::string readToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt a read before it has any bytes, and that is not the end. Any
        // other error does end the text, with what had arrived by then.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

Child reap(int pid) {
    int status = 0;
    struct ::rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    Child child;
    // Linux gives ru_maxrss in units of 1024 bytes.
    child.peakBytes = static_cast<int64_t>(usage.ru_maxrss) * 1024;
    const auto seconds = [](const ::timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    child.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Linux counts them in blocks of 512 bytes.
    child.readBytes = static_cast<int64_t>(usage.ru_inblock) * 512;
    child.writtenBytes = static_cast<int64_t>(usage.ru_oublock) * 512;
    // The shell's convention: exit code 3 stays 3, and a child killed by signal 9 gives 137.
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return child;
}

// `argv` must hold at least the program's name, as args[0] is what gets looked up. The time runs
// from just before the spawn until the child is reaped, so it includes starting the program and
// reading its output.
Child run(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    std::vector<char*> variables = environmentWith(environment);
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child, while the copy that dup2 makes as its
    // standard output stays open. The parent has to close its own write end before reading, or the
    // read would never see the end.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const double start = now();
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawnp returns the error number itself and need not set errno.
    if (spawned != 0) {
        ::close(pipeFds[0]);
        throw std::system_error(spawned, std::generic_category(), "can't run " + argv[0]);
    }
    // Reading comes before waiting: a child that prints more than the pipe holds blocks until
    // someone reads, and would never exit if it were waited for first.
    std::string output = readToEnd(pipeFds[0]);
    ::close(pipeFds[0]);
    Child child = reap(pid);
    child.seconds = now() - start;
    child.output = std::move(output);
    return child;
}

bool have(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= paths.size()) {
        const size_t end = paths.find(':', start);
        const std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry in PATH is skipped, not taken as the current folder.
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

double timedFind(const std::filesystem::path& root, const std::string& format, int64_t expected) {
    const Child child = run({"find", root.string(), "-type", "f", "-printf", format});
    // The count catches a walk that missed files, whose time would mean nothing. It relies on one
    // newline per file.
    const int64_t lines = std::count(child.output.begin(), child.output.end(), '\n');
    if (child.status != 0 || lines != expected)
        throw std::runtime_error("find printed " + std::to_string(lines) + " lines, status " + std::to_string(child.status));
    return child.seconds;
}

std::string bytesText(int64_t bytes) {
    char text[32];
    const double b = static_cast<double>(bytes);
    // A negative figure never gets past KiB, because the larger units are tested on the positive
    // side only: -5000 gives "-4.9 KiB".
    if (bytes >= (int64_t{1} << 30)) std::snprintf(text, sizeof text, "%.2f GiB", b / (1 << 30));
    else if (bytes >= (1 << 20)) std::snprintf(text, sizeof text, "%.1f MiB", b / (1 << 20));
    else if (bytes >= 1024 || bytes <= -1024) std::snprintf(text, sizeof text, "%.1f KiB", b / 1024);
    else std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    return text;
}

std::string secondsText(double seconds) {
    char text[32];
    if (seconds >= 1) std::snprintf(text, sizeof text, "%.3f s", seconds);
    else std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    return text;
}

void header(const std::string& title, const std::string& peer) {
    std::printf("\n%s\n", title.c_str());
    // The column widths have to match those in row, or the figures no longer stand under their
    // headings.
    std::printf("  %-34s %-16s %-22s %-8s %s\n", "", "ours", peer.c_str(), "ratio", "target");
}

void row(const std::string& what, const std::string& ours, const std::string& peer, std::optional<double> ratio,
         const std::string& target, std::optional<bool> met) {
    // Stays empty without a ratio, so the column is still padded and the target keeps its place.
    char ratioText[16] = "";
    if (ratio) std::snprintf(ratioText, sizeof ratioText, "%.2f", *ratio);
    std::string goal = target;
    if (met) goal += *met ? "  met" : "  MISSED";
    std::printf("  %-34s %-16s %-22s %-8s %s\n", what.c_str(), ours.c_str(), peer.c_str(), ratioText, goal.c_str());
    // Shows each row as soon as it is measured, even when the output goes to a file or a pipe and
    // would be held in a buffer.
    std::fflush(stdout);
}

fs::path workFolder(const std::optional<std::string>& given) {
    fs::path folder;
    if (given) folder = *given;
    else if (const char* env = std::getenv("ORRERY_BENCH_DIR"); env && *env) folder = env;
    else folder = fs::current_path() / "orrery-bench";
    // canonical fails on a path that doesn't exist, so the folder has to be made first.
    fs::create_directories(folder);
    return fs::canonical(folder);
}

void removeOwn(const fs::path& work, const fs::path& path) {
    // Compares the paths as text, so both should start from the same base. With work at /w,
    // /w/run1 gives "run1" and passes, /x gives "../x" and is refused; an absolute path against a
    // relative one gives an empty result and is refused as well.
    const fs::path relative = path.lexically_relative(work);
    if (relative.empty() || *relative.begin() == "..") throw std::logic_error("won't remove " + path.string());
    fs::remove_all(path);
}

}  // namespace orrery::bench

namespace orrery::bench {

int64_t sizeArgument(const std::string& text) {
    size_t used = 0;
    int64_t value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        throw std::invalid_argument("not a number: " + text);
    }
    // What follows the digits must be exactly one known letter or nothing: "64K" is 65536, "64k"
    // is 64000, and "64KB" is refused.
    const std::string unit = text.substr(used);
    int64_t scale = 1;
    if (unit == "K") scale = int64_t{1} << 10;
    else if (unit == "M") scale = int64_t{1} << 20;
    else if (unit == "G") scale = int64_t{1} << 30;
    else if (unit == "k") scale = 1000;
    else if (unit == "m") scale = 1000 * 1000;
    else if (unit == "g") scale = 1000 * 1000 * 1000;
    else if (!unit.empty()) throw std::invalid_argument("unknown unit in " + text);
    if (value < 0) throw std::invalid_argument("negative: " + text);
    return value * scale;
}

// Any "--name" not listed in `switches` takes the next word as its value, even one that starts
// with "--". Unknown names are kept, not refused, and a switch is stored with an empty value so
// that has finds it.
Arguments Arguments::parse(int argc, char** argv, const std::vector<std::string>& switches) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--", 0) != 0) {
            arguments.positional.push_back(word);
            continue;
        }
        const std::string name = word.substr(2);
        bool isSwitch = false;
        for (const std::string& s : switches) isSwitch = isSwitch || s == name;
        if (isSwitch) {
            arguments.options.emplace_back(name, "");
        } else {
            if (i + 1 >= argc) throw std::invalid_argument(word + " needs a value");
            arguments.options.emplace_back(name, argv[++i]);
        }
    }
    return arguments;
}

std::optional<std::string> Arguments::get(const std::string& name) const {
    // The last one wins when an option is repeated: "--dir a --dir b" gives "b".
    std::optional<std::string> found;
    for (const auto& [key, value] : options)
        if (key == name) found = value;
    return found;
}

bool Arguments::has(const std::string& name) const {
    for (const auto& option : options)
        if (option.first == name) return true;
    return false;
}

}  // namespace orrery::bench

namespace orrery::bench {

// `to` should not exist yet: cp -r puts the source inside a folder that is already there, and the
// listed paths would gain a level. The time covers all steps, the cache dropping included, and the
// peak is the largest of any one step, not their sum.
ToolCopy copyWithTools(const fs::path& from, const fs::path& to) {
    ToolCopy copy;
    const double start = now();
    auto step = [&](const std::vector<std::string>& argv) {
        Child child = run(argv);
        if (child.status != 0) throw std::runtime_error(argv[0] + " failed with status " + std::to_string(child.status));
        copy.peakBytes = std::max(copy.peakBytes, child.peakBytes);
        return child;
    };
    step({"cp", "-r", "--", from.string(), to.string()});
    // The copies have to be on the medium before their pages can be dropped and the hashes read
    // from there.
    step({"sync", "-f", "--", to.string()});
    dropCached(to);
    // Every copy, from inside the copy so the list reads like a checksum list.
    const std::string script = "cd \"$1\" && find . -type f -print0 | sort -z | xargs -0 sha256sum --";
    // The folder goes in as $1 and not as part of the script, so no character in it needs quoting;
    // the "sh" before it fills $0. Names pass between the tools ended by a null byte, which keeps
    // blanks and newlines in them whole, and the sorting makes the list's order repeatable.
    copy.sums = fs::is_directory(to) ? step({"sh", "-c", script, "sh", to.string()}).output
                                     : step({"sha256sum", "--", to.string()}).output;
    copy.seconds = now() - start;
    return copy;
}

}  // namespace orrery::bench
