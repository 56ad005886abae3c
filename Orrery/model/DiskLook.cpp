/*
 * Runs a disk's reads on a worker and applies what they found on the main thread. An Out token
 * marks the look in flight, and a later request parks in waiting_ until that one returns. A timer
 * turns a long wait into silence, which releases the waiters early. LookFirst holds work back
 * until a look made for it has been shown.
 */
#include "Orrery/model/DiskLook.h"

#include "Orrery/model/ModelServices.h"

#include <utility>

namespace orrery::hub {

// The look on a worker, as the main thread knows it.
struct DiskLook::Out {};

DiskLook::DiskLook(Needs needs) : needs_(std::move(needs)), self_(std::make_shared<DiskLook*>(this)) {}

DiskLook::DiskLook(const ModelServices& services, std::function<void()> changed)
    : DiskLook(Needs{.workers = services.lookWorkers(),
                     .scheduler = services.scheduler,
                     .silentAfter = services.silentAfter,
                     .changed = std::move(changed)}) {}

DiskLook::~DiskLook() {
    *self_ = nullptr;
    silence_.cancel();
}

bool DiskLook::looking() const { return out_ != nullptr || waiting_ != nullptr; }

void DiskLook::look(Job job) {
    if (out_) {
        // Overwrites a job already waiting: with A out, asking for B and then C means B never
        // runs, and C starts when A returns.
        waiting_ = std::move(job);
        return;
    }
    start(std::move(job));
}

void DiskLook::start(Job job) {
    auto out = std::make_shared<Out>();
    out_ = out;
    silence_.cancel();
    if (!silent_) {
        silence_ = needs_.scheduler->after(needs_.silentAfter, [self = self_] {
            DiskLook* look = *self;
            if (!look || look->silent_) return;
            look->silent_ = true;
            if (look->needs_.changed) look->needs_.changed();
            look->runWaiters();
        });
    }
    // Shared, so that the job can be moved into a copyable task.
    auto held = std::make_shared<Job>(std::move(job));
    needs_.workers->start([held](std::stop_token) { return std::make_shared<Apply>((*held)()); },
                          [self = self_, out](std::shared_ptr<Apply> apply) {
                              if (DiskLook* look = *self) look->returned(out, std::move(*apply));
                          });
}

void DiskLook::returned(const std::shared_ptr<Out>& out, Apply apply) {
    if (out != out_) return;
    out_.reset();
    silence_.cancel();
    // Cleared before the next start, which sets a silence timer only while silent_ is false.
    const bool wasSilent = std::exchange(silent_, false);
    if (waiting_) {
        // A newer look was asked for: this answer is already old.
        start(std::exchange(waiting_, nullptr));
        // The waiters stay queued on this path until the newer look returns or falls silent.
        if (wasSilent && needs_.changed) needs_.changed();
        return;
    }
    answered_ = true;
    apply();
    if (wasSilent && needs_.changed) needs_.changed();
    runWaiters();
}

void DiskLook::whenLooked(std::function<void()> then) {
    if (!looking() || silent_) return then();
    waiters_.push_back(std::move(then));
}

void DiskLook::runWaiters() {
    // The list is emptied first, so a callback that calls whenLooked adds to a fresh one and
    // leaves this loop intact.
    for (auto& then : std::exchange(waiters_, {})) then();
}

bool LookFirst::ready(const Look& look, std::function<void()> again) {
    // Uses up the look, so a later call needs another.
    if (std::exchange(state_->looked, false)) return true;
    if (state_->waiting) return false;
    state_->waiting = true;
    look([state = state_, again = std::move(again)] {
        state->waiting = false;
        state->looked = true;
        again();
        // A call that did not come (the work went) leaves no look taken for the next one.
        state->looked = false;
    });
    return false;
}

}  // namespace orrery::hub
