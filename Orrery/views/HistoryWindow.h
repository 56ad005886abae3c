#pragma once
// The history window's host: the model and its glass window, which the user may resize and
// Escape closes. Main thread only.
#include "LarkspurUI/GlassWindow.h"
#include "Orrery/BackupModel.h"

class QQmlEngine;

namespace orrery::views {

class HistoryWindow {
public:
    // `engine` builds the content and must outlive the host.
    HistoryWindow(BackupModel& model, QQmlEngine& engine) : model(model), engine(engine) {}

    // Brings the window to the front, made at 520 x 560 on the first call, titled with
    // the history title.
    void show();

    BackupModel& model;
    QQmlEngine& engine;
    larkspur::ui::GlassWindow glass{true, true};
    // Builds the window's content; until the history views exist, an empty item.
    larkspur::ui::GlassWindow::Content content;

    static constexpr double width = 520;
    static constexpr double height = 560;
};

}  // namespace orrery::views
