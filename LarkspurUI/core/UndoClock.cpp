#include "LarkspurUI/core/UndoClock.h"

#include <utility>

namespace larkspur::ui {

UndoClock::UndoClock(After after, Hide hide) : after_(std::move(after)), hide_(std::move(hide)) {}

UndoClock::~UndoClock() { cancel(); }

void UndoClock::appeared(const std::string& id) {
    // The new timer starts before the old one stops, so that a clock that runs only while
    // something waits on it is not stopped and started again in between.
    Cancel previous = std::exchange(cancel_, nullptr);
    armedFor_ = id;
    cancel_ = after_(hideDelay, [this] {
        // Spent: forget it before the hide step runs, which may well make lines come and go.
        const std::string armed = *std::exchange(armedFor_, std::nullopt);
        cancel_ = nullptr;
        hide_(armed);
    });
    if (previous) previous();
}

void UndoClock::disappeared(const std::string& id) {
    if (armedFor_ == id) cancel();
}

void UndoClock::cancel() {
    if (Cancel pending = std::exchange(cancel_, nullptr)) pending();
    armedFor_.reset();
}

}  // namespace larkspur::ui
