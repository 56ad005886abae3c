#pragma once
// The states of one screen-area selector, free of any window system: idle or picking, the
// drag from its press to its release, what each screen's overlay shows, and the single
// answer. The window-system side puts the overlays up, feeds in the pointer in global
// coordinates (origin at the bottom left of the main screen, y growing upwards) and draws
// what `panels()` says.
#include "LarkspurKit/ScreenArea.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace larkspur::ui {

class AreaPicking {
public:
    using Rect = ScreenArea::Rect;
    using Point = ScreenArea::Point;
    using Answer = std::function<void(std::optional<Rect>)>;

    // What one screen's overlay shows.
    struct Panel {
        Rect frame;                    // the screen, in global coordinates
        std::optional<Rect> selection; // the dragged rectangle, in the overlay's coordinates
        bool showsHint = false;        // the screen under the pointer when the pick began, until the first press
    };

    // What the window-system side does when a pick ends.
    struct Effects {
        // Takes the overlays, the key filter and the cursor down, at once.
        std::function<void()> tearDown;
        // Runs a task on the main thread after a delay (zero: on its next turn).
        std::function<void(std::chrono::milliseconds, std::function<void()>)> later;
        // The task that brings back the application that was in front when the pick
        // began, taken when the pick ends; may be empty.
        std::function<std::function<void()>()> reactivation;
    };

    // How long a chosen rectangle waits before it is answered, so that the overlays are
    // gone from the screen when the caller looks at it.
    static constexpr std::chrono::milliseconds settle{90};

    explicit AreaPicking(Effects effects);
    // A pick still waiting is answered with none.
    ~AreaPicking();
    AreaPicking(const AreaPicking&) = delete;
    AreaPicking& operator=(const AreaPicking&) = delete;

    // Starts a pick over the screens at `frames`, the pointer at `pointer`. Returns false,
    // having answered none at once, when a pick is already running (which goes on).
    bool start(const std::vector<Rect>& frames, Point pointer, Answer answer);

    // The press, drag and release of the one drag of a pick, in global coordinates.
    void begin(Point point);
    void update(Point point);
    void end(Point point);

    // Ends the pick with `area`; does nothing when no pick runs.
    void finish(std::optional<Rect> area);
    void cancel() { finish(std::nullopt); }

    bool isPicking() const { return static_cast<bool>(answer_); }
    const std::vector<Panel>& panels() const { return panels_; }

private:
    Effects effects_;
    std::vector<Panel> panels_;
    Answer answer_;
    std::optional<Point> start_;
};

}  // namespace larkspur::ui
