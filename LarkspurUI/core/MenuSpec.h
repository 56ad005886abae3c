#pragma once
// A menu bar as data: menus of items, each item a title, a key sequence and what choosing
// it does, or a separator. The kit's standard menus are built as such a tree; a view
// layer turns it into its own menus. An item owns its action, and with it whatever the
// action holds: both live exactly as long as the item.
#include <functional>
#include <string>
#include <vector>

namespace larkspur::ui {

struct MenuItemSpec {
    std::string title;
    std::string keys;              // in Qt's portable form ("Ctrl+Shift+Z"); empty for none
    std::function<void()> action;  // may be empty: choosing the item then does nothing
    // Whether choosing the item would act now; empty for an item that always acts. A view
    // layer asks again whenever what it depends on may have changed.
    std::function<bool()> enabled;
    bool separator = false;  // a line between groups, without title, keys or action

    static MenuItemSpec line() { return {.separator = true}; }
};

struct MenuSpec {
    std::string title;
    std::vector<MenuItemSpec> items;
};

}  // namespace larkspur::ui
