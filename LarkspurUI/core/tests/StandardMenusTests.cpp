/*
 * Builds the main menu and the standard command groups against a recording desk, then runs their
 * actions and reads where each one landed: in the desk's lists, in a fixture counter or in the
 * recorded application calls. The two sets share texts and keys but choose windows differently:
 * the main menu acts for the active window alone, while the commands fall back to the window with
 * the last input. The items ask the desk when they run, not when they are built, so the desk and
 * the fixture must outlive them.
 */
#include "LarkspurUI/core/StandardMenus.h"
#include "testing/RecordingCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace larkspur::ui {
namespace {

// Windows are the addresses of two ints; the desk records what the menus asked of it.
class RecordingDesk : public MenuDesk {
public:
    // Null means that no window is active.
    Window active = nullptr;
    Window lastInput = nullptr;
    // A null entry is a Find posted for no window, so the length counts posts, not windows.
    std::vector<Window> finds;
    std::vector<std::string> sent;
    std::vector<Window> minimized;
    std::vector<Window> closed;

    std::set<std::string> taken;      // the commands the focus takes
    std::set<Window> findingWindows;  // the windows that take Find

    Window activeWindow() const override { return active; }
    Window lastInputWindow() const override { return lastInput; }
    void postFind(Window window) override { finds.push_back(window); }
    bool findsIn(Window window) const override { return findingWindows.contains(window); }
    // Stores a copy of the text, as the view need not stay valid after the call.
    void sendToFocus(std::string_view name) override { sent.emplace_back(name); }
    // The set compares whole strings and has no lookup by view, hence the temporary string.
    bool focusTakes(std::string_view name) const override { return taken.contains(std::string(name)); }
    void minimize(Window window) override { minimized.push_back(window); }
    void requestClose(Window window) override { closed.push_back(window); }
};

struct Fixture : testing::Test {
    int first = 0;
    int second = 0;
    RecordingDesk desk;
    orrery::test::RecordingCalls recording;
    int settingsShown = 0;
    int helpShown = 0;

    // Without help an empty function is passed, and that is what leaves the Help menu out.
    std::vector<MenuSpec> menus(bool withHelp) {
        return StandardMenus::mainMenu("Spur", [this] { ++settingsShown; },
                                       withHelp ? std::function<void()>([this] { ++helpShown; }) : nullptr, desk,
                                       recording.calls());
    }
    std::vector<StandardMenus::CommandGroup> commands() {
        return StandardMenus::standardCommands("Spur", [this] { ++settingsShown; }, desk, recording.calls());
    }
};

// Returns a reference into the given menus, so they have to stay alive and unchanged while it is
// used; a temporary would leave it dangling. The first item with the title wins, and a missing
// title throws, which fails the test with the name in the message.
const MenuItemSpec& itemOf(const std::vector<MenuSpec>& menus, const std::string& title) {
    for (const MenuSpec& menu : menus)
        for (const MenuItemSpec& item : menu.items)
            if (item.title == title) return item;
    throw std::runtime_error("no item " + title);
}

// A menu as "title | item keys | - | ...", so that order, texts and keys show at once.
std::string outline(const MenuSpec& menu) {
    std::string text = menu.title;
    for (const MenuItemSpec& item : menu.items) text += item.separator ? " | -" : " | " + item.title + " " + item.keys;
    return text;
}

using StandardMainMenu = Fixture;

TEST_F(StandardMainMenu, HasThreeMenusWithoutHelpAndFourWithIt) {
    const auto plain = menus(false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(outline(plain[0]), "Spur | Settings\u2026 Ctrl+, | - | Quit Spur Ctrl+Q");
    EXPECT_EQ(outline(plain[1]),
              "Edit | Undo Ctrl+Z | Redo Ctrl+Shift+Z | - | Cut Ctrl+X | Copy Ctrl+C | Paste Ctrl+V | "
              "Select All Ctrl+A | - | Find Ctrl+F");
    EXPECT_EQ(outline(plain[2]), "Window | Minimize Ctrl+M | Close Ctrl+W");

    const auto helped = menus(true);
    ASSERT_EQ(helped.size(), 4u);
    EXPECT_EQ(outline(helped[3]), "Help | Spur Help F1");
    itemOf(helped, "Spur Help").action();
    EXPECT_EQ(helpShown, 1);
}

TEST_F(StandardMainMenu, ItemsRunTheirActionsAndSendEditingToTheFocus) {
    const auto bar = menus(false);
    itemOf(bar, "Settings\u2026").action();
    itemOf(bar, "Quit Spur").action();
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(recording.quits, 1);

    for (const char* title : {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"}) itemOf(bar, title).action();
    EXPECT_EQ(desk.sent, (std::vector<std::string>{"undo", "redo", "cut", "copy", "paste", "selectAll"}));

    // The bar was built while no window was active, so this also shows that the items look up the
    // window at the time of the click.
    desk.active = &first;
    itemOf(bar, "Minimize").action();
    itemOf(bar, "Close").action();
    EXPECT_EQ(desk.minimized, std::vector<MenuDesk::Window>{&first});
    EXPECT_EQ(desk.closed, std::vector<MenuDesk::Window>{&first});

    // Without an active window they have nothing to act on, whatever had the last input.
    desk.active = nullptr;
    desk.lastInput = &second;
    itemOf(bar, "Minimize").action();
    itemOf(bar, "Close").action();
    // Still the one entry from before: neither item added a null window or fell back to the second
    // one.
    EXPECT_EQ(desk.minimized.size(), 1u);
    EXPECT_EQ(desk.closed.size(), 1u);
}

TEST_F(StandardMainMenu, FindPostsWithTheActiveWindowOrNone) {
    const auto bar = menus(false);
    desk.active = &first;
    // A different window from the active one, so that a wrong choice would show in the list.
    desk.lastInput = &second;
    itemOf(bar, "Find").action();
    desk.active = nullptr;
    // Unlike Minimize and Close, Find still posts without a window and passes null.
    itemOf(bar, "Find").action();
    EXPECT_EQ(desk.finds, (std::vector<MenuDesk::Window>{&first, nullptr}));
}

// In a window with nothing to edit or search, the Edit menu offers nothing: each editing
// item is enabled while the focus takes its command, Find while the window it posts for
// takes it, and the other items always.
TEST_F(StandardMainMenu, EachEditItemIsEnabledOnlyWhereItActs) {
    const auto bar = menus(false);
    const auto enabled = [&](const std::string& title) {
        const MenuItemSpec& item = itemOf(bar, title);
        // An item without an enabled function counts as always enabled. Testing for it first
        // matters, because calling an empty std::function throws.
        return !item.enabled || item.enabled();
    };
    const std::vector<std::string> editing{"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"};
    desk.active = &first;
    for (const std::string& title : editing) EXPECT_FALSE(enabled(title)) << title;
    EXPECT_FALSE(enabled("Find"));
    for (const char* title : {"Settings\u2026", "Quit Spur", "Minimize", "Close"}) EXPECT_TRUE(enabled(title)) << title;

    // The same bar now gives other answers, since enabled is worked out on each call.
    desk.taken = {"copy", "selectAll"};
    desk.findingWindows = {&first};
    for (const std::string& title : editing)
        EXPECT_EQ(enabled(title), title == "Copy" || title == "Select All") << title;
    EXPECT_TRUE(enabled("Find"));
    // The main menu's Find is for the active window only; the command's falls back.
    desk.active = nullptr;
    desk.lastInput = &first;
    EXPECT_FALSE(enabled("Find"));
    const auto groups = commands();
    // Group 2 is Find. With no active window it asks about the last input window: the first one
    // takes Find, so it is enabled; the second does not, so it is disabled below.
    EXPECT_TRUE(groups[2].item.enabled());
    desk.lastInput = &second;
    EXPECT_FALSE(groups[2].item.enabled());
}

TEST_F(StandardMainMenu, AnItemHoldsWhatItsActionHoldsForExactlyItsOwnLife) {
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    // The lambda copies the shared pointer, so the bar and the command set each own a share. Once
    // the test resets its own, only those two keep the number alive.
    auto bar = StandardMenus::mainMenu("Spur", [held] { ++*held; }, nullptr, desk, recording.calls());
    auto commandSet = StandardMenus::standardCommands("Spur", [held] { ++*held; }, desk, recording.calls());
    held.reset();
    EXPECT_FALSE(watch.expired());
    itemOf(bar, "Settings\u2026").action();
    EXPECT_EQ(*watch.lock(), 1);

    // Overwriting the Settings item with a separator destroys its action and with it the bar's
    // share.
    bar.front().items.front() = MenuItemSpec::line();
    EXPECT_FALSE(watch.expired());  // the command still holds its own
    commandSet.clear();
    // The last share went with the command set; a copy kept anywhere else would still hold the
    // number.
    EXPECT_TRUE(watch.expired());
}

using StandardCommandGroups = Fixture;

TEST_F(StandardCommandGroups, AreSettingsQuitFindAndCloseInTheirPlaces) {
    using Placement = StandardMenus::Placement;
    const auto groups = commands();
    // Ends the test on a wrong count, so the loop below cannot read past the four expected
    // entries.
    ASSERT_EQ(groups.size(), 4u);
    const struct {
        Placement placement;
        const char* title;
        const char* keys;
    } expected[] = {{Placement::replacingSettings, "Settings\u2026", "Ctrl+,"},
                    {Placement::replacingTermination, "Quit Spur", "Ctrl+Q"},
                    {Placement::afterTextEditing, "Find", "Ctrl+F"},
                    {Placement::replacingSave, "Close", "Ctrl+W"}};
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(groups[i].placement, expected[i].placement);
        EXPECT_EQ(groups[i].item.title, expected[i].title);
        EXPECT_EQ(groups[i].item.keys, expected[i].keys);
    }
    groups[0].item.action();
    groups[1].item.action();
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(recording.quits, 1);
}

TEST_F(StandardCommandGroups, FindAndCloseFallBackToTheLastInputWindow) {
    const auto groups = commands();
    // References into the groups, which therefore must not change while the test runs.
    const auto& find = groups[2].item.action;
    const auto& close = groups[3].item.action;

    // Neither window: Find posts with none, Close does nothing.
    find();
    close();
    EXPECT_EQ(desk.finds, std::vector<MenuDesk::Window>{nullptr});
    EXPECT_TRUE(desk.closed.empty());

    desk.lastInput = &second;
    find();
    close();
    // The last input window is still set here, so the third entry shows that an active window
    // comes first.
    desk.active = &first;
    find();
    close();
    EXPECT_EQ(desk.finds, (std::vector<MenuDesk::Window>{nullptr, &second, &first}));
    EXPECT_EQ(desk.closed, (std::vector<MenuDesk::Window>{&second, &first}));

    desk.active = nullptr;
    // Called directly, the function falls back in the same way as the command.
    StandardMenus::postFind(desk);
    EXPECT_EQ(desk.finds.back(), &second);
}

}  // namespace
}  // namespace larkspur::ui
