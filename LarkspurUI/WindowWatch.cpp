/*
 * Follows one window by two routes: signals for visibility and window state, and an event filter
 * for closing and exposure. watch() takes both off the old window before it moves to the next.
 * `changed` is called without a check, so it must not be empty; `closing` may be.
 */
#include "LarkspurUI/WindowWatch.h"

#include <utility>

namespace larkspur::ui {

WindowWatch::WindowWatch(std::function<void()> changed, std::function<void()> closing)
    : changed_(std::move(changed)), closing_(std::move(closing)) {}

WindowWatch::~WindowWatch() {
    if (window_) window_->removeEventFilter(this);
}

void WindowWatch::watch(QQuickWindow* window) {
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    if (window_) {
        window_->installEventFilter(this);
        connect(window_, &QWindow::visibleChanged, this, [this] { changed_(); });
        connect(window_, &QWindow::windowStateChanged, this, [this] { changed_(); });
    }
}

bool WindowWatch::shown() const {
    // A minimised window still counts as visible in Qt, hence the second test.
    return window_ && window_->isVisible() && window_->windowState() != Qt::WindowMinimized;
}

bool WindowWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Close && closing_) closing_();
        // Queued on this object, so Qt drops the call if the watch is destroyed first.
        if (event->type() == QEvent::Expose) QMetaObject::invokeMethod(this, [this] { changed_(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace larkspur::ui
