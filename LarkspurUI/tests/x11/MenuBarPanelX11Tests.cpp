#include "LarkspurUI/MenuBarPanel.h"
#include "LarkspurUI/TrayItem.h"
#include "LarkspurUI/X11Calls.h"

#include "X11Harness.h"

#include <xcb/xcb.h>

namespace larkspur::ui {
namespace {

using test::waitUntil;

class MenuBarPanelX11 : public test::X11Test {
protected:
    std::unique_ptr<QQuickItem> content() {
        auto item = std::make_unique<QQuickItem>();
        item->setImplicitWidth(300);
        item->setImplicitHeight(160);
        return item;
    }

    TrayItem item_;
};

TEST_F(MenuBarPanelX11, WithoutACompositorTheWindowIsCutToItsRoundedOutline) {
    if (X11Calls::hasCompositor()) GTEST_SKIP() << "a compositing manager runs";
    MenuBarPanel panel(item_, content());
    EXPECT_FALSE(panel.translucent());
    item_.activate({600, 10});
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return panel.window().isExposed(); }));
    const QRegion mask = panel.window().mask();
    EXPECT_FALSE(mask.contains(QPoint(1, 1)));
    EXPECT_FALSE(mask.contains(QPoint(298, 158)));
    EXPECT_TRUE(mask.contains(QPoint(150, 1)));
    EXPECT_TRUE(mask.contains(QPoint(150, 80)));
    // Without translucency nothing fades: the content is fully there at once.
    EXPECT_EQ(panel.frame().opacity(), 1);
    panel.close();
    EXPECT_FALSE(panel.window().isVisible());
}

TEST_F(MenuBarPanelX11, SwitchingToAnotherDesktopClosesIt) {
    MenuBarPanel panel(item_, content());
    int closes = 0;
    panel.onClose = [&] { ++closes; };
    item_.activate({600, 10});
    panel.show();
    ASSERT_TRUE(panel.isShown());
    // What a window manager does when the user switches desktops.
    xcb_connection_t* c = X11Calls::connection();
    const uint32_t desktop = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, X11Calls::root(), X11Calls::atom("_NET_CURRENT_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &desktop);
    xcb_flush(c);
    EXPECT_TRUE(waitUntil([&] { return !panel.isShown(); }));
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace larkspur::ui
