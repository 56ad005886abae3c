#pragma once
// Shows and hides a small floating panel with a short fade and, when motion is allowed, a
// spring that grows its content from a slightly smaller size about an anchor point. Only
// the content moves: the window frame never animates.
//
// A panel may be shown again while it is still fading out, and a late fade-out never
// hides a panel that was shown again meanwhile: every present and dismiss raises
// `generation`, and the delayed hiding happens only when no newer present or dismiss came
// after it. The delay holds the motion and the panel weakly: when either is gone, it does
// nothing. Main thread only.
#include "LarkspurKit/MotionSpec.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace larkspur::ui {

// A point of a rectangle in units of its size: x to the right, y downwards, so (0.5, 0)
// is the centre of the top edge.
struct UnitPoint {
    double x = 0;
    double y = 0;
    bool operator==(const UnitPoint&) const = default;
};

class PanelMotion {
public:
    // The window and its content, as the motion drives them.
    class Panel {
    public:
        virtual ~Panel() = default;
        // Whether the window has content to animate; without it nothing is shown.
        virtual bool hasContent() const = 0;
        virtual bool isVisible() const = 0;
        // The content's opacity as drawn now, running animations included.
        virtual double opacity() const = 0;
        virtual bool fadingOut() const = 0;
        // Shows the window above others; with `makeKey` it also takes the keyboard focus.
        virtual void orderFront(bool makeKey) = 0;
        // Hides the window and leaves its content clean for the next present: no
        // animation, opacity 1, full size.
        virtual void orderOut() = 0;
        // Stops a running fade-out where it stands.
        virtual void stopFadeOut() = 0;
        // Fades the content from `from` to 1.
        virtual void fadeIn(double from, const MotionSpec::Timing& timing) = 0;
        // Sets the content's opacity to 1 at once, stopping any fade.
        virtual void showOpaque() = 0;
        // Grows the content from `scale` of its size to full size about `anchor`.
        virtual void grow(double scale, UnitPoint anchor, const MotionSpec::Spring& spring) = 0;
        // Stops a running grow; the content is at full size.
        virtual void stopGrow() = 0;
        // Stops any fade-in and fades the content from `from` to 0, where it stays.
        virtual void fadeOut(double from, const MotionSpec::Timing& timing) = 0;
    };

    // A one-shot timer: calls `then` once, `seconds` from now.
    using After = std::function<void(double seconds, std::function<void()> then)>;

    struct Presenting {
        bool makeKey = true;
        bool reduceMotion = false;
        double scale = 1;  // where the grow starts
        UnitPoint anchor;  // what stays in place while the content grows
        // False where the window cannot be translucent: no fade then, the content shows
        // at once (the grow still plays), and a dismiss hides the window at once.
        bool translucent = true;
    };

    // The fade-in under reduced motion, the fade-out, and how long after the fade-out
    // starts the window is hidden.
    static constexpr MotionSpec::Timing reducedFadeIn{.duration = 0.1, .curve = MotionSpec::Curve::easeOut()};
    static constexpr MotionSpec::Timing fadeOut = MotionSpec::exit;
    static constexpr double hideDelay = fadeOut.duration + 0.02;

    explicit PanelMotion(After after);
    PanelMotion(const PanelMotion&) = delete;
    PanelMotion& operator=(const PanelMotion&) = delete;

    void present(const std::shared_ptr<Panel>& panel, const Presenting& how);
    void dismiss(const std::shared_ptr<Panel>& panel, bool reduceMotion, bool translucent = true);

    int64_t generation() const { return *generation_; }

private:
    After after_;
    // Shared with pending delays, which hold it weakly.
    std::shared_ptr<int64_t> generation_ = std::make_shared<int64_t>(0);
};

}  // namespace larkspur::ui
