/*
 * Checks what two panel options, the desktop flag and the level, come to on the X server. The
 * helpers ask the server itself, through the library's own connection, instead of trusting what
 * the panel says: one reads a window property, the other finds a window's place in the stacking
 * order.
 */
#include "LarkspurUI/NotchPanel.h"
#include "LarkspurUI/X11Calls.h"

#include "X11Harness.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace larkspur::ui {
namespace {

using test::waitUntil;

std::unique_ptr<QQuickItem> pill() { return std::make_unique<QQuickItem>(); }

// The window's _NET_WM_DESKTOP, when it has one.
std::optional<uint32_t> desktopOf(QWindow& window) {
    xcb_connection_t* c = X11Calls::connection();
    const auto cookie = xcb_get_property(c, 0, static_cast<uint32_t>(window.winId()), X11Calls::atom("_NET_WM_DESKTOP"),
                                         XCB_ATOM_CARDINAL, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                                &std::free);
    // A missing property, or one of another type, comes back as a reply with no value, so the
    // length in bytes is checked before the four are copied.
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

// Where the window stands among the root's children, bottom first; -1 when absent.
int stackingPlace(QWindow& window) {
    xcb_connection_t* c = X11Calls::connection();
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, X11Calls::root()), nullptr), &std::free);
    if (!tree) return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The server lists children from the bottom up, so a larger index means nearer the top.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (children[i] == static_cast<xcb_window_t>(window.winId())) return i;
    return -1;
}

using NotchPanelX11 = test::X11Test;

TEST_F(NotchPanelX11, JoinsEveryDesktopOnlyWhenAsked) {
    NotchPanel everywhere(pill(), 4, true);
    NotchPanel here(pill(), 4, false);
    everywhere.show(QRect(500, 0, 340, 64));
    here.show(QRect(500, 100, 340, 64));
    // This value is the window manager convention for a window on all desktops. A panel that
    // doesn't ask for that carries no such property at all.
    EXPECT_EQ(desktopOf(everywhere.window()), 0xFFFFFFFFu);
    EXPECT_EQ(desktopOf(here.window()), std::nullopt);
}

TEST_F(NotchPanelX11, TheHigherLevelIsStackedAbove) {
    NotchPanel upper(pill(), 5, true);
    NotchPanel lower(pill(), 4, true);
    upper.show(QRect(500, 0, 340, 64));
    lower.show(QRect(500, 0, 340, 64));  // shown last, yet stacked below
    ASSERT_TRUE(waitUntil([&] { return upper.window().isExposed() && lower.window().isExposed(); }));
    const int upperPlace = stackingPlace(upper.window());
    const int lowerPlace = stackingPlace(lower.window());
    // Since -1 means absent, this check together with the next one proves that both windows were
    // found: the upper place must exceed one that is at least 0.
    ASSERT_GE(lowerPlace, 0);
    EXPECT_GT(upperPlace, lowerPlace);
}

}  // namespace
}  // namespace larkspur::ui
