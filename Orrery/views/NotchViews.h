#pragma once
// The notch companion's two panels' content, made with `engine` (which has the kit's and
// the views' imports): over the companion's state, the black shape with its live wings,
// moments and card in the application's accent; over the notch, the spot, plain black,
// whose click brings the main window forward.
#include "LarkspurUI/AccentValue.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

namespace orrery::views {

class NotchCompanion;

namespace NotchViews {

// NotchShape over `companion`'s state; its buttons and a click on the live wings call the
// companion's pause(), stop() and open(). Throws std::runtime_error when it does not load.
std::unique_ptr<QQuickItem> makePanelContent(QQmlEngine& engine, NotchCompanion& companion,
                                             const larkspur::ui::AccentValue& accent);
// The black spot over the notch; a click calls the companion's open().
std::unique_ptr<QQuickItem> makeSpot(QQmlEngine& engine, NotchCompanion& companion);

// Makes the companion's panels with these two from now on.
void install(NotchCompanion& companion, QQmlEngine& engine, const larkspur::ui::AccentValue& accent);

}  // namespace NotchViews
}  // namespace orrery::views
