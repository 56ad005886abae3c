/*
 * Runs one pick of a screen area: start() sets up a panel for each frame, begin() fixes the first
 * corner, update() shows the dragged rectangle in every panel, and end() turns it into an answer.
 * Each ending goes through finish(), which takes the answer out, so a pick is answered once.
 */
#include "LarkspurUI/core/AreaPicking.h"

#include "LarkspurUI/core/SelectionLayout.h"

#include <utility>

namespace larkspur::ui {
namespace {

bool contains(const ScreenArea::Rect& frame, ScreenArea::Point point) {
    // The right and bottom edges are outside: of two frames meeting at x = 1920, a pointer at 1920
    // is in the right one only, so one hint shows.
    return point.x >= frame.x && point.x < frame.x + frame.width && point.y >= frame.y &&
           point.y < frame.y + frame.height;
}

}  // namespace

AreaPicking::AreaPicking(Effects effects) : effects_(std::move(effects)) {}

// A pick still running is answered with none.
AreaPicking::~AreaPicking() { finish(std::nullopt); }

bool AreaPicking::start(const std::vector<Rect>& frames, Point pointer, Answer answer) {
    // The new caller gets none at once, and the running pick goes on untouched.
    if (isPicking()) {
        answer(std::nullopt);
        return false;
    }
    answer_ = std::move(answer);
    panels_.clear();
    for (const Rect& frame : frames) panels_.push_back(Panel{.frame = frame, .showsHint = contains(frame, pointer)});
    return true;
}

void AreaPicking::begin(Point point) {
    if (!isPicking()) return;
    start_ = point;
    for (Panel& panel : panels_) panel.showsHint = false;
    update(point);
}

void AreaPicking::update(Point point) {
    if (!start_) return;
    const Rect dragged = ScreenArea::rect(*start_, point);
    // Every overlay gets the rectangle, also those of screens it does not touch: they stay
    // dimmed but show the size.
    for (Panel& panel : panels_) panel.selection = SelectionLayout::inView(dragged, panel.frame);
}

void AreaPicking::end(Point point) {
    // A release without a press before it ends the pick with none.
    if (!start_) {
        finish(std::nullopt);
        return;
    }
    const Rect dragged = ScreenArea::rect(*start_, point);
    if (!ScreenArea::isUsable(dragged)) {
        finish(std::nullopt);
        return;
    }
    std::vector<Rect> frames;
    for (const Panel& panel : panels_) frames.push_back(panel.frame);
    finish(ScreenArea::clip(dragged, frames));
}

void AreaPicking::finish(std::optional<Rect> area) {
    if (!isPicking()) return;
    // Taken out first, so that anything the teardown sets off finds the pick ended.
    Answer answer = std::exchange(answer_, nullptr);
    if (effects_.tearDown) effects_.tearDown();
    panels_.clear();
    start_.reset();
    std::function<void()> bringBack = effects_.reactivation ? effects_.reactivation() : nullptr;
    // Captures no `this`, so it can still run after the object is destroyed, as the destructor's
    // finish() requires. Reactivation comes before the answer.
    auto deliver = [answer = std::move(answer), bringBack = std::move(bringBack), area] {
        if (bringBack) bringBack();
        answer(area);
    };
    // An area is handed over after the `settle` delay, a pick without one after 0 ms, but still
    // through `later`.
    effects_.later(area ? settle : std::chrono::milliseconds{0}, std::move(deliver));
}

}  // namespace larkspur::ui
