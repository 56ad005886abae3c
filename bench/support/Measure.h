#pragma once
// What the benchmark programs share: clocks, memory figures, cold caches, running the
// peer tools as child processes, and printing figures side by side.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orrery::bench {

// Seconds on a monotonic clock since some fixed point.
double now();

// This process's resident memory now, and its peak since start or the last resetPeak().
int64_t residentBytes();
int64_t peakResidentBytes();
// Starts the peak over from the current resident size (Linux 4.0 and later); false when
// the kernel refused, in which case the peak counts from the start of the process.
bool resetPeak();

// Bytes free to this user on the file system holding `path`.
int64_t freeBytes(const std::filesystem::path& path);
// Whether `path`'s file system has `need` bytes free; when not, prints that the benchmark
// `program` is skipped and why.
bool roomFor(const std::string& program, const std::filesystem::path& path, int64_t need);

// Makes the next read of every file under `path` (a file or a folder) come from the
// medium: the whole page cache is dropped when running as root, else every file's
// cached pages are dropped with posix_fadvise. Answers how it was done.
std::string coldCache(const std::filesystem::path& path);

// A peer tool run to completion.
struct Child {
    double seconds = 0;
    int64_t peakBytes = 0;  // the child's peak resident memory
    double cpuSeconds = 0;  // user and system time of the child and the children it waited for
    // What the child (with the children it waited for) had the system read from and write
    // to storage, in bytes: reads the page cache served and writes to files deleted before
    // they reached the medium are not counted, writes it dirtied are (the kernel's block
    // counts of the process, /proc/PID/io's read_bytes and write_bytes).
    int64_t readBytes = 0;
    int64_t writtenBytes = 0;
    int status = 0;         // the exit status; 128 + signal when killed
    std::string output;     // its standard output
};

// Runs the program (found on PATH) with its arguments; standard error passes through. Each
// "NAME=value" of `environment` is set for the child alone, over this process's own.
Child run(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
// The pieces of `run`, for a benchmark that starts its children otherwise:
// this process's environment with each "NAME=value" of `own` set over it, as pointers into
// `own` and the environment, ended by a null pointer;
std::vector<char*> environmentWith(const std::vector<std::string>& own);
// what the descriptor gives until its end;
std::string readToEnd(int fd);
// the child process `pid` waited for: its status, peak memory and bytes read and written
// (its time and output are the caller's to fill).
Child reap(int pid);
// Bytes read from and written to a block device since it started, from its counters in
// /sys: they count every process's input and output to it.
struct DeviceBytes {
    int64_t read = 0;
    int64_t written = 0;
};
// The counters of the block device that holds `path`; none when the file system is on no
// device the system counts (an overlay, a network or memory file system).
std::optional<DeviceBytes> deviceBytes(const std::filesystem::path& path);

// Whether a program is on PATH.
bool have(const std::string& program);
// The seconds `find ROOT -type f -printf FORMAT` takes; throws unless it succeeds and
// prints `expected` lines (FORMAT ends in a newline).
double timedFind(const std::filesystem::path& root, const std::string& format, int64_t expected);

// "1.23 GiB", "512 MiB", "3.4 kB"...
std::string bytesText(int64_t bytes);
// "1.234 s", "56.7 ms"
std::string secondsText(double seconds);

// Prints one line of a side-by-side table: what, ours, the peer's, ours / peer's, and the
// target with whether it was met.
void row(const std::string& what, const std::string& ours, const std::string& peer, std::optional<double> ratio,
         const std::string& target = "", std::optional<bool> met = std::nullopt);
void header(const std::string& title, const std::string& peer);

// A folder for the benchmark's scratch files: `--dir` when given, else $ORRERY_BENCH_DIR,
// else "orrery-bench" in the current folder. Made when missing.
std::filesystem::path workFolder(const std::optional<std::string>& given);

// Removes a path the benchmark made itself (refuses anything outside the work folder).
void removeOwn(const std::filesystem::path& work, const std::filesystem::path& path);

}  // namespace orrery::bench

namespace orrery::bench {

// A count or size from the command line: digits with an optional K, M or G (powers of
// 1024) or k, m, g (powers of 1000); throws std::invalid_argument on anything else.
int64_t sizeArgument(const std::string& text);

// A simple command line: "--name value" options, "--flag" switches and positional words.
struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;

    // Parses argv; `switches` lists the options that take no value.
    static Arguments parse(int argc, char** argv, const std::vector<std::string>& switches = {});
    std::optional<std::string> get(const std::string& name) const;
    bool has(const std::string& name) const;
};

}  // namespace orrery::bench

namespace orrery::bench {

// Drops the cached pages of every file under `path` (a file or a folder), as the drive
// writer does before it reads a copy back.
void dropCached(const std::filesystem::path& path);

// The same durable work as a backup's copy, done with standard tools: `cp -r` of `from`
// to `to`, `sync -f` of the file system, the copies' cached pages dropped, and
// `sha256sum` of every copy read back from the medium.
struct ToolCopy {
    double seconds = 0;
    int64_t peakBytes = 0;  // the largest peak resident memory of the tools
    std::string sums;       // sha256sum's output, paths relative to `to`
};
ToolCopy copyWithTools(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orrery::bench
