/*
 * Turns termination signals into calls of arrived_ on the event loop. block() has to run first,
 * since an unblocked signal takes its usual action instead of waiting for the signalfd; the
 * notifier then wakes readSignals(), which empties the descriptor.
 */
#include "Orrery/system/TerminationSignals.h"

#include <QSocketNotifier>

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orrery {

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

sigset_t TerminationSignals::block() {
    const sigset_t set = terminationSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    return before;
}

std::string TerminationSignals::name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "signal " + std::to_string(signal);
    }
}

TerminationSignals::TerminationSignals(std::function<void(int)> arrived, QObject* parent)
    : QObject(parent), arrived_(std::move(arrived)) {
    const sigset_t set = terminationSet();
    // Non-blocking, so that the read loop ends once nothing is pending instead of stopping the
    // event loop; close-on-exec keeps the descriptor out of executed programs.
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
}

TerminationSignals::~TerminationSignals() {
    // The notifier goes first, so that it never watches a closed descriptor.
    delete notifier_;
    ::close(fd_);
}

void TerminationSignals::readSignals() {
    signalfd_siginfo info{};
    // One wake may stand for several signals: with SIGHUP and SIGTERM pending, two reads give a
    // record each and the third ends the loop.
    for (;;) {
        const ssize_t got = ::read(fd_, &info, sizeof info);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof info)) return;
        if (arrived_) arrived_(static_cast<int>(info.ssi_signo));
    }
}

}  // namespace orrery
