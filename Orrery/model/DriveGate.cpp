#include "Orrery/model/DriveGate.h"

#include "Orrery/runtime/LiveWorkers.h"

#include <condition_variable>
#include <mutex>

namespace orrery::hub {

// Read and written on the main thread only.
struct DriveGate::State {
    std::function<void()> answered;
    bool stalled = false;
};

namespace {

// One read, between its worker and the main thread that waits for it.
struct Waited {
    std::mutex lock;
    std::condition_variable returned;
    bool done = false;       // guarded by lock
    bool abandoned = false;  // guarded by lock: the main thread no longer waits
};

}  // namespace

DriveGate::DriveGate(std::shared_ptr<MainScheduler> main, std::function<void()> answered)
    : main_(std::move(main)), state_(std::make_shared<State>(State{.answered = std::move(answered)})) {}

DriveGate::~DriveGate() = default;

bool DriveGate::answering() const { return !state_->stalled; }

bool DriveGate::waitFor(std::move_only_function<void()> work) {
    if (state_->stalled) return false;
    auto waited = std::make_shared<Waited>();
    const std::weak_ptr<State> gate = state_;
    try {
        LiveWorkers::letGo([waited, work = std::move(work), main = main_, gate]() mutable {
            std::exchange(work, nullptr)();
            bool abandoned = false;
            {
                const std::scoped_lock held(waited->lock);
                waited->done = true;
                abandoned = waited->abandoned;
            }
            waited->returned.notify_one();
            if (!abandoned) return;
            main->post([gate] {
                const auto state = gate.lock();
                if (!state) return;
                state->stalled = false;
                if (state->answered) state->answered();
            });
        });
    } catch (...) {
        // No worker could be had: the drive is not read rather than read here.
        return false;
    }
    std::unique_lock held(waited->lock);
    if (waited->returned.wait_for(held, patience, [&] { return waited->done; })) return true;
    waited->abandoned = true;
    state_->stalled = true;
    return false;
}

}  // namespace orrery::hub
