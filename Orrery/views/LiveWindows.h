#pragma once
// The application's main windows on a display: one window, titled with the application's
// name, hosted by the kit's GlassWindow and filled with the views' MainWindow. Closing it
// (the user's close or closeAll) is the last window closing, which calls `lastClosed` as
// the desktop would. Main thread only.
#include "LarkspurKit/Log.h"
#include "LarkspurUI/GlassWindow.h"
#include "Orrery/shell/MainWindows.h"

#include <QVariantMap>

#include <functional>

class QQmlEngine;
class QQuickWindow;

namespace orrery::views {

class LiveWindows final : public MainWindows {
public:
    // `engine` builds the window's content and must outlive this object.
    LiveWindows(QQmlEngine& engine, larkspur::Log log);

    // Called when the last main window has closed.
    std::function<void()> lastClosed;
    // Given to each new main window's content as its initial properties ("menus": the
    // application's commands).
    QVariantMap contentProperties;

    // Opens the main window, or shows the one there is; the launch does it once, and
    // opening a new one does it again.
    void open();

    bool anyVisible() const override;
    bool hasMain() const override;
    void front() override;
    void closeAll() override;
    void activate() override;

    // The window, none before the first open().
    QQuickWindow* window() const { return host_.window(); }

    // The main window's size when it is first made, and the least it may be made.
    static constexpr double width = 900;
    static constexpr double height = 640;
    static constexpr double minimumWidth = 640;
    static constexpr double minimumHeight = 460;

private:
    QQmlEngine& engine_;
    larkspur::Log log_;
    larkspur::ui::GlassWindow host_{true, false};
};

}  // namespace orrery::views
