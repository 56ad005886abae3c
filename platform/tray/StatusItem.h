#pragma once
// The application's item in a desktop's tray, as a StatusNotifierItem that a tray host
// shows: the host registers a watcher on the session bus, the item registers with it, and
// the host reads the item's look and calls it back on a click. Unlike the toolkit's own
// tray icon, this item passes on the point the host gives with a click (Activate(x, y),
// ContextMenu(x, y)), so that what the click opens can be placed there.
//
// The item also publishes its menu, for hosts that show the menu themselves (over D-Bus, as
// com.canonical.dbusmenu) rather than asking the application with ContextMenu.
//
// The live item speaks D-Bus (makeBusStatusItem); RecordingStatusItem keeps what it was
// given and lets tests click it. Main thread only: the item's callbacks run there.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::tray {

// One size of the item's icon: width x height pixels, 4 bytes each, ARGB in network byte
// order, rows top to bottom (what the protocol's IconPixmap carries).
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> argb;

    friend bool operator==(const Pixmap&, const Pixmap&) = default;
};

// What a host shows of the item.
struct Look {
    std::string id;        // the application's id, stable across runs
    std::string title;     // the application's name
    std::string iconName;  // a themed icon name, for hosts that look names up
    std::vector<Pixmap> pixmaps;
    std::string toolTip;

    friend bool operator==(const Look&, const Look&) = default;
};

// A point on the screen, in the host's global coordinates.
struct Point {
    int x = 0;
    int y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// One entry of the item's menu: a separator, a line, a check (when `checked` is set) or,
// with children, a submenu. `id` names the entry to the host: unique in the menu, above 0,
// and kept by an entry across changes, so that a click the host sends for an entry that
// has since gone finds nothing rather than what took its place. A click runs `activate`
// of an enabled entry.
struct MenuEntry {
    int id = 0;
    std::string label;
    bool enabled = true;
    bool separator = false;
    std::optional<bool> checked;
    std::vector<MenuEntry> children;
    std::function<void()> activate;
};

struct Menu {
    std::vector<MenuEntry> entries;

    // The entry `id` at any depth; none when no entry has it.
    const MenuEntry* find(int id) const;
};

class StatusItem {
public:
    virtual ~StatusItem() = default;

    virtual void setLook(const Look& look) = 0;
    // Shown, the item is registered with the tray's watcher (again whenever a watcher
    // appears); hidden, it leaves the tray.
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // What the item's menu offers from now on; a host showing it is told of the change.
    virtual void setMenu(const Menu& menu) = 0;

    // A primary click on the item, at the point the host gives.
    std::function<void(Point)> onActivate;
    // A click asking for the item's menu, at the point the host gives.
    std::function<void(Point)> onContextMenu;
};

// Whether a tray watcher is on the session bus now.
bool watcherPresent();

// The item over the session bus, made hidden; none without a session bus. `busAddress`,
// when given, names the bus in place of the desktop's session bus (a test's own bus).
std::unique_ptr<StatusItem> makeBusStatusItem(const std::string& busAddress = {});

// Keeps what it was given; a test clicks it through activate and contextMenu, and clicks
// an entry of its menu through click.
class RecordingStatusItem final : public StatusItem {
public:
    void setLook(const Look& look) override { looks.push_back(look); }
    void setVisible(bool visible) override {
        visible_ = visible;
        visibilities.push_back(visible);
    }
    bool isVisible() const override { return visible_; }
    void setMenu(const Menu& given) override { menu = given; }

    void activate(Point at) const {
        if (onActivate) onActivate(at);
    }
    void contextMenu(Point at) const {
        if (onContextMenu) onContextMenu(at);
    }

    // A click on entry `id` of the menu, as a host sends it: false, and nothing runs, when
    // the menu has no such entry or it is disabled.
    bool click(int id) const {
        const MenuEntry* entry = menu.find(id);
        if (entry == nullptr || !entry->enabled) return false;
        if (entry->activate) entry->activate();
        return true;
    }

    std::vector<Look> looks;
    Menu menu;
    std::vector<bool> visibilities;

private:
    bool visible_ = false;
};

}  // namespace platform::tray
