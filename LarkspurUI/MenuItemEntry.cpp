/*
 * Wraps one menu item's specification for QML.
 */
#include "LarkspurUI/MenuItemEntry.h"

#include "LarkspurUI/QtMenuDesk.h"

#include <utility>

namespace larkspur::ui {

MenuItemEntry::MenuItemEntry(MenuItemSpec spec, QString placement, QObject* parent)
    : QObject(parent), spec_(std::move(spec)), placement_(std::move(placement)) {
    // An item without a test counts as enabled for good, so it needs no signal.
    if (spec_.enabled) connect(&QtMenuDesk::shared(), &QtMenuDesk::changed, this, &MenuItemEntry::enabledChanged);
}

void MenuItemEntry::trigger() {
    if (spec_.action) spec_.action();
}

}  // namespace larkspur::ui
