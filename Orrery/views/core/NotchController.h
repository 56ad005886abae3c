#pragma once
// The notch companion's brain: which presentation it shows (nothing, the live wings beside
// the notch, a short moment, or the card the pointer opens), when, where and how large. It
// holds the two panels (the black shape, and over the notch the spot that takes the
// pointer while the wings are live), the delayed tasks, the pacing of the shown percent and
// the claim on the notch, and writes what the views draw into one NotchView, handed to
// `published` once per outer call, after everything that call changed.
//
// Everything it touches comes through seams: the model's facts as a snapshot, the screen's
// notch, the windows on screen, the pointer, the clock and a queue of one-shot tasks on the
// main thread, the panels, and the claimer. Main thread only. Frames and points are in
// global screen coordinates with the origin at the bottom left (y up), except the windows'
// bounds, whose origin is the top left of the primary screen (y down).
#include "LarkspurKit/Clock.h"
#include "LarkspurKit/NotchPace.h"
#include "LarkspurKit/ScreenArea.h"
#include "LarkspurKit/Size.h"
#include "LarkspurUI/core/AnimSpec.h"
#include "LarkspurUI/core/NotchClaimer.h"
#include "LarkspurUI/core/NotchGeometry.h"
#include "OrreryCore/model/Activity.h"
#include "OrreryCore/texts/NotchPlanRules.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/StopReason.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orrery::views {

// The presentation on screen.
enum class NotchMode { idle, live, moment, card };

std::string_view caseName(NotchMode mode);

// What the notch views draw; only the controller writes it.
struct NotchView {
    NotchMode mode = NotchMode::idle;
    larkspur::Size shape;  // the black shape
    larkspur::Size notch;  // the notch on a notched screen, else 0 x 0
    NotchPlan::Live live = NotchPlan::Live::still();  // its fraction a paced whole percent / 100
    std::string line;                   // the card's status line
    std::optional<std::string> files;   // the card's file count
    std::optional<std::string> size;    // the card's size line
    std::optional<std::string> pause;   // the pause or resume button's title; none hides it
    std::optional<NotchPlan::Moment> moment;
    std::string caption;
    bool look = false;                  // a finished check found something to look at
    std::optional<double> share;        // shown with the start moment
    // How the latest change of mode and shape plays; none: at once.
    larkspur::ui::AnimSpec motion;

    friend bool operator==(const NotchView&, const NotchView&) = default;
};

// What the controller reads of the central model, read afresh whenever it decides.
struct NotchFacts {
    Activity activity = Activity::idle;
    std::optional<RunProgress> progress;
    // A running check's (checked, total).
    std::optional<std::pair<int64_t, int64_t>> checking;
    bool paused = false;
    // Present when the model holds a run's report: that report's stop reason, if any.
    std::optional<std::optional<StopReason>> report;
    NotchPlan::Origin origin = NotchPlan::Origin::manual;
    std::string driveName;
    int64_t shownPercent = 0;
    // The status sentence in full: its line, fraction done and pause title.
    std::string line;
    std::optional<double> value;
    std::optional<std::string> pause;
    // The short sentence's line, the ending moments' caption.
    std::string shortLine;
    // What the finished check found to look at, when there is one to speak of.
    std::optional<int64_t> checkLook;
    friend bool operator==(const NotchFacts&, const NotchFacts&) = default;
};

// A point of the screen, or of a panel.
using NotchPoint = larkspur::ScreenArea::Point;

// A window on screen, as the cover check reads it.
struct NotchWindow {
    int32_t pid = 0;
    int64_t layer = 0;
    larkspur::ui::Frame bounds;  // origin at the primary screen's top left, y down
};

// One of the two floating panels.
class NotchPanelPort {
public:
    virtual ~NotchPanelPort() = default;
    virtual larkspur::ui::Frame frame() const = 0;
    // Moves and resizes it, drawing it anew; the order on screen stays.
    virtual void setFrame(const larkspur::ui::Frame& frame) = 0;
    // Shows it above the other windows, at its frame, without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual void setIgnoresMouse(bool ignores) = 0;
    // Forgets that the pointer is inside, so its next entry is reported afresh.
    virtual void resetHover() = 0;
};

// The shape's panel, or the spot over the notch (stacked above the shape).
enum class NotchPanelRole { shape, spot };

// What a panel reports of the pointer: entering (true) and leaving, and (the shape's only)
// each move, in the panel's own coordinates with the origin at its bottom left.
struct NotchPanelEvents {
    std::function<void(bool inside)> hover;
    std::function<void(NotchPoint)> moved;
};

// One-shot tasks on the main thread.
class NotchTasks {
public:
    using Cancel = std::function<void()>;
    virtual ~NotchTasks() = default;
    // Runs `task` on the main thread `seconds` from now (at once for 0 or less, but never
    // inside this call); the answer cancels it.
    virtual Cancel after(double seconds, std::function<void()> task) = 0;
};

class NotchController {
public:
    // The main-menu window level; a covering window stands above it.
    static constexpr int64_t mainMenuLevel = 24;
    // The panels' levels above the main-menu level.
    static constexpr int shapeLevelOffset = 4;
    static constexpr int spotLevelOffset = 5;
    // How long a moment shows before it collapses.
    static constexpr double momentSeconds = 3.4;
    // While the notch is covered: a new try every half second, for at most 4 s.
    static constexpr double coverRetry = 0.5;
    static constexpr double coverLimit = 4.0;
    // After a mode change, the panel shrinks to the shape this much later.
    static constexpr double shrinkDelay = 0.5;
    // A collapse settles this much later.
    static constexpr double collapseSettle = 0.45;
    // The pointer has to rest this long on the notch to open the card, and be gone this long
    // to close it.
    static constexpr double hoverIn = 0.4;
    static constexpr double hoverOut = 0.3;
    // Without a notch: the moment's pill, and its gap below the top bar.
    static constexpr larkspur::Size pillSize{.width = 340, .height = 64};
    static constexpr double pillGap = 8;

    struct Seams {
        std::function<NotchFacts()> facts;
        // The user's "notch.on": none when absent or not a Boolean.
        std::function<std::optional<bool>()> setting;
        std::function<larkspur::ui::NotchGeometry()> geometry;
        // The windows on screen; empty when they cannot be read.
        std::function<std::vector<NotchWindow>()> windows;
        // The top edge of the first screen; 0 without a screen.
        std::function<double()> primaryTop;
        // Whether the user looks at the application's main window.
        std::function<bool()> windowKey;
        // Where the pointer is.
        std::function<NotchPoint()> pointer;
        // Whether the desktop asks for reduced motion.
        std::function<bool()> reduce;
        std::function<std::unique_ptr<NotchPanelPort>(NotchPanelRole, NotchPanelEvents)> makePanel;
        std::function<void(const NotchView&)> published;
        larkspur::Clock* clock = nullptr;
        NotchTasks* tasks = nullptr;
        larkspur::ui::NotchClaimer* claimer = nullptr;
        int32_t pid = 0;  // this process
        // The width of one live wing: NotchLayout::wing of the widest percent text.
        double wingWidth = 40;
    };

    // Schedules one update(), as a subscription delivers the current values.
    explicit NotchController(Seams seams);
    ~NotchController();
    NotchController(const NotchController&) = delete;
    NotchController& operator=(const NotchController&) = delete;

    // Brings the main window forward; nothing until set.
    std::function<void()> openApp;
    // The application's master switch.
    bool enabled = true;

    const NotchView& state() const { return state_; }
    bool hasPanel() const { return panel_ != nullptr; }
    bool hasSpot() const { return spot_ != nullptr; }
    const larkspur::ui::NotchGeometry& current() const { return current_; }

    // The model's run state changed: the claim, the begin and end moments, the live texts.
    void update();
    // The live texts, mark and pacing, and the live wings brought up or taken down; also
    // what a change of the user's settings runs.
    void refreshLive();
    // The screens changed: while work goes on, the new geometry and a fresh presentation.
    void screensChanged();
    // A click on the live notch or the card's Open: back to rest, then the main window.
    void open();

    bool notchSettingOn() const;
    bool isEnabled() const { return enabled && notchSettingOn(); }

private:
    // One pending task; cancelling or replacing it drops the task.
    struct Slot {
        NotchTasks::Cancel cancel;
        uint64_t id = 0;
        explicit operator bool() const { return static_cast<bool>(cancel); }
        void clear();
    };
    // Publishes the state once the outermost call has ended.
    class Turn;

    void applyPace();
    void showMoment(NotchPlan::Moment moment, std::string caption, bool look, double attempt);
    void showLive(double attempt);
    bool isCovered() const;
    void setMode(NotchMode mode, larkspur::Size size);
    void collapse();
    void hide();
    void reset();
    void placeSpot();
    NotchPanelPort& makePanelContent();
    void scheduleHover(bool inside);
    void hoverChanged(bool inside);
    void pointerMoved(NotchPoint point);
    void expandCard();

    void refreshLive(const NotchFacts& facts);
    bool busy(const NotchFacts& facts) const { return facts.activity != Activity::idle; }
    // The panel's frame for a shape of this size: on the notch, or the pill below the bar.
    larkspur::ui::Frame panelFrame(larkspur::Size size) const;
    larkspur::Size liveSize() const;
    // Runs `task` after `seconds` unless the controller is gone; `slot`, when given, holds it
    // (replacing what it held) and is emptied when it runs.
    void schedule(double seconds, std::function<void()> task, Slot* slot = nullptr);
    void publish();

    Seams seams_;
    NotchView state_;
    std::unique_ptr<NotchPanelPort> panel_;
    std::unique_ptr<NotchPanelPort> spot_;
    larkspur::ui::NotchGeometry current_;
    larkspur::NotchPace pace_;
    Slot liveWait_;
    Slot paceWork_;
    Slot collapseWork_;
    Slot hoverWork_;
    Slot momentWait_;
    Activity wasActivity_ = Activity::idle;
    uint64_t nextTask_ = 0;
    int depth_ = 0;
    // Tasks hold this weakly and do nothing once the controller is gone.
    std::shared_ptr<NotchController*> life_;
};

}  // namespace orrery::views
