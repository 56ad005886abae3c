/*
 * Builds the shared menu items from a few small helpers, either as whole menus or as command
 * groups. Items that need the desk hold closures over it, not a window or state read while
 * building, so choosing an item or checking whether it is enabled asks the desk again. The two
 * forms differ in how they pick a window: the main menu looks at the active one alone, while the
 * commands fall back to the last input event's.
 */
#include "LarkspurUI/core/StandardMenus.h"

#include "LarkspurKit/Copy.h"

#include <utility>

namespace larkspur::ui::StandardMenus {
namespace {

namespace Menus = Copy::Menus;

// An item that runs its own action.
MenuItemSpec run(std::string title, std::string keys, std::function<void()> action) {
    return {.title = std::move(title), .keys = std::move(keys), .action = std::move(action)};
}

// An item that sends `method` to whatever has the keyboard focus, enabled while that takes it.
MenuItemSpec send(std::string title, std::string keys, MenuDesk& desk, std::string method) {
    // The closure copies `method` because the next line moves the original into the enabled check;
    // moving it here would leave that check without its name.
    MenuItemSpec item = run(std::move(title), std::move(keys), [&desk, method] { desk.sendToFocus(method); });
    item.enabled = [&desk, method = std::move(method)] { return desk.focusTakes(method); };
    return item;
}

// Find, posting with the window `chosen` gives, enabled while that window takes it.
MenuItemSpec find(MenuDesk& desk, std::function<MenuDesk::Window()> chosen) {
    // Copies `chosen` for the action before the enabled check takes the original, so these two
    // lines must keep their order. Both closures call it afresh, so the item follows a change of
    // window.
    MenuItemSpec item = run(Menus::find(), "Ctrl+F", [&desk, chosen] { desk.postFind(chosen()); });
    item.enabled = [&desk, chosen = std::move(chosen)] { return desk.findsIn(chosen()); };
    return item;
}

// The window Find is for outside the main menu: the active one, else the last input event's.
MenuDesk::Window findWindow(const MenuDesk& desk) {
    // The result is still null when the desk knows neither window, so callers must cope with none.
    MenuDesk::Window window = desk.activeWindow();
    return window != nullptr ? window : desk.lastInputWindow();
}

MenuItemSpec settingsItem(std::function<void()> settings) {
    return run(Menus::settings(), "Ctrl+,", std::move(settings));
}

MenuItemSpec quitItem(std::string_view appName, const MacCalls& calls) {
    // The action gets its own copy of the quit call, so the item does not refer back to `calls`.
    return run(Menus::quit(appName), "Ctrl+Q", calls.quit);
}

}  // namespace

std::vector<MenuSpec> mainMenu(std::string_view appName, std::function<void()> settings, std::function<void()> help,
                               MenuDesk& desk, const MacCalls& calls) {
    std::vector<MenuSpec> menus{
        {.title = std::string(appName),
         .items = {settingsItem(std::move(settings)), MenuItemSpec::line(), quitItem(appName, calls)}},
        {.title = Menus::edit(),
         .items = {send(Menus::undo(), "Ctrl+Z", desk, "undo"), send(Menus::redo(), "Ctrl+Shift+Z", desk, "redo"),
                   MenuItemSpec::line(), send(Menus::cut(), "Ctrl+X", desk, "cut"),
                   send(Menus::copy(), "Ctrl+C", desk, "copy"), send(Menus::paste(), "Ctrl+V", desk, "paste"),
                   send(Menus::selectAll(), "Ctrl+A", desk, "selectAll"), MenuItemSpec::line(),
                   // The main menu's Find looks at the active window only.
                   find(desk, [&desk] { return desk.activeWindow(); })}},
        {.title = Menus::window(),
         .items = {run(Menus::minimize(), "Ctrl+M",
                       [&desk] {
                           // Looked up when the item is chosen, since another window may be active
                           // by then; with none active, nothing happens.
                           if (MenuDesk::Window window = desk.activeWindow()) desk.minimize(window);
                       }),
                   run(Menus::close(), "Ctrl+W",
                       [&desk] {
                           if (MenuDesk::Window window = desk.activeWindow()) desk.requestClose(window);
                       })}},
    };
    // `help` is tested before it is moved into the item. An empty function leaves the list at
    // three menus.
    if (help) menus.push_back({.title = Menus::help(), .items = {run(Menus::helpFor(appName), "F1", std::move(help))}});
    return menus;
}

std::vector<CommandGroup> standardCommands(std::string_view name, std::function<void()> settings, MenuDesk& desk,
                                           const MacCalls& calls) {
    return {
        {.placement = Placement::replacingSettings, .item = settingsItem(std::move(settings))},
        {.placement = Placement::replacingTermination, .item = quitItem(name, calls)},
        {.placement = Placement::afterTextEditing, .item = find(desk, [&desk] { return findWindow(desk); })},
        {.placement = Placement::replacingSave,
         .item = run(Menus::close(), "Ctrl+W",
                     [&desk] {
                         // Makes the same choice as findWindow, so Close and Find agree on their
                         // window.
                         MenuDesk::Window window = desk.activeWindow();
                         if (window == nullptr) window = desk.lastInputWindow();
                         if (window != nullptr) desk.requestClose(window);
                     })},
    };
}

// Posts without asking findsIn first, unlike the menu item, whose enabled state depends on that
// answer.
void postFind(MenuDesk& desk) { desk.postFind(findWindow(desk)); }

}  // namespace larkspur::ui::StandardMenus
