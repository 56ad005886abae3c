/*
 * Runs a shortcut field's recording as a small state machine around one process-wide pointer to
 * the active recorder. Starting takes the hot key hold and the drawing layer's watch; every way
 * out goes through stop, which gives both back. Key presses and left presses are ignored while
 * idle.
 */
#include "LarkspurUI/core/ShortcutRecorder.h"

namespace larkspur::ui {
namespace {

// The process's recording recorder; main thread only.
ShortcutRecorder* recordingNow = nullptr;

constexpr const char* holdReason = "recording";

}  // namespace

bool ShortcutRecorder::Frame::contains(Point point) const {
    // The right and bottom edges are outside, so of two touching frames only one contains a point
    // on their shared edge.
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
}

ShortcutRecorder::ShortcutRecorder(HotKeys& hotKeys, Calls calls) : hotKeys_(hotKeys), calls_(std::move(calls)) {}

ShortcutRecorder::~ShortcutRecorder() { stop(); }

ShortcutRecorder* ShortcutRecorder::current() { return recordingNow; }

void ShortcutRecorder::notify() {
    if (calls_.changed) calls_.changed();
}

void ShortcutRecorder::start(Window keyWindow) {
    // Comes before the hold below: the old recorder releases under the same reason, which could
    // otherwise undo the new hold. It also ends this recorder's own recording on a repeated start.
    if (recordingNow != nullptr) recordingNow->stop();
    recordingNow = this;
    recording_ = true;
    refused_ = false;
    hotKeys_.hold(holdReason, true);
    keyWindow_ = keyWindow;
    if (calls_.watch) calls_.watch(keyWindow);
    notify();
}

void ShortcutRecorder::stop() {
    if (!recording_) return;
    // Cleared before the calls below, so a stop made from inside one of them returns at once.
    recording_ = false;
    if (calls_.unwatch) calls_.unwatch();
    hotKeys_.hold(holdReason, false);
    if (recordingNow == this) recordingNow = nullptr;
    keyWindow_ = nullptr;
    notify();
}

void ShortcutRecorder::toggle(Window keyWindow) {
    if (recording_)
        stop();
    else
        start(keyWindow);
}

void ShortcutRecorder::keyPress(uint16_t keyCode, Shortcut::Modifiers modifiers) {
    if (!recording_) return;
    const Shortcut::Recording outcome = Shortcut::record(keyCode, modifiers, allowAny);
    if (const auto* set = std::get_if<Shortcut::Recording::Set>(&outcome.value)) {
        // The listener runs while recording is still on and the hot keys are held; if it stops the
        // recorder itself, the next stop does nothing.
        if (calls_.onChange) calls_.onChange(set->shortcut);
        stop();
    } else if (std::holds_alternative<Shortcut::Recording::Clear>(outcome.value)) {
        if (calls_.onChange) calls_.onChange(std::nullopt);
        stop();
    } else if (std::holds_alternative<Shortcut::Recording::Cancel>(outcome.value)) {
        stop();
    } else if (std::holds_alternative<Shortcut::Recording::NeedsModifier>(outcome.value)) {
        refused_ = true;
        if (calls_.beep) calls_.beep();
        notify();
    }
}

void ShortcutRecorder::leftPress(Window window, Point point, Frame frame) {
    if (!recording_) return;
    // A press on the field itself is left to the field's own click.
    if (window != keyWindow_ || !frame.contains(point)) stop();
}

}  // namespace larkspur::ui
