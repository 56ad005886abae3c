#pragma once
// The main window of the application while it runs without views: one window that the
// launch opens, counted but never drawn. Closing it is the last window closing, which
// calls `lastClosed` as the desktop would; showing and closing are logged, the only trace
// such a window leaves.
#include "LarkspurKit/Log.h"
#include "Orrery/shell/MainWindows.h"

#include <functional>

namespace orrery {

class HeadlessWindows final : public MainWindows {
public:
    explicit HeadlessWindows(larkspur::Log log) : log_(std::move(log)) {}

    // Called when the last main window has closed.
    std::function<void()> lastClosed;

    // Opens the main window; the launch does it once, and opening a new one does it again.
    void open();

    bool anyVisible() const override { return open_; }
    bool hasMain() const override { return open_; }
    void front() override;
    void closeAll() override;
    void activate() override {}

private:
    larkspur::Log log_;
    bool open_ = false;
};

}  // namespace orrery
