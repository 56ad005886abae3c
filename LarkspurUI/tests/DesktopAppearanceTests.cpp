/*
 * Checks that the portal's light or dark setting reaches DesktopAppearance and, through it, the
 * colours of InkTokens. A fake portal on a private bus gives the value, first as the answer to a
 * read and then by change signals. Each step runs the event loop until the change has arrived.
 */
#include "LarkspurUI/DesktopAppearance.h"

#include "LarkspurUI/InkTokens.h"
#include "FakePortal.h"
#include "PrivateBus.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace larkspur::ui {
namespace {

using larkspur::test::FakePortal;
using larkspur::test::processEventsUntil;

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

TEST(DesktopAppearance, ReadsThePortalsColourSchemeAndFollowsItsChanges) {
    larkspur::test::PrivateBus bus;
    QDBusConnection service = bus.connect("portal");
    // Served before the app side exists, so the first value, 1 for dark, is read with nothing
    // announced.
    FakePortal portal({{{appearanceGroup, colorScheme}, 1u}});
    ASSERT_TRUE(portal.serve(service));

    DesktopAppearance desktop(bus.connect("app"));
    InkTokens ink(desktop);
    QSignalSpy inkChanged(&ink, &InkTokens::changed);
    EXPECT_TRUE(processEventsUntil([&] { return desktop.appearance() == Appearance::dark; }));
    EXPECT_EQ(ink.tertiary().alphaF(), QColor::fromRgbF(1, 1, 1, 0.55f).alphaF());
    EXPECT_EQ(inkChanged.count(), 1);

    // Another setting, or the same value again, changes nothing.
    portal.announce(service, appearanceGroup, QStringLiteral("accent-color"), 2u);
    portal.announce(service, appearanceGroup, colorScheme, 1u);
    portal.announce(service, appearanceGroup, colorScheme, 2u);
    // Signals from one sender arrive in order, so once light is seen the two before it have been
    // handled: one change for dark and one for light make 2.
    EXPECT_TRUE(processEventsUntil([&] { return desktop.appearance() == Appearance::light; }));
    EXPECT_EQ(inkChanged.count(), 2);
    EXPECT_EQ(ink.tertiary(), QColor::fromRgbF(0, 0, 0, 0.56f));

    // "No preference" leaves it unknown, which draws as light.
    portal.announce(service, appearanceGroup, colorScheme, 0u);
    EXPECT_TRUE(processEventsUntil([&] { return !desktop.appearance().has_value(); }));
    EXPECT_EQ(ink.tertiary(), QColor::fromRgbF(0, 0, 0, 0.56f));
}

TEST(DesktopAppearance, WithoutAPortalTheAppearanceIsUnknown) {
    larkspur::test::PrivateBus bus;
    QDBusConnection app = bus.connect("app");
    DesktopAppearance desktop(app);
    QSignalSpy changed(&desktop, &DesktopAppearance::changed);
    // Must be the connection `desktop` uses, as answers keep their order per connection. Without
    // this wait the checks could pass before any answer came.
    larkspur::test::letEarlierCallsAnswer(app);
    EXPECT_EQ(desktop.appearance(), std::nullopt);
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace larkspur::ui
