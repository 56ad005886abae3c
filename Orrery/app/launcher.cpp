// The `orrery` command, bin/orrery: what the desktop entry, its actions and the bus's
// service file start. It answers the verbs, --help, --version and wrong arguments itself,
// with no Qt (a verb calls the bus through libsystemd's client), so that a verb's process
// reaches the bus about as soon as dbus-send does; for any launch that runs the application it becomes the application
// program (execv: the process, and so its id, stays the one that was started, as the bus's
// service activation expects), with the same arguments.
#include "LarkspurKit/HeapPages.h"
#include "Orrery/app/CommandLine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#ifndef ORRERY_APP_PROGRAM
#error "The build names the application program, relative to the folder above bin/, in ORRERY_APP_PROGRAM"
#endif

int main(int argc, char** argv) {
    if (const auto answered = orrery::CommandLine::answer(argc, argv)) return *answered;
    // Beside bin/, in the build tree as once installed: both programs find the application's
    // Info.json in the same share/ folder.
    std::error_code error;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / ORRERY_APP_PROGRAM;
    // The allocator's settings are read only as a program starts: set here, they spare the
    // application its own restart to take them.
    if (const auto tunables = larkspur::heapTunablesNow()) ::setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
    // The application reads the termination signals itself once it runs. Blocked from here
    // on (the mask, and a signal that waits, outlive execv), one that comes while it starts
    // waits for it rather than ending it by the default action.
    sigset_t termination;
    sigemptyset(&termination);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&termination, signal);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &termination, &before);
    ::execv(program.c_str(), argv);
    const int failed = errno;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    std::fprintf(stderr, "orrery: the application program %s cannot be started: %s\n", program.c_str(),
                 std::strerror(failed));
    return 1;
}
