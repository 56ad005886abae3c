#pragma once
// The settings window's host: the model, its glass window (not resizable, its height
// following its content, closed by Escape and Ctrl+W as the history window is), the tab selection, read from the model's
// defaults when the host is made, and the updater whose state the General tab shows. Its
// content is SettingsRoot over the three. Main thread only.
#include "LarkspurUI/GlassWindow.h"
#include "Orrery/shell/SettingsSelection.h"
#include "Orrery/shell/Updater.h"

class QQmlEngine;

namespace orrery {
class BackupModel;
}

namespace orrery::views {

class SettingsWindow {
public:
    // `engine` builds the content and must outlive the host, as must `updater`.
    SettingsWindow(BackupModel& model, QQmlEngine& engine, Updater& updater = Updater::shared());

    // Brings the window to the front, made at 640 x 520 on the first call, titled with
    // the settings title; a window already open keeps its content and its state.
    void show();

    BackupModel& model;
    QQmlEngine& engine;
    Updater& updater;
    larkspur::ui::GlassWindow glass{false, true};
    SettingsSelection selection;
    // Builds the window's content: SettingsRoot, or an empty item (logged) should it fail
    // to load.
    larkspur::ui::GlassWindow::Content content;

    static constexpr double width = 640;
    static constexpr double height = 520;
};

}  // namespace orrery::views
