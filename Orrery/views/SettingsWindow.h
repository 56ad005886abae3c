#pragma once
// The settings window's host: the model, its glass window (neither resizable nor closed by
// Escape, its height following its content) and the tab selection, read from the model's
// defaults when the host is made. Main thread only.
#include "LarkspurUI/GlassWindow.h"
#include "Orrery/BackupModel.h"
#include "Orrery/SettingsSelection.h"

class QQmlEngine;

namespace orrery::views {

class SettingsWindow {
public:
    // `engine` builds the content and must outlive the host.
    SettingsWindow(BackupModel& model, QQmlEngine& engine);

    // Brings the window to the front, made at 640 x 520 on the first call, titled with
    // the settings title; a window already open keeps its content and its state.
    void show();

    BackupModel& model;
    QQmlEngine& engine;
    larkspur::ui::GlassWindow glass{false, false};
    SettingsSelection selection;
    // Builds the window's content; until the settings views exist, an empty item.
    larkspur::ui::GlassWindow::Content content;

    static constexpr double width = 640;
    static constexpr double height = 520;
};

}  // namespace orrery::views
