/*
 * Reads Qt's focus and screen state afresh at each call and keeps nothing in between.
 */
#include "Orrery/views/WindowRules.h"

#include "OrreryCore/texts/Words.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace orrery::views {

bool mainWindowInFront() {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return false;
    const QWindow* key = QGuiApplication::focusWindow();
    // An active application can still have no focus window, hence the null test before the title.
    return key != nullptr && key->title() == QString::fromStdString(Words::appName());
}

double windowLimit(const QObject* window) {
    const auto* shown = qobject_cast<const QWindow*>(window);
    const QScreen* screen = shown != nullptr ? shown->screen() : nullptr;
    // A null or non-window object also ends here, since the cast yields null.
    if (screen == nullptr) return 900.0;
    return screen->availableGeometry().height();
}

}  // namespace orrery::views
