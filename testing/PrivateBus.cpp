/*
 * Starts a dbus-daemon on a generated configuration and learns its address through a pipe. The
 * constructor writes the files, spawns the daemon and blocks until the address line arrives;
 * stop() ends and reaps the process, both on destruction and when no address came.
 */
#include "testing/PrivateBus.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orrery::test {
namespace {

std::string configuration(const std::filesystem::path& folder) {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" + (folder / "bus").string() + R"(</listen>
  <auth>EXTERNAL</auth>
  <servicedir>)" + (folder / "services").string() + R"(</servicedir>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)";
}

// The first line the daemon prints on `fd`, waiting at most 20 s for it.
std::string readLine(int fd) {
    std::string line;
    for (;;) {
        pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, 20'000) <= 0) return line;
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        // End of file, as when the daemon exits early, gives what was read so far; an empty result
        // makes the constructor throw.
        if (got <= 0 || c == '\n') return line;
        line += c;
    }
}

}  // namespace

void PrivateBus::admitOtherUsers() const {
    namespace fs = std::filesystem;
    // Others may pass through the folder but not list it; connecting to the socket also needs
    // write permission on it.
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(folder_ / "bus", fs::perms::all);
}

PrivateBus::PrivateBus() {
    std::filesystem::create_directories(serviceFolder());
    writeFile(folder_ / "bus.conf", configuration(folder_.path()));

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for dbus-daemon");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends close on exec, but the copy at 3 does not, so the daemon can print its
    // address there.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
    const std::string config = "--config-file=" + (folder_ / "bus.conf").string();
    const char* argv[] = {"dbus-daemon", config.c_str(), "--nofork", "--nopidfile", "--print-address=3", nullptr};
    const int spawned =
        ::posix_spawnp(&daemon_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        daemon_ = -1;
        throw std::runtime_error("cannot start dbus-daemon (is the dbus-daemon package installed?)");
    }
    // Our write end is closed by now, so a daemon that dies shows as end of file instead of a full
    // wait.
    address_ = readLine(pipe[0]);
    ::close(pipe[0]);
    if (address_.empty()) {
        // The destructor does not run when the constructor throws, so the daemon must be stopped
        // here.
        stop();
        throw std::runtime_error("dbus-daemon gave no address");
    }
}

PrivateBus::~PrivateBus() { stop(); }

void PrivateBus::stop() {
    // kill() with 0 or -1 would signal a whole group of processes, so this guard must stay.
    if (daemon_ <= 0) return;
    ::kill(daemon_, SIGTERM);
    int status = 0;
    // Waiting here leaves no zombie and ends the daemon before folder_ is destroyed.
    while (::waitpid(daemon_, &status, 0) < 0 && errno == EINTR) {
    }
    daemon_ = -1;
}

}  // namespace orrery::test
