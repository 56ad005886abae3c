/*
 * Drives a panel through its Panel interface. Presenting chooses between fading in, showing at
 * once and merely raising; dismissing hides at once or starts a fade-out and schedules the hiding.
 * Both raise the shared counter before any early return, so even a call without a panel cancels a
 * pending hide.
 */
#include "LarkspurUI/core/PanelMotion.h"

namespace larkspur::ui {

PanelMotion::PanelMotion(After after) : after_(std::move(after)) {}

void PanelMotion::present(const std::shared_ptr<Panel>& panel, const Presenting& how) {
    ++*generation_;
    if (!panel || !panel->hasContent()) return;
    // A panel that is fully shown is only brought to the front again.
    const bool fades = !panel->isVisible() || panel->fadingOut() || panel->opacity() < 1;
    // Comes after `fades` is worked out, which reads the fade-out this call ends.
    panel->stopFadeOut();
    panel->orderFront(how.makeKey);
    if (!fades) return;
    if (how.translucent) {
        const double shown = panel->opacity();
        // A panel caught at 0.4 goes on from 0.4; one left at 1 by orderOut starts from 0.
        const double from = panel->isVisible() && shown < 1 ? shown : 0;
        panel->fadeIn(from, how.reduceMotion ? reducedFadeIn : MotionSpec::quick);
    } else {
        panel->showOpaque();
    }
    if (!how.reduceMotion) panel->grow(how.scale, how.anchor, MotionSpec::pop);
}

void PanelMotion::dismiss(const std::shared_ptr<Panel>& panel, bool reduceMotion, bool translucent) {
    const int64_t mine = ++*generation_;
    if (!panel) return;
    if (panel->hasContent()) panel->stopGrow();
    if (reduceMotion || !translucent || !panel->isVisible() || !panel->hasContent()) {
        panel->orderOut();
        return;
    }
    panel->fadeOut(panel->opacity(), fadeOut);
    after_(hideDelay, [generation = std::weak_ptr<int64_t>(generation_), weakPanel = std::weak_ptr<Panel>(panel), mine] {
        const auto current = generation.lock();
        const auto still = weakPanel.lock();
        if (current && still && *current == mine) still->orderOut();
    });
}

}  // namespace larkspur::ui
