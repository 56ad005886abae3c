/*
 * Puts files in place that would make a careless reader wait or read without end, and frees a test
 * stuck on such a pipe from a background thread.
 */
#include "testing/HostileFile.h"

#include "testing/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace orrery::test {

std::string hostileName(Hostile kind) {
    switch (kind) {
    case Hostile::pipe: return "a pipe";
    case Hostile::linkToZero: return "a link to /dev/zero";
    case Hostile::oversized: return "an oversized sparse file";
    }
    return "?";
}

void makeHostile(Hostile kind, const std::filesystem::path& place, uintmax_t size) {
    std::filesystem::create_directories(place.parent_path());
    switch (kind) {
    case Hostile::pipe:
        if (::mkfifo(place.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed for " + place.string());
        return;
    case Hostile::linkToZero:
        std::filesystem::create_symlink("/dev/zero", place);
        return;
    case Hostile::oversized:
        // The file begins like an SQLite database, so a check of its first bytes alone does not
        // turn it away; the resize then extends it without writing data.
        writeFile(place, "SQLite format 3");
        std::filesystem::resize_file(place, size);
        return;
    }
}

// Waits in steps of 10 ms so that the destructor, where std::jthread requests a stop and joins, is
// not held up for the full five seconds.
PipeRelease::PipeRelease(std::filesystem::path place, bool reading)
    : thread_([place = std::move(place), reading](std::stop_token stop) {
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
          while (!stop.stop_requested() && std::chrono::steady_clock::now() < until)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
          if (stop.stop_requested() || !std::filesystem::is_fifo(std::filesystem::symlink_status(place))) return;
          // Without O_NONBLOCK this open would itself wait for a partner; with it, opening for
          // writing fails at once when no reader is there.
          const int fd = ::open(place.c_str(), (reading ? O_WRONLY : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
          if (fd < 0) return;
          // A writer let go must find a reader until its call has returned.
          while (!reading && !stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          ::close(fd);
      }) {}

}  // namespace orrery::test
