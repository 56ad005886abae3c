/*
 * Carries out a panel's fades and growth with property animations on the content item. Two
 * animations drive the same opacity, so fadeIn, showOpaque, fadeOut and orderOut stop both before
 * going on; otherwise they would write over each other. The growth drives the scale and runs
 * independently of them.
 */
#include "LarkspurUI/QuickPanel.h"

#include "LarkspurUI/KitEasing.h"

namespace larkspur::ui {

QuickPanel::QuickPanel(QWindow& window, QQuickItem& content)
    : window_(&window),
      content_(&content),
      fadeIn_(&content, "opacity"),
      fadeOut_(&content, "opacity"),
      grow_(&content, "scale") {}

void QuickPanel::orderFront(bool makeKey) {
    if (!window_) return;
    window_->show();
    window_->raise();
    if (makeKey) window_->requestActivate();
}

void QuickPanel::orderOut() {
    fadeIn_.stop();
    fadeOut_.stop();
    grow_.stop();
    fadingOut_ = false;
    if (window_) window_->hide();
    // The item may have been stopped halfway, so full opacity and size are restored for the next
    // orderFront, which touches neither.
    if (content_) {
        content_->setOpacity(1);
        content_->setScale(1);
    }
}

void QuickPanel::stopFadeOut() {
    fadeOut_.stop();
    fadingOut_ = false;
}

void QuickPanel::fadeIn(double from, const MotionSpec::Timing& timing) {
    fadeIn_.stop();
    fadeOut_.stop();
    fadingOut_ = false;
    if (!content_) return;
    content_->setOpacity(from);
    fadeIn_.setStartValue(from);
    fadeIn_.setEndValue(1.0);
    fadeIn_.setDuration(millisecondsOf(timing));
    fadeIn_.setEasingCurve(easingOf(timing.curve));
    fadeIn_.start();
}

void QuickPanel::showOpaque() {
    fadeIn_.stop();
    fadeOut_.stop();
    fadingOut_ = false;
    if (content_) content_->setOpacity(1);
}

void QuickPanel::grow(double scale, UnitPoint anchor, const MotionSpec::Spring& spring) {
    grow_.stop();
    if (!content_) return;
    // The anchor is a fraction of the item's size: {0.5, 0} on an item 200 by 100 gives the point
    // (100, 0). It is worked out here once, so a later resize does not move it.
    content_->setTransformOriginPoint({anchor.x * content_->width(), anchor.y * content_->height()});
    content_->setScale(scale);
    grow_.setStartValue(scale);
    grow_.setEndValue(1.0);
    grow_.setDuration(millisecondsOf(spring));
    grow_.setEasingCurve(easingOf(spring));
    grow_.start();
}

void QuickPanel::stopGrow() {
    grow_.stop();
    if (content_) content_->setScale(1);
}

void QuickPanel::fadeOut(double from, const MotionSpec::Timing& timing) {
    fadeIn_.stop();
    fadeOut_.stop();
    // Set before the content check, so fadingOut() answers true even when there is no item left to
    // fade.
    fadingOut_ = true;
    if (!content_) return;
    fadeOut_.setStartValue(from);
    fadeOut_.setEndValue(0.0);
    fadeOut_.setDuration(millisecondsOf(timing));
    fadeOut_.setEasingCurve(easingOf(timing.curve));
    fadeOut_.start();
}

}  // namespace larkspur::ui
