#pragma once
// A window and the item that PanelMotion animates in it: the item's opacity fades, and
// its scale grows about a point of it, while the window itself never moves. Reading the
// opacity gives what is drawn now, running animations included. The animations run on
// Qt's animation clock. Either the window or the item may go away first: the panel then
// answers as one without content (or as hidden) and does nothing.
#include "LarkspurUI/core/PanelMotion.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QWindow>

namespace larkspur::ui {

class QuickPanel : public PanelMotion::Panel {
public:
    QuickPanel(QWindow& window, QQuickItem& content);

    bool hasContent() const override { return !content_.isNull(); }
    bool isVisible() const override { return window_ && window_->isVisible(); }
    double opacity() const override { return content_ ? content_->opacity() : 0; }
    bool fadingOut() const override { return fadingOut_; }
    void orderFront(bool makeKey) override;
    void orderOut() override;
    void stopFadeOut() override;
    void fadeIn(double from, const MotionSpec::Timing& timing) override;
    void showOpaque() override;
    void grow(double scale, UnitPoint anchor, const MotionSpec::Spring& spring) override;
    void stopGrow() override;
    void fadeOut(double from, const MotionSpec::Timing& timing) override;

private:
    QPointer<QWindow> window_;
    QPointer<QQuickItem> content_;
    QPropertyAnimation fadeIn_;
    QPropertyAnimation fadeOut_;
    QPropertyAnimation grow_;
    // From the start of a fade-out until it is stopped or the window hidden: the faded
    // content stays invisible until then.
    bool fadingOut_ = false;
};

}  // namespace larkspur::ui
