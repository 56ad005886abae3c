#pragma once
// What the settings and history windows share: each is a glass window of its own, made on
// its first showing and kept for the life of the process, whose content draws with the
// application's accent. Main thread only.
#include "LarkspurKit/Accent.h"
#include "LarkspurUI/GlassWindow.h"

#include <QString>

class QQmlEngine;

namespace orrery::views {

// Shows `glass` titled `title`, at `width` x `height` when it is made, with no close
// callback and no close gate, hosting what `content` builds when nothing is hosted; its
// window then carries `accent` in the kit's environment for everything it hosts. `engine`
// is the one the content is built with.
void showSecondary(QQmlEngine& engine, larkspur::ui::GlassWindow& glass, const QString& title, double width,
                   double height, const larkspur::Accent& accent, const larkspur::ui::GlassWindow::Content& content);

}  // namespace orrery::views
