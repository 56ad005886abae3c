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

// An item that sends `method` to whatever has the keyboard focus.
MenuItemSpec send(std::string title, std::string keys, MenuDesk& desk, std::string method) {
    return run(std::move(title), std::move(keys), [&desk, method = std::move(method)] { desk.sendToFocus(method); });
}

MenuItemSpec settingsItem(std::function<void()> settings) {
    return run(Menus::settings(), "Ctrl+,", std::move(settings));
}

MenuItemSpec quitItem(std::string_view appName, const MacCalls& calls) {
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
                   run(Menus::find(), "Ctrl+F", [&desk] { desk.postFind(desk.activeWindow()); })}},
        {.title = Menus::window(),
         .items = {run(Menus::minimize(), "Ctrl+M",
                       [&desk] {
                           if (MenuDesk::Window window = desk.activeWindow()) desk.minimize(window);
                       }),
                   run(Menus::close(), "Ctrl+W",
                       [&desk] {
                           if (MenuDesk::Window window = desk.activeWindow()) desk.requestClose(window);
                       })}},
    };
    if (help) menus.push_back({.title = Menus::help(), .items = {run(Menus::helpFor(appName), "F1", std::move(help))}});
    return menus;
}

std::vector<CommandGroup> standardCommands(std::string_view name, std::function<void()> settings, MenuDesk& desk,
                                           const MacCalls& calls) {
    return {
        {.placement = Placement::replacingSettings, .item = settingsItem(std::move(settings))},
        {.placement = Placement::replacingTermination, .item = quitItem(name, calls)},
        {.placement = Placement::afterTextEditing, .item = run(Menus::find(), "Ctrl+F", [&desk] { postFind(desk); })},
        {.placement = Placement::replacingSave,
         .item = run(Menus::close(), "Ctrl+W",
                     [&desk] {
                         MenuDesk::Window window = desk.activeWindow();
                         if (window == nullptr) window = desk.lastInputWindow();
                         if (window != nullptr) desk.requestClose(window);
                     })},
    };
}

void postFind(MenuDesk& desk) {
    MenuDesk::Window window = desk.activeWindow();
    desk.postFind(window != nullptr ? window : desk.lastInputWindow());
}

}  // namespace larkspur::ui::StandardMenus
