#pragma once
// The history window's host: the model and its glass window, which the user may resize and
// Escape closes. Its content, HistoryRoot over the model with every list of skipped files
// closed, is built afresh at each showing after a close. Main thread only.
#include "LarkspurUI/GlassWindow.h"

class QQmlEngine;

namespace orrery {
class BackupModel;
}

namespace orrery::views {

class HistoryWindow {
public:
    // `engine` builds the content and must outlive the host.
    HistoryWindow(BackupModel& model, QQmlEngine& engine);

    // Brings the window to the front, made at 520 x 560 on the first call, titled with
    // the history title.
    void show();

    BackupModel& model;
    QQmlEngine& engine;
    larkspur::ui::GlassWindow glass{true, true};
    // Builds the window's content: HistoryRoot (an empty item when it does not load).
    larkspur::ui::GlassWindow::Content content;

    static constexpr double width = 520;
    static constexpr double height = 560;
};

}  // namespace orrery::views
