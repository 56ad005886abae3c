/*
 * Starts and stops a QML animation and times its deadline. The setters and the window's state are
 * reported to gate_, while attach() and detach() switch the loop by name through its `restart`
 * method and `running` property, and arm() and cancel() handle the one pending callback in fired_.
 */
#include "LarkspurUI/LoopHost.h"

#include <QQuickWindow>

#include <cmath>

namespace larkspur::ui {

LoopHost::LoopHost(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    deadline_.setStartValue(0.0);
    deadline_.setEndValue(1.0);
    connect(&deadline_, &QAbstractAnimation::finished, this, [this] {
        // Emptied before the call, so a callback that arms the deadline again keeps its new one.
        if (auto fired = std::exchange(fired_, nullptr)) fired();
    });
}

LoopHost::~LoopHost() = default;

void LoopHost::setLoop(QObject* loop) {
    if (loop != loop_) {
        // The old loop is stopped here, since detach() will only reach the new one.
        if (loop_ && gate_.attached()) loop_->setProperty("running", false);
        loop_ = loop;
        emit loopChanged();
    }
    gate_.setLoop(loop_ != nullptr);
}

void LoopHost::renew() { gate_.setLoop(loop_ != nullptr); }

void LoopHost::setReduceMotion(bool reduce) {
    if (reduce == reduceMotion_) return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged();
    gate_.setReduceMotion(reduce);
}

void LoopHost::setStopsAfter(double seconds) {
    if (seconds == stopsAfter_) return;
    stopsAfter_ = seconds;
    emit stopsAfterChanged();
    // Zero or less means no limit.
    gate_.setStopsAfter(seconds > 0 ? std::optional(seconds) : std::nullopt);
}

void LoopHost::attach() {
    if (loop_) QMetaObject::invokeMethod(loop_, "restart");
    emit attachedChanged();
}

void LoopHost::detach() {
    if (loop_) loop_->setProperty("running", false);
    emit attachedChanged();
}

void LoopHost::arm(double seconds, std::function<void()> fired) {
    fired_ = std::move(fired);
    // Starting a running animation does nothing, so it is stopped first; 2.5 s then gives a full
    // 2500 ms.
    deadline_.stop();
    deadline_.setDuration(static_cast<int>(std::lround(seconds * 1000)));
    deadline_.start();
}

void LoopHost::cancel() {
    deadline_.stop();
    fired_ = nullptr;
}

void LoopHost::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // Watched first, as the facts are read from window_; on leaving a scene value.window is
        // null.
        window_.watch(value.window);
        windowFactsChanged();
    }
}

void LoopHost::windowFactsChanged() {
    // The desktop seldom reports full cover, so an exposed window counts as uncovered.
    gate_.setWindow({.inWindow = window_.window() != nullptr, .visible = window_.shown(), .uncovered = window_.exposed()});
}

}  // namespace larkspur::ui
