#pragma once
// SIGTERM, SIGINT and SIGHUP as the desktop's request to end the application: blocked in
// every thread and read from a signalfd on the main thread's event loop, so that their
// handling runs as ordinary main-thread code.
#include <QObject>

#include <csignal>
#include <functional>
#include <string>

class QSocketNotifier;

namespace orrery {

class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    // Blocks the three signals in the calling thread and answers the mask it had before.
    // Call it first in main, before any thread starts: threads inherit the mask, and a
    // signal blocked in every thread waits for the signalfd.
    static sigset_t block();

    // Calls `arrived` with the signal's number on the calling thread's event loop. Throws
    // std::system_error when the signalfd cannot be made.
    explicit TerminationSignals(std::function<void(int)> arrived, QObject* parent = nullptr);
    // "SIGTERM", "SIGINT" or "SIGHUP"; "signal <n>" for another.
    static std::string name(int signal);
    ~TerminationSignals() override;

private:
    void readSignals();

    std::function<void(int)> arrived_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orrery
