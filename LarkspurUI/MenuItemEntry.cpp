#include "LarkspurUI/MenuItemEntry.h"

#include <utility>

namespace larkspur::ui {

MenuItemEntry::MenuItemEntry(MenuItemSpec spec, QString placement, QObject* parent)
    : QObject(parent), spec_(std::move(spec)), placement_(std::move(placement)) {}

void MenuItemEntry::trigger() {
    if (spec_.action) spec_.action();
}

}  // namespace larkspur::ui
