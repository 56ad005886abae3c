#pragma once
// The main thread's reads of a drive, made on a worker. A drive can stall (a dying disk, a
// network or FUSE volume whose calls wait), and a read that waits on the main thread
// freezes the application: its bus name, its verbs, its end on SIGTERM. Each read runs on a
// worker of its own while the main thread waits for it a short while (`patience`). A read
// that has not answered by then leaves the drive not answering: its fallback is the answer,
// and every read after it answers its fallback at once, without touching any drive, until
// the stalled read returns; then `answered` runs on the main thread, to read again. A
// stalled read is never waited for again, not even when the gate goes.
#include "Orrery/runtime/MainScheduler.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orrery::hub {

class DriveGate {
public:
    // Long enough for a drive that answers, even a slow one waking; short enough that a
    // stall costs the application no more than a blink, once.
    static constexpr std::chrono::milliseconds patience{400};

    DriveGate(std::shared_ptr<MainScheduler> main, std::function<void()> answered);
    ~DriveGate();
    DriveGate(const DriveGate&) = delete;
    DriveGate& operator=(const DriveGate&) = delete;

    // `job`'s answer, made on a worker; `fallback` while the drive does not answer. On the
    // main thread, which gets what the job threw, as it would have reading the drive itself.
    template <class T, class Job>
    T read(Job job, T fallback) {
        auto answer = std::make_shared<std::optional<T>>();
        auto thrown = std::make_shared<std::exception_ptr>();
        if (!waitFor([job = std::move(job), answer, thrown]() mutable {
                try {
                    *answer = job();
                } catch (...) {
                    *thrown = std::current_exception();
                }
            }))
            return fallback;
        if (*thrown) std::rethrow_exception(*thrown);
        return std::move(**answer);
    }
    // Whether every read answers: false from a read that stalled until it returns.
    bool answering() const;

private:
    struct State;
    // Runs `work` on a worker and waits for it at most `patience`: true when it returned.
    bool waitFor(std::move_only_function<void()> work);

    std::shared_ptr<MainScheduler> main_;
    // Shared with the stalled read's return, which finds it gone after the gate.
    std::shared_ptr<State> state_;
};

}  // namespace orrery::hub
