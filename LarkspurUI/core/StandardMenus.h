#pragma once
// The standard menus that the family's applications share: Settings and Quit in the
// application menu; Undo, Redo, Cut, Copy, Paste, Select All and Find in Edit; Minimize
// and Close in Window; and an optional Help menu. Offered twice: as a whole main menu for
// an application that shows the kit's menu bar, and as four command groups for an
// application that places the commands into menus of its own.
//
// Every key sequence uses Control where the family's other platform uses Command. Help
// is on F1, the desktop's help key.
//
// The menus reach the desktop through a MenuDesk, which must outlive them, and quit
// through the given MacCalls. Main thread only.
#include "LarkspurKit/MacCalls.h"
#include "LarkspurUI/core/MenuSpec.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::ui {

// The desktop as the standard menus reach it. A window is an opaque handle of the desktop
// layer; nullptr stands for none.
class MenuDesk {
public:
    using Window = void*;

    virtual ~MenuDesk() = default;
    // The window that has the keyboard focus, or none.
    virtual Window activeWindow() const = 0;
    // The window that received the last input event (key, button, wheel or touch), or none.
    virtual Window lastInputWindow() const = 0;
    // Posts the find notification, "larkspur.find", for `window` (possibly none).
    virtual void postFind(Window window) = 0;
    // Whether something in `window` takes the find notification posted for it (a search field).
    virtual bool findsIn(Window window) const = 0;
    // Calls the method `name` (undo, redo, cut, copy, paste, selectAll) of the object
    // that has the keyboard focus, when it has one of that name, else of a behaviour
    // attached to it that takes commands; otherwise nothing.
    virtual void sendToFocus(std::string_view name) = 0;
    // Whether sendToFocus(name) would reach an object that takes it.
    virtual bool focusTakes(std::string_view name) const = 0;
    virtual void minimize(Window window) = 0;
    // Asks `window` to close; the window may refuse.
    virtual void requestClose(Window window) = 0;
};

namespace StandardMenus {

// The find notification's name.
inline constexpr std::string_view findName = "larkspur.find";

// The application menu (titled `appName`), Edit and Window, then Help when `help` is
// given. Its Find posts with the active window, possibly none. The editing items are enabled
// only while the focus takes them, and Find only where a window takes it.
std::vector<MenuSpec> mainMenu(std::string_view appName, std::function<void()> settings,
                               std::function<void()> help, MenuDesk& desk, const MacCalls& calls);

// Where a command group goes among an application's own menus.
enum class Placement {
    replacingSettings,     // the application menu's settings item
    replacingTermination,  // the application menu's quit item
    afterTextEditing,      // after the editing items of Edit
    replacingSave,         // the save items of the file menu
};

struct CommandGroup {
    Placement placement;
    MenuItemSpec item;
};

// Settings, Quit, Find and Close, in that order. Find posts with the active window, else
// the last input event's, and is enabled only where that window takes it; Close closes the
// active window, else the last input event's, else does nothing.
std::vector<CommandGroup> standardCommands(std::string_view name, std::function<void()> settings, MenuDesk& desk,
                                           const MacCalls& calls);

// Find as the commands choose it: posts with the active window, else the last input
// event's window, possibly none.
void postFind(MenuDesk& desk);

}  // namespace StandardMenus
}  // namespace larkspur::ui
