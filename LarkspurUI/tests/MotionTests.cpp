/*
 * Exercises how spring and reduced-motion animation specs play out, and how the desktop's
 * animation setting reaches them. The QML tests load a scene, change `value` and sample it while a
 * step clock supplies the elapsed time, so results don't hang on real frame timing. The portal
 * tests announce the setting over D-Bus and wait for DesktopMotion to follow. One fixture changes
 * the process-wide shared flag and has to restore it, while the later tests build their own
 * DesktopMotion on a private bus.
 */
#include "LarkspurUI/DesktopMotion.h"
#include "LarkspurUI/Kit.h"
#include "LarkspurUI/core/SpringResponse.h"
#include "testing/ui/StepClock.h"

#include "FakePortal.h"
#include "PrivateBus.h"
#include "QuickScene.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>

namespace larkspur::ui {
namespace {

using larkspur::test::FakePortal;
using larkspur::test::processEventsUntil;

const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString enableAnimations = QStringLiteral("enable-animations");

// An item whose `value` moves with `pop` whenever it is set, in a subtree whose reduced
// motion can be overridden; `plain` sits outside that subtree.
const QByteArray popScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 100; height: 100
        Item { objectName: "plain" }
        Item {
            id: subtree
            objectName: "subtree"
            Item {
                id: mover
                objectName: "mover"
                property real value: 0
                Behavior on value { KitAnimation { spec: Motion.pop; reduce: mover.Kit.reduceMotion } }
            }
        }
    })";

// Passing true creates the attached object where the QML never mentions Kit, as on `plain` and
// `subtree`, so the dereference has an object to work on.
Kit& kitOf(QQuickItem& item) { return *qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(&item, true)); }

double valueOf(QQuickItem& item) { return item.property("value").toDouble(); }

// The value at every `step` ms after it is set from 0 to 100, until `until` ms.
std::vector<double> track(QQuickItem& mover, test::StepClock& clock, int step, int until) {
    mover.setProperty("value", 100);
    std::vector<double> values;
    // A step of zero before sampling, so that the first stored value belongs to `step` ms after
    // the change.
    clock.advance(0);
    for (int t = step; t <= until; t += step) {
        clock.advance(step);
        values.push_back(valueOf(mover));
    }
    return values;
}

// Needs at least one sample, because max_element of an empty range returns its end. The half unit
// above 100 keeps tiny numeric excess from counting as overshoot.
bool overshoots(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end()) > 100.5;
}

TEST(KitAnimation, ASpringOvershootsAndSettlesAtItsEndWithinItsSettlingDuration) {
    larkspur::test::QuickScene scene(popScene);
    test::StepClock clock;
    QQuickItem& mover = scene.item("mover");
    const int settling = static_cast<int>(std::lround(SpringResponse::settlingDuration(MotionSpec::pop) * 1000));
    // Whole 10 ms steps only: a settling time of 437 ms would be sampled up to 430, and the
    // remaining 7 are advanced separately below.
    const auto values = track(mover, clock, 10, settling / 10 * 10);
    EXPECT_TRUE(overshoots(values));
    // Guards against a change that jumps straight to its end, which the final check alone would
    // accept.
    EXPECT_NE(values.front(), 100);
    clock.advance(settling % 10);
    EXPECT_EQ(valueOf(mover), 100);
}

TEST(KitAnimation, UnderTheOverrideASpringBecomesAShortEaseInOut) {
    larkspur::test::QuickScene scene(popScene);
    test::StepClock clock;
    QQuickItem& subtree = scene.item("subtree");
    kitOf(subtree).setReduceMotionOverride(true);
    QQuickItem& mover = scene.item("mover");
    const auto values = track(mover, clock, 10, 200);
    EXPECT_FALSE(overshoots(values));
    // 0.15 s: at its end by the 15th step of 10 ms, not much before.
    const auto end = std::find(values.begin(), values.end(), 100.0) - values.begin() + 1;
    // The added 1 turns an index into a step count: a first 100 at index 14 is the 15th step, 150
    // ms. If 100 never appears among the 20 samples, the result is 21 and the upper bound fails.
    EXPECT_GE(end, 14);
    EXPECT_LE(end, 15);
}
TEST(KitAnimation, AnAbsentAnimationMakesTheChangeAtOnce) {
    larkspur::test::QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 100; height: 100
            property real value: 0
            // `count` has no reduced form.
            Behavior on value { KitAnimation { spec: Motion.count; reduce: true } }
        })");
    test::StepClock clock;
    scene.root().setProperty("value", 100);
    // No time passes here, so an animation that had merely started would still be short of 100.
    clock.advance(0);
    EXPECT_EQ(valueOf(scene.root()), 100);
}

// The process's desktop flag, set through a portal on the session bus, which headless.sh
// makes private to the test; put back to "animations on" afterwards.
class DesktopWishesReducedMotion : public testing::Test {
protected:
    void SetUp() override {
        // Elsewhere the fake portal would be served on the desktop's real session bus.
        if (!qEnvironmentVariable("HOME").contains(QLatin1String("/headless.")))
            GTEST_SKIP() << "needs the private session bus of testing/ui/headless.sh";
        larkspur::test::testApplication();
        ASSERT_TRUE(portal_.serve(bus_));
        portal_.announce(bus_, interfaceGroup, enableAnimations, false);
        // The setting arrives through the event loop, so the test body may start only once the
        // shared flag has turned.
        ASSERT_TRUE(processEventsUntil([] { return DesktopMotion::shared().reduceMotion(); }));
    }
    void TearDown() override {
        // TearDown also runs after a skip or a failed SetUp, when there is nothing to put back.
        if (!portal_.served()) return;
        portal_.announce(bus_, interfaceGroup, enableAnimations, true);
        EXPECT_TRUE(processEventsUntil([] { return !DesktopMotion::shared().reduceMotion(); }));
        portal_.withdraw(bus_);
        // Closing by name lets a later fixture open a fresh connection under the same name.
        QDBusConnection::disconnectFromBus(bus_.name());
    }

    QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("session portal"));
    FakePortal portal_{{{{interfaceGroup, enableAnimations}, false}}};
};

TEST_F(DesktopWishesReducedMotion, AnOverrideOfFalseLetsItsSubtreeAnimateItsSpring) {
    larkspur::test::QuickScene scene(popScene);
    test::StepClock clock;
    EXPECT_TRUE(kitOf(scene.item("plain")).reduceMotion());
    QQuickItem& mover = scene.item("mover");
    // Checked before the override is set, to show that the override is what changes the answer.
    EXPECT_TRUE(kitOf(mover).reduceMotion());

    kitOf(scene.item("subtree")).setReduceMotionOverride(false);
    EXPECT_FALSE(kitOf(mover).reduceMotion());
    EXPECT_TRUE(kitOf(scene.item("plain")).reduceMotion());
    EXPECT_TRUE(overshoots(track(mover, clock, 10, 500)));
}

TEST(DesktopMotion, FollowsThePortalsAnimationSetting) {
    larkspur::test::PrivateBus bus;
    QDBusConnection service = bus.connect("portal");
    FakePortal portal({{{interfaceGroup, enableAnimations}, false}});
    ASSERT_TRUE(portal.serve(service));

    DesktopMotion desktop(bus.connect("app"));
    QSignalSpy changed(&desktop, &DesktopMotion::changed);
    EXPECT_TRUE(processEventsUntil([&] { return desktop.reduceMotion(); }));

    // Something that is not a truth value says nothing, so motion is not reduced.
    portal.announce(service, interfaceGroup, enableAnimations, QStringLiteral("no"));
    EXPECT_TRUE(processEventsUntil([&] { return !desktop.reduceMotion(); }));
    portal.announce(service, interfaceGroup, enableAnimations, false);
    portal.announce(service, interfaceGroup, enableAnimations, true);
    // The four changes are reduced at the first read, not reduced after "no", reduced after false
    // and not reduced after true. The last two are announced without a wait between them, so the
    // count shows that neither was lost.
    EXPECT_TRUE(processEventsUntil([&] { return changed.count() == 4; }));
    EXPECT_FALSE(desktop.reduceMotion());
}

TEST(DesktopMotion, WithoutAPortalMotionIsNotReduced) {
    larkspur::test::PrivateBus bus;
    QDBusConnection app = bus.connect("app");
    DesktopMotion desktop(app);
    QSignalSpy changed(&desktop, &DesktopMotion::changed);
    // Waits on the connection that `desktop` uses; checking straight after construction could pass
    // before any reply had come.
    larkspur::test::letEarlierCallsAnswer(app);
    EXPECT_FALSE(desktop.reduceMotion());
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace larkspur::ui
