#pragma once
// The application's settings and history windows on a display: given to the delegate as
// its openSettingsWindow and openHistoryWindow, each host made on its first showing, over
// the delegate's model, and kept until this object goes (which takes the callbacks back).
// Main thread only.
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/views/HistoryWindow.h"
#include "Orrery/views/SettingsWindow.h"

#include <memory>

class QQmlEngine;

namespace orrery::views {

class WindowHosts {
public:
    // `engine` builds the windows' content and must outlive this object.
    WindowHosts(AppDelegate& delegate, QQmlEngine& engine);
    ~WindowHosts();
    WindowHosts(const WindowHosts&) = delete;
    WindowHosts& operator=(const WindowHosts&) = delete;

    // The hosts; none before their first showing.
    SettingsWindow* settings() const { return settings_.get(); }
    HistoryWindow* history() const { return history_.get(); }

private:
    AppDelegate& delegate_;
    QQmlEngine& engine_;
    std::unique_ptr<SettingsWindow> settings_;
    std::unique_ptr<HistoryWindow> history_;
};

}  // namespace orrery::views
