/*
 * Shows running backups and checks in a panel at the top of the screen, at the notch or as a pill
 * below the top bar. update() compares the activity with the last one seen, shows a moment when
 * work starts or ends, and lets refreshLive() keep the live mark; hovering over the live mark
 * opens a card. setMode() brings a shape up, while collapse() and hide() take it back to live or
 * idle. Delayed steps go through schedule(), and a Turn around each entry publishes state_ once at
 * its end. The geometry in current_ is kept between steps and read anew at set points.
 */
#include "Orrery/views/core/NotchController.h"

#include "LarkspurKit/NotchLayout.h"
#include "LarkspurKit/NotchRule.h"
#include "LarkspurUI/core/Motion.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orrery::views {

using larkspur::Size;
using larkspur::ui::Frame;

std::string_view caseName(NotchMode mode) {
    switch (mode) {
        case NotchMode::idle: return "idle";
        case NotchMode::live: return "live";
        case NotchMode::moment: return "moment";
        case NotchMode::card: return "card";
    }
    return "idle";
}

namespace {

// The same kind of live mark with another fraction.
NotchPlan::Live withFraction(const NotchPlan::Live& live, double fraction) {
    // Waiting, paused and share are rebuilt with the new fraction; any other kind comes back
    // unchanged.
    if (std::holds_alternative<NotchPlan::Live::Waiting>(live.value)) return NotchPlan::Live::waiting(fraction);
    if (std::holds_alternative<NotchPlan::Live::Paused>(live.value)) return NotchPlan::Live::paused(fraction);
    if (std::holds_alternative<NotchPlan::Live::Share>(live.value)) return NotchPlan::Live::share(fraction);
    return live;
}

// Whether two rectangles share some area; an empty one meets nothing.
bool intersects(const Frame& a, const Frame& b) {
    // The comparisons below are strict, so rectangles that only touch along an edge do not meet.
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The left and lower edges belong to the frame, the right and upper ones do not.
bool contains(const Frame& frame, NotchPoint point) {
    return point.x >= frame.x && point.x < frame.x + frame.width && point.y >= frame.y &&
           point.y < frame.y + frame.height;
}

// Frames here have y growing upwards, so the upper edge is the origin plus the height.
double top(const Frame& frame) { return frame.y + frame.height; }

}  // namespace

// Turns nest: each adds one to depth_, and only the outermost publishes when it ends, so a chain
// such as update, showMoment, setMode sends one finished state instead of several halfway ones.
// The callback runs inside a destructor and must not throw.
class NotchController::Turn {
public:
    explicit Turn(NotchController& controller) : controller_(controller) { ++controller_.depth_; }
    ~Turn() {
        if (--controller_.depth_ == 0) controller_.publish();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    NotchController& controller_;
};

void NotchController::Slot::clear() {
    // The slot is emptied before the cancel runs, so a call that comes back here finds nothing
    // left to cancel.
    if (auto drop = std::exchange(cancel, nullptr)) drop();
}

NotchController::NotchController(Seams seams)
    : seams_(std::move(seams)), life_(std::make_shared<NotchController*>(this)) {
    // This first update has no slot; only the end of life_ keeps it from running.
    schedule(0, [this] { update(); });
}

NotchController::~NotchController() {
    // Tasks without a slot, such as setMode's later shrink, are not cancelled here. They hold only
    // a weak pointer to life_ and return once it is gone.
    for (Slot* slot : {&liveWait_, &paceWork_, &collapseWork_, &hoverWork_, &momentWait_}) slot->clear();
}

// Runs the task later inside its own Turn, so whatever it changes is published. With a slot, the
// new task replaces the one waiting there, so at most one waits per slot; without one, tasks pile
// up and must check for themselves whether they still apply.
void NotchController::schedule(double seconds, std::function<void()> task, Slot* slot) {
    const uint64_t id = ++nextTask_;
    std::weak_ptr<NotchController*> weak = life_;
    auto run = [weak, task = std::move(task), slot, id] {
        const auto life = weak.lock();
        if (!life) return;
        NotchController& self = **life;
        const Turn turn(self);
        // The task that runs leaves its slot empty, unless a newer one took it meanwhile.
        if (slot && slot->id == id) slot->cancel = nullptr;
        task();
    };
    NotchTasks::Cancel cancel = seams_.tasks->after(seconds, std::move(run));
    if (slot) {
        slot->clear();
        slot->cancel = std::move(cancel);
        slot->id = id;
    }
}

void NotchController::publish() {
    if (seams_.published) seams_.published(state_);
}

// A missing seam and a missing stored value both mean on.
bool NotchController::notchSettingOn() const {
    return seams_.setting ? seams_.setting().value_or(true) : true;
}

Size NotchController::liveSize() const {
    return larkspur::NotchLayout{.notch = {current_.notch.width, current_.notch.height}}.live(seams_.wingWidth);
}

// With a notch the geometry places the panel. Without one it is centred under the top bar: on a
// 1440 x 900 screen at the origin with a 24 high bar, a 200 x 40 pill gets x 620 and y 836 less
// pillGap.
Frame NotchController::panelFrame(Size size) const {
    if (current_.hasNotch) return current_.frame(size.width, size.height);
    const Frame& screen = current_.screen;
    // The stand-in notch is as high as the top bar.
    return {.x = screen.x + screen.width / 2 - size.width / 2,
            .y = top(screen) - current_.notch.height - size.height - pillGap,
            .width = size.width,
            .height = size.height};
}

// Only changes from or to idle count as a start or an end; a direct step from backup to check
// shows no moment. wasActivity_ is written last because the comparisons need the previous value.
void NotchController::update() {
    const Turn turn(*this);
    const NotchFacts facts = seams_.facts();
    const Activity now = facts.activity;
    seams_.claimer->setClaimed(larkspur::NotchRule::shows(busy(facts), isEnabled()));
    if (now == Activity::backup && wasActivity_ == Activity::idle) {
        // The screen is measured at the start, since refreshLive() relies on current_ and does not
        // read it itself.
        current_ = seams_.geometry();
        pace_.reset();
        const auto moment = NotchPlan::moment(NotchPlan::Event::started(facts.origin), seams_.windowKey(), isEnabled());
        if (moment) showMoment(*moment, Words::key::notchStart(facts.driveName), false, 0);
    } else if (now == Activity::check && wasActivity_ == Activity::idle) {
        current_ = seams_.geometry();
        pace_.reset();
    } else if (now == Activity::idle && wasActivity_ == Activity::backup) {
        // The report is an optional inside an optional: nothing at all shows no moment, an empty
        // inner one means finished, and a filled one means stopped.
        if (facts.report) {
            const NotchPlan::Event event = facts.report->has_value() ? NotchPlan::Event::stopped(**facts.report)
                                                                     : NotchPlan::Event::finished();
            const auto moment = NotchPlan::moment(event, seams_.windowKey(), isEnabled());
            if (moment) showMoment(*moment, facts.shortLine, false, 0);
        }
    } else if (now == Activity::idle && wasActivity_ == Activity::check) {
        const auto moment = NotchPlan::moment(NotchPlan::Event::checkDone(), seams_.windowKey(), isEnabled());
        if (moment) showMoment(*moment, facts.shortLine, facts.checkLook.value_or(0) > 0, 0);
    }
    // Comes after the moments: a moment already on show is left alone, while one still waiting for
    // a cover to go lets the live mark appear meanwhile.
    refreshLive(facts);
    wasActivity_ = now;
}

void NotchController::refreshLive() {
    const Turn turn(*this);
    refreshLive(seams_.facts());
}

void NotchController::refreshLive(const NotchFacts& facts) {
    // Once the work is over or the switch is off, a live mark goes at once and a card closes with
    // its motion. A moment is not touched, because its own timer ends it.
    if (!(isEnabled() && current_.hasNotch && busy(facts))) {
        if (state_.mode == NotchMode::live) {
            hide();
        } else if (state_.mode == NotchMode::card) {
            collapse();
        }
        return;
    }
    const auto& progress = facts.progress;
    const NotchPlan::Live live =
        NotchPlan::live(progress ? std::optional(progress->phase) : std::nullopt, facts.value,
                        progress && progress->waitingForNetwork, facts.paused);
    state_.line = facts.line;
    if (progress) {
        state_.files = Words::key::cardFilesOf(progress->filesDone, progress->filesTotal);
        state_.size = Words::progressSize(progress->bytesDone, progress->bytesTotal, progress->sizesKnown);
    } else {
        state_.files = facts.checking ? std::optional(Words::key::cardFilesOf(facts.checking->first,
                                                                              facts.checking->second))
                                      : std::nullopt;
        // A check has no size line, and expandCard() then opens the card with two rows instead of
        // three.
        state_.size = std::nullopt;
    }
    state_.pause = facts.pause;
    const auto percent = NotchPlan::percent(live);
    // A mark without a percentage needs no pacing, so it shows directly and any waiting step is
    // dropped.
    if (!percent) {
        state_.live = live;
        pace_.reset();
        paceWork_.clear();
    } else {
        // A change of kind (to paused, say) shows at once, whatever the pace.
        if (live.value.index() != state_.live.value.index()) {
            pace_.reset();
            paceWork_.clear();
        }
        // The pace answers with the percentage to show now, or with nothing, and then the old mark
        // stays. A 42 becomes the fraction 0.42.
        if (const auto shown = pace_.offer(*percent, seams_.clock->now()))
            state_.live = withFraction(live, static_cast<double>(*shown) / 100);
    }
    // One timer delivers the held back percentage. It is not set again while it waits, or frequent
    // refreshes would keep pushing it back.
    if (pace_.pending() && !paceWork_) {
        if (const auto due = pace_.due()) {
            // The due time may already have passed, hence the floor of zero below.
            const double wait = std::chrono::duration<double>(*due - seams_.clock->now()).count();
            schedule(std::max(0.0, wait), [this] { applyPace(); }, &paceWork_);
        }
    }
    if (state_.mode == NotchMode::idle || !panel_) showLive(0);
}

void NotchController::applyPace() {
    // The mark may have changed to a kind without a percentage since the timer was set.
    if (!NotchPlan::percent(state_.live)) return;
    if (const auto shown = pace_.flush(seams_.clock->now()))
        state_.live = withFraction(state_.live, static_cast<double>(*shown) / 100);
}

// Here attempt is the time already waited in seconds, not a number of tries. While another window
// covers the notch each retry adds coverRetry, and once the sum reaches coverLimit the moment
// shows regardless. Screens without a notch never wait.
void NotchController::showMoment(NotchPlan::Moment moment, std::string caption, bool look, double attempt) {
    // A newer moment replaces one still waiting.
    momentWait_.clear();
    current_ = seams_.geometry();
    if (current_.hasNotch && attempt < coverLimit && isCovered()) {
        schedule(
            coverRetry,
            [this, moment, caption = std::move(caption), look, attempt] {
                showMoment(moment, caption, look, attempt + coverRetry);
            },
            &momentWait_);
        return;
    }
    // Read now and not taken from the caller, because a retry may come well after the event.
    const NotchFacts facts = seams_.facts();
    // An open card stays while the work goes on.
    if (state_.mode == NotchMode::card && busy(facts)) return;
    state_.moment = moment;
    state_.caption = std::move(caption);
    state_.look = look;
    state_.share = facts.progress ? std::optional(static_cast<double>(facts.shownPercent) / 100) : std::nullopt;
    const Size size = current_.hasNotch
                          ? larkspur::NotchLayout{.notch = {current_.notch.width, current_.notch.height}}.moment(false)
                          : pillSize;
    setMode(NotchMode::moment, size);
    // Sharing collapseWork_ means a second moment restarts the full display time. The mode is
    // checked again when the timer fires, so it cannot close a card.
    schedule(
        momentSeconds,
        [this] {
            if (state_.mode == NotchMode::moment) collapse();
        },
        &collapseWork_);
}

void NotchController::showLive(double attempt) {
    // A fresh request (attempt 0) is ignored while a retry waits; otherwise each refresh would
    // restart the count and coverLimit might never be reached.
    if (liveWait_ && attempt == 0) return;
    liveWait_.clear();
    if (attempt < coverLimit && isCovered()) {
        schedule(
            coverRetry,
            [this, attempt] {
                const NotchFacts facts = seams_.facts();
                // The work may have ended or a moment come up during the wait, so every condition
                // is checked again.
                if (isEnabled() && current_.hasNotch && busy(facts) && (state_.mode == NotchMode::idle || !panel_))
                    showLive(attempt + coverRetry);
            },
            &liveWait_);
        return;
    }
    setMode(NotchMode::live, liveSize());
}

// Window bounds count y downwards from the primary screen's top, so the notch is flipped first:
// with both tops at 900 and a height of 32 it spans y 0 to 32. Only another process's window above
// the menu level, overlapping the notch and over 1 wider than it, counts as a cover.
bool NotchController::isCovered() const {
    const Frame notch = current_.notchRect();
    const Frame turned{.x = notch.x, .y = seams_.primaryTop() - top(notch), .width = notch.width, .height = notch.height};
    const auto windows = seams_.windows();
    return std::any_of(windows.begin(), windows.end(), [&](const NotchWindow& window) {
        return window.pid != seams_.pid && window.layer > mainMenuLevel && intersects(window.bounds, turned) &&
               window.bounds.width > current_.notch.width + 1;
    });
}

// Creates the panel on first use, so panel_ is set once this returns. Callers must have brought
// current_ up to date, because size and place both come from it.
void NotchController::setMode(NotchMode mode, Size size) {
    NotchPanelPort& panel = makePanelContent();
    state_.notch = current_.hasNotch ? Size{current_.notch.width, current_.notch.height} : Size{};
    // Only a card at a notch takes the mouse; in the other modes clicks pass through.
    panel.setIgnoresMouse(!(mode == NotchMode::card && current_.hasNotch));
    // The panel grows at once and shrinks only later, so the shape can move inside it.
    const Frame now = panel.frame();
    panel.setFrame(panelFrame({std::max(size.width, now.width), std::max(size.height, now.height)}));
    panel.orderFront();
    state_.motion = larkspur::ui::Motion::settle(seams_.reduce());
    state_.mode = mode;
    state_.shape = size;
    placeSpot();
    // This task has no slot and so is never cancelled. It compares mode and shape instead, and a
    // shrink from an earlier mode does nothing.
    schedule(shrinkDelay, [this, mode, size] {
        if (state_.mode == mode && state_.shape == size && panel_) panel_->setFrame(panelFrame(size));
    });
}

// Sets the target mode and shape at once so the views can animate, but leaves the panel's frame
// until collapseSettle has passed. Then hide() resizes the panel or removes it.
void NotchController::collapse() {
    if (state_.mode == NotchMode::idle) return;
    if (panel_) panel_->setIgnoresMouse(true);
    const bool toLive = busy(seams_.facts()) && isEnabled() && current_.hasNotch;
    using larkspur::MotionSpec::Timing;
    state_.motion = seams_.reduce() ? larkspur::ui::Animation{Timing{.duration = 0.15,
                                                                     .curve = larkspur::MotionSpec::Curve::easeOut()}}
                                    : larkspur::ui::Animation{larkspur::MotionSpec::collapse};
    state_.mode = toLive ? NotchMode::live : NotchMode::idle;
    state_.shape = toLive ? liveSize() : Size{current_.notch.width, current_.notch.height};
    const NotchMode settled = state_.mode;
    schedule(collapseSettle, [this, settled] {
        // A mode set meanwhile, such as a new moment, wins over this older collapse. Until this
        // point the moment's content stays in the state, so it does not vanish while the shape
        // closes.
        if (state_.mode != settled) return;
        state_.moment = std::nullopt;
        hide();
    });
}

// Ends without motion in one of two ways: back to the live size while work goes on at an enabled
// notch, else to idle with both panels gone.
void NotchController::hide() {
    state_.motion = std::nullopt;
    if (busy(seams_.facts()) && isEnabled() && current_.hasNotch) {
        state_.mode = NotchMode::live;
        state_.shape = liveSize();
        if (panel_) {
            panel_->setFrame(current_.frame(state_.shape.width, state_.shape.height));
            panel_->setIgnoresMouse(true);
        }
        placeSpot();
        return;
    }
    state_.mode = NotchMode::idle;
    // Moving the pointers out leaves the members empty, so the next setMode() or placeSpot() makes
    // new panels.
    if (auto panel = std::move(panel_)) panel->orderOut();
    if (auto spot = std::move(spot_)) spot->orderOut();
    // momentWait_ is left alone on purpose of order: update() may queue the closing moment just
    // before refreshLive() gets here, and clearing it would lose that moment.
    liveWait_.clear();
    paceWork_.clear();
}

void NotchController::reset() {
    if (panel_) panel_->resetHover();
    if (spot_) spot_->resetHover();
    // Idle is set first so that no card or moment survives; if work still runs, hide() turns it
    // into live again.
    state_.mode = NotchMode::idle;
    state_.moment = std::nullopt;
    hide();
}

void NotchController::open() {
    {
        // The inner scope ends the Turn before openApp runs, so the reset state is published first
        // unless an outer Turn is still open.
        const Turn turn(*this);
        reset();
    }
    if (openApp) openApp();
}

void NotchController::screensChanged() {
    const Turn turn(*this);
    // While idle nothing is on show, or only a closing moment, and the next start measures the
    // screen anyway.
    if (!busy(seams_.facts())) return;
    current_ = seams_.geometry();
    reset();
    refreshLive();
}

NotchPanelPort& NotchController::makePanelContent() {
    if (panel_) return *panel_;
    // The panel's callbacks hold the controller weakly, so an event after its end does nothing. A
    // move opens its own Turn because it acts directly; a hover only schedules, and the task
    // brings its own.
    std::weak_ptr<NotchController*> weak = life_;
    NotchPanelEvents events{
        .hover =
            [weak](bool inside) {
                if (const auto life = weak.lock()) (*life)->scheduleHover(inside);
            },
        .moved =
            [weak](NotchPoint point) {
                if (const auto life = weak.lock()) {
                    const Turn turn(**life);
                    (*life)->pointerMoved(point);
                }
            },
    };
    panel_ = seams_.makePanel(NotchPanelRole::shape, std::move(events));
    return *panel_;
}

// In live mode the shape panel ignores the mouse, so this second panel, exactly over the notch,
// reports the hover. In other modes it is only ordered out and kept for the next time.
void NotchController::placeSpot() {
    if (state_.mode == NotchMode::live && current_.hasNotch) {
        if (!spot_) {
            std::weak_ptr<NotchController*> weak = life_;
            NotchPanelEvents events{.hover = [weak](bool inside) {
                if (const auto life = weak.lock()) (*life)->scheduleHover(inside);
            }};
            spot_ = seams_.makePanel(NotchPanelRole::spot, std::move(events));
        }
        spot_->setFrame(current_.notchRect());
        spot_->orderFront();
    } else if (spot_) {
        spot_->orderOut();
    }
}

void NotchController::scheduleHover(bool inside) {
    // Entering and leaving share one slot, so a pointer that leaves before hoverIn has passed
    // cancels the opening.
    schedule(inside ? hoverIn : hoverOut, [this, inside] { hoverChanged(inside); }, &hoverWork_);
}

void NotchController::hoverChanged(bool inside) {
    if (!inside) {
        if (state_.mode == NotchMode::card) collapse();
        return;
    }
    if (state_.mode != NotchMode::live) return;
    // The pointer is looked up again after the delay. The target is 1 larger below and above,
    // since contains() leaves out the upper edge, where a pointer pushed against the top of the
    // screen may lie.
    Frame target = current_.notchRect();
    target.y -= 1;
    target.height += 2;
    if (contains(target, seams_.pointer())) expandCard();
}

// Closes the card once the pointer moves into the bar beside the notch. With the screen's top at
// 900 and a 200 x 32 notch centred on 720, the point (850, 880) closes it, while (800, 880) is
// still under the notch.
void NotchController::pointerMoved(NotchPoint point) {
    if (state_.mode != NotchMode::card || !panel_) return;
    // The point is relative to the panel, so the panel's origin is added to get screen
    // coordinates.
    const Frame frame = panel_->frame();
    const double x = point.x + frame.x;
    const double y = point.y + frame.y;
    // Into the top bar beside the notch.
    if (y > top(current_.screen) - current_.notch.height && std::abs(x - current_.centerX) > current_.notch.width / 2)
        collapse();
}

void NotchController::expandCard() {
    // The work may have ended between the hover and this call.
    if (!(isEnabled() && current_.hasNotch && busy(seams_.facts()))) return;
    // Drops the last moment's timer; the card closes by hover, pointer or the end of the work
    // instead.
    collapseWork_.clear();
    const larkspur::NotchLayout layout{.notch = {current_.notch.width, current_.notch.height}};
    // Two rows of text, three with a size line.
    setMode(NotchMode::card, layout.card(state_.size ? 3 : 2));
}

}  // namespace orrery::views
