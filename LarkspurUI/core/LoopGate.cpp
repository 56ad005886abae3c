/*
 * Keeps a host's loop attached or detached to match the gate's conditions. setLoop,
 * setReduceMotion and setWindow store their value and call update(), which compares mayRun() with
 * attached_ and calls the host only when they differ. Host and deadline are held by reference and
 * must outlive the gate.
 */
#include "LarkspurUI/core/LoopGate.h"

namespace larkspur::ui {

LoopGate::~LoopGate() {
    // The armed callback holds this gate's address, so it must not fire after destruction.
    if (deadlinePending_) deadline_.cancel();
}

void LoopGate::setLoop(bool present) {
    loop_ = present;
    expired_ = false;
    update(true);
}

void LoopGate::setReduceMotion(bool reduce) {
    if (reduce == reduceMotion_) return;
    reduceMotion_ = reduce;
    update(false);
}

void LoopGate::setWindow(Window window) {
    window_ = window;
    update(false);
}

bool LoopGate::mayRun() const {
    return loop_ && !reduceMotion_ && !expired_ && window_.inWindow && window_.visible && window_.uncovered;
}

void LoopGate::update(bool reset) {
    if (reset) {
        if (attached_) {
            attached_ = false;
            host_.detach();
        }
        if (deadlinePending_) {
            deadlinePending_ = false;
            deadline_.cancel();
        }
    }
    if (mayRun()) {
        if (attached_) return;  // a running loop is not restarted
        attached_ = true;
        host_.attach();
        if (stopsAfter_ && !deadlinePending_) {
            deadlinePending_ = true;
            deadline_.arm(*stopsAfter_, [this] { expire(); });
        }
    } else if (attached_) {
        attached_ = false;
        host_.detach();
    }
}

void LoopGate::expire() {
    // Cleared first because the timer has already fired and nothing is left to cancel.
    deadlinePending_ = false;
    expired_ = true;
    update(false);
}

}  // namespace larkspur::ui
