#pragma once
// Watches one window for the facts that decide whether its content can be seen (shown,
// not minimised, exposed) and for the start of its closing. `changed` is called when one
// of those facts may have changed (after an exposure, on the next turn of the event loop:
// the window tells whether it is exposed only once that event was handled); `closing`
// when a close begins. Watching another window, or none, stops watching the last.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

namespace larkspur::ui {

class WindowWatch : public QObject {
public:
    explicit WindowWatch(std::function<void()> changed, std::function<void()> closing = {});
    ~WindowWatch() override;

    void watch(QQuickWindow* window);
    QQuickWindow* window() const { return window_; }
    // Shown and not minimised.
    bool shown() const;
    bool exposed() const { return window_ && window_->isExposed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> changed_;
    std::function<void()> closing_;
    QPointer<QQuickWindow> window_;
};

}  // namespace larkspur::ui
