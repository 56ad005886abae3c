/*
 * Checks the animated drawing pieces against a clock that the tests step by hand, so the expected
 * numbers can be worked out from elapsed milliseconds. A test changes a property in the QML scene,
 * settles or advances the clock to let the animation pick it up, and then reads the drawn state.
 * The pieces are a flowing dashed stroke, a breathing shape, a pulse on change, flights between
 * two rectangles and an item that grows out of another's frame. Several of them are also checked
 * under reduced motion.
 */
#include "LarkspurUI/Bump.h"
#include "LarkspurUI/KitEasing.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"

#include <QJSValue>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

const QByteArray streamScene = R"(
    import QtQuick
    import QtQuick.Shapes
    import Larkspur.UI
    Item {
        width: 80; height: 60
        FlowStream {
            id: stream
            objectName: "stream"
            anchors.fill: parent
            running: true
            size: 8
            gap: 14
            startX: 0; startY: 30
            PathQuad { x: stream.width; y: 30; controlX: stream.width / 2; controlY: 0 }
        }
    })";

class FlowStreamTest : public testing::Test {
protected:
    // The phase is in points, while the line's dashOffset counts in line widths as Qt's dash
    // offsets do, hence the product with resolvedWidth in drawnOffset.
    double phase() { return stream.property("phase").toDouble(); }
    // The offset the stroke is drawn with, in points.
    double drawnOffset() { return line->property("dashOffset").toDouble() * stream.property("resolvedWidth").toDouble(); }
    bool attached() { return scene.item("host").property("attached").toBool(); }

    QuickScene scene{streamScene};
    test::StepClock clock;
    QQuickItem& stream = scene.item("stream");
    QObject* line = scene.root().findChild<QObject*>(QStringLiteral("line"));
};

TEST_F(FlowStreamTest, FlowsAtTwentyPointsASecondAndStopsAndRestartsAtPhaseZero) {
    ASSERT_NE(line, nullptr);
    clock.settle();
    ASSERT_TRUE(attached());
    EXPECT_EQ(stream.property("resolvedWidth").toDouble(), 8);  // as wide as a dash
    // Held at whole frames of 1/30 s: 15 of the loop's 33 (1.1 s) at 0.5 s.
    clock.advance(500);
    // 15 of 33 frames over a period of 22 points is 22 * 15 / 33 = 10.
    EXPECT_NEAR(phase(), -10, 1e-6);
    EXPECT_NEAR(drawnOffset(), -10, 1e-6);
    // 520 ms is 15.6 frames, so the drawing still holds frame 15.
    clock.advance(20);
    EXPECT_NEAR(drawnOffset(), -10, 1e-6);

    stream.setProperty("running", false);
    clock.settle();
    EXPECT_FALSE(attached());
    EXPECT_EQ(drawnOffset(), 0);

    stream.setProperty("running", true);
    clock.settle();
    EXPECT_TRUE(attached());
    EXPECT_NEAR(drawnOffset(), 0, 1e-9);
    clock.advance(300);
    // 300 ms is frame 9, and 22 * 9 / 33 = 6. Carrying on from the phase before the stop would
    // give -16.
    EXPECT_NEAR(drawnOffset(), -6, 1e-6);
}

TEST_F(FlowStreamTest, ChangesTheDrawingAtMostThirtyTimesASecond) {
    clock.settle();
    QSignalSpy changes(line, SIGNAL(dashOffsetChanged()));
    // Steps of 2 ms are far finer than a frame of 33.3 ms, so a stroke that followed each step
    // would change some 500 times.
    for (int ms = 0; ms < 1000; ms += 2) clock.advance(2);
    EXPECT_LE(changes.count(), 30);
    // Frame 30 falls right on 1000 ms, so rounding may leave it out and 29 changes are enough.
    EXPECT_GE(changes.count(), 29);  // and it does move on every frame
}

TEST_F(FlowStreamTest, ANewSizeLeavesARunningStreamFlowing) {
    clock.settle();
    clock.advance(500);
    // The change comes at 500 ms and the reading at 800 ms: a restart would show -6 there, not
    // -16. drawnOffset multiplies by resolvedWidth, so it stays right only if dashOffset is
    // rescaled along with any new width.
    stream.setProperty("size", 6);
    stream.setProperty("lineWidth", 3);
    clock.settle();
    clock.advance(300);
    // Still the loop it started with: frame 24 of 33 over a period of 22.
    EXPECT_NEAR(phase(), -16, 1e-6);
    EXPECT_NEAR(drawnOffset(), -16, 1e-6);
}

TEST_F(FlowStreamTest, StandsStillWithoutAPeriod) {
    stream.setProperty("size", 0);
    stream.setProperty("gap", 0);
    clock.settle();
    EXPECT_FALSE(attached());
    EXPECT_EQ(phase(), 0);

    // Given a period again it flows, at its speed: a period of 4 in 0.2 s.
    stream.setProperty("size", 4);
    clock.settle();
    EXPECT_TRUE(attached());
    clock.advance(100);
    // The loop of 0.2 s has 6 frames; 100 ms is frame 3, and 4 * 3 / 6 = 2.
    EXPECT_NEAR(phase(), -2, 1e-6);
}

const QByteArray breathScene = R"(
    import QtQuick
    import QtQuick.Shapes
    import Larkspur.UI
    Item {
        width: 120; height: 80
        BreathingShape {
            objectName: "breath"
            anchors.fill: parent
            play: 3
            stopsAfter: 10
            startX: 10; startY: 70
            PathLine { x: 110; y: 70 }
            PathLine { x: 60; y: 10 }
        }
        Item {
            Kit.reduceMotionOverride: true
            BreathingShape { objectName: "still"; width: 40; height: 40; play: 1; stopsAfter: 10
                             PathLine { x: 40; y: 40 } }
        }
    })";

class BreathingShapeTest : public testing::Test {
protected:
    double lift(const char* name = "breath") { return scene.item(name).property("lift").toDouble(); }
    bool attached() { return test::findItem(breath, QStringLiteral("host"))->property("attached").toBool(); }

    QuickScene scene{breathScene};
    test::StepClock clock;
    QQuickItem& breath = scene.item("breath");
};

TEST_F(BreathingShapeTest, RisesAndFadesEasedThenComesBack) {
    clock.settle();
    ASSERT_TRUE(attached());
    clock.advance(1500);
    // Halfway up an eased climb: half the rise and half the fade.
    EXPECT_NEAR(lift(), 0.5, 1e-6);
    QQuickItem& shape = *test::findItem(breath, QStringLiteral("shape"));
    // The fade takes away up to 0.3: 1 - 0.3 * 0.5 = 0.85 here and 0.7 at the top. The climb takes
    // 3 s and the way back another 3 s.
    EXPECT_NEAR(shape.opacity(), 0.85, 1e-6);
    clock.advance(1500);
    EXPECT_NEAR(lift(), 1, 1e-6);
    EXPECT_NEAR(shape.opacity(), 0.7, 1e-6);
    clock.advance(3000);
    EXPECT_NEAR(lift(), 0, 1e-6);
    EXPECT_EQ(lift("still"), 0);
}

TEST_F(BreathingShapeTest, StopsAfterItsLimitAndOnlyANewPlayStartsItAgain) {
    clock.settle();
    // Nine seconds stay under the 10 s limit, and the one second added below reaches it. Had the
    // new stopsAfter of 20 applied at once, the shape would still be attached then.
    clock.advance(9000);
    EXPECT_TRUE(attached());
    breath.setProperty("play", 3);  // the same value: no restart, no fresh limit
    breath.setProperty("stopsAfter", 20);  // applies from the next start only
    clock.settle();
    clock.advance(1000);
    EXPECT_FALSE(attached());
    EXPECT_EQ(lift(), 0);

    breath.setProperty("play", 4);
    clock.settle();
    EXPECT_TRUE(attached());
    EXPECT_NEAR(lift(), 0, 1e-9);
    clock.advance(1500);
    EXPECT_NEAR(lift(), 0.5, 1e-6);
    breath.setProperty("play", 4);
    clock.settle();
    EXPECT_NEAR(lift(), 0.5, 1e-6);  // not restarted
    clock.advance(17000);  // 18.5 s into the 20 s limit
    EXPECT_TRUE(attached());
    clock.advance(2000);
    EXPECT_FALSE(attached());
}

TEST(Bump, PulsesToItsScaleAndBackOnEachChangeOfItsTrigger) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 100; height: 60
            property int count: 0
            Rectangle { objectName: "box"; width: 40; height: 40; Bump.trigger: parent.count; Bump.scale: 1.025 }
            Item {
                Kit.reduceMotionOverride: true
                Rectangle { objectName: "still"; width: 40; height: 40; Bump.trigger: parent.parent.count; Bump.scale: 1.025 }
            }
        })");
    test::StepClock clock;
    clock.advance(0);
    clock.advance(0);
    // Passing false looks up the attached object without creating one, so the scene must have set
    // a Bump property on the item.
    const auto value = [&](const char* name) {
        QObject* bump = qmlAttachedPropertiesObject<Bump>(&scene.item(name), false);
        return bump->property("value").toDouble();
    };
    scene.root().setProperty("count", 0);  // unchanged: nothing
    clock.advance(50);
    EXPECT_EQ(value("box"), 1);

    scene.root().setProperty("count", 1);
    clock.advance(0);
    clock.advance(0);
    double peak = 1;
    // Steps of 5 ms sample the pulse closely enough to catch its peak within 0.002, and 350 ms is
    // long enough for it to come back to exactly 1.
    for (int ms = 0; ms < 350; ms += 5) {
        clock.advance(5);
        peak = std::max(peak, value("box"));
        EXPECT_EQ(value("still"), 1);
    }
    EXPECT_NEAR(peak, 1.025, 0.002);
    EXPECT_EQ(value("box"), 1);
    // The pulse draws through the item's transform, about its centre.
    scene.root().setProperty("count", 2);
    // Stops partway through the pulse, once the scale is at least 1.02; the 150 ms cap keeps the
    // loop finite if that is not reached.
    for (int ms = 0; ms < 150 && value("box") < 1.02; ms += 5) clock.advance(5);
    QQuickItem& box = scene.item("box");
    const QPointF corner = box.mapToScene(QPointF(0, 0));
    // The box is 40 wide, so growing about its centre moves the left edge by 20 times the growth:
    // at 1.02 that is -0.4. The item's scale property itself stays 1.
    EXPECT_NEAR(corner.x(), -20 * (value("box") - 1), 1e-3);
    EXPECT_GT(value("box"), 1.02);
    EXPECT_EQ(box.scale(), 1);
}

// `launch` adds one flight between two 40 x 40 rectangles with centres (100, 100) and (500, 20)
// and returns the id of the newest entry, the last in the list.
const QByteArray flightsScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 600; height: 200
        function launch(back) {
            flights.flights = FlowMath.appending(FlowMath.flight(Qt.rect(80, 80, 40, 40), Qt.rect(480, 0, 40, 40), "", back),
                                                 flights.flights, false)
            return flights.flights[flights.flights.length - 1].id
        }
        DockFlights {
            id: flights
            objectName: "flights"
            anchors.fill: parent
            face: Component { Rectangle { property var flight; color: "red" } }
        }
    })";

class DockFlightsTest : public testing::Test {
protected:
    QStringList ids() {
        QStringList list;
        for (const QVariant& flight : overlay.property("flights").toList()) list << flight.toMap().value("id").toString();
        return list;
    }
    QString launch(bool back) {
        QVariant id;
        QMetaObject::invokeMethod(&scene.root(), "launch", Q_RETURN_ARG(QVariant, id), Q_ARG(QVariant, back));
        return id.toString();
    }
    QQuickItem* view(const QString& id) { return test::findItem(overlay, "flight:" + id); }

    QuickScene scene{flightsScene};
    test::StepClock clock;
    QQuickItem& overlay = scene.item("flights");
};

TEST_F(DockFlightsTest, ALandingFlightLeavesAloneAndTheOthersFlyOn) {
    clock.advance(0);
    const QString first = launch(false);
    clock.advance(0);
    clock.advance(0);
    clock.advance(100);
    const QString second = launch(true);
    ASSERT_EQ(ids(), (QStringList{first, second}));
    QQuickItem* secondView = view(second);
    ASSERT_NE(secondView, nullptr);
    EXPECT_GT(secondView->z(), view(first)->z());  // later flights on top

    // The forward flight springs with `collapse`, the back one with `settle`, which is
    // longer: the first lands while the second is still in the air.
    const int collapse = millisecondsOf(Animation(MotionSpec::collapse));
    // The count starts at 100 because the first flight has already flown that long. The loop ends
    // as soon as one flight is gone, with 40 ms of slack past the length of `collapse`.
    for (int ms = 100; ms < collapse + 40 && ids().size() == 2; ms += 10) clock.advance(10);
    EXPECT_EQ(ids(), QStringList{second});
    // A removed flight's item is deleted later through an event. The test runs no event loop here,
    // so it delivers that event itself; otherwise view(first) could still find the old item.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view(first), nullptr);
    // The same face, not restarted: well on its way.
    EXPECT_EQ(view(second), secondView);
    EXPECT_GT(secondView->property("t").toDouble(), 0.5);

    for (int ms = 0; ms < 2000 && !ids().isEmpty(); ms += 10) clock.advance(10);
    EXPECT_TRUE(ids().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view(second), nullptr);
}

TEST_F(DockFlightsTest, AFrozenFlightShowsItsPlaceAndNeverLands) {
    overlay.setProperty("frozen", 0.5);
    clock.advance(0);
    const QString id = launch(false);
    clock.advance(0);
    for (int ms = 0; ms < 2000; ms += 50) clock.advance(50);
    ASSERT_EQ(ids(), QStringList{id});
    QQuickItem* flight = view(id);
    ASSERT_NE(flight, nullptr);
    // Halfway from (100, 100) to (500, 20), at 0.65 of its size.
    const QPointF centre = flight->mapToScene(QPointF(20, 20));
    // The item's own centre (20, 20) is unmoved by scaling: (100 + 500) / 2 = 300 and (100 + 20) /
    // 2 = 60.
    EXPECT_NEAR(centre.x(), 300, 1e-6);
    EXPECT_NEAR(centre.y(), 60, 1e-6);
    EXPECT_NEAR(flight->scale(), 0.65, 1e-9);
    EXPECT_EQ(flight->opacity(), 1);
}

TEST(Grows, AnArrivingItemGrowsFromTheFrameOfTheSourceThatLeft) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 400; height: 300
            property bool open: false
            property bool reduce: false
            Kit.reduceMotionOverride: reduce
            Rectangle { objectName: "thumb"; x: 20; y: 20; width: 40; height: 40; visible: !parent.open
                        Grows.key: "photo"; Grows.space: "test"; Grows.isSource: true }
            Rectangle { objectName: "large"; x: 100; y: 60; width: 200; height: 200; visible: parent.open
                        Grows.key: "photo"; Grows.space: "test"; Grows.animation: Motion.standard }
        })");
    test::StepClock clock;
    clock.advance(0);
    clock.advance(0);
    QQuickItem& large = scene.item("large");
    // The frame it is drawn at, to the transform's float precision.
    const auto frame = [&] {
        const QRectF drawn = large.mapRectToScene(QRectF(0, 0, 200, 200));
        return QRectF(std::round(drawn.x() * 1000) / 1000, std::round(drawn.y() * 1000) / 1000,
                      std::round(drawn.width() * 1000) / 1000, std::round(drawn.height() * 1000) / 1000);
    };

    scene.root().setProperty("open", true);
    // No time passes in these two steps, so the first drawn frame must be the source's own.
    clock.advance(0);
    clock.advance(0);
    EXPECT_EQ(frame(), QRectF(20, 20, 40, 40));
    for (int ms = 0; ms < 400; ms += 20) clock.advance(20);
    EXPECT_EQ(frame(), QRectF(100, 60, 200, 200));
    // The growth is drawn by a transform, so the laid-out position is untouched.
    EXPECT_EQ(large.position(), QPointF(100, 60));

    // Under reduced motion it simply appears.
    scene.root().setProperty("open", false);
    scene.root().setProperty("reduce", true);
    clock.advance(0);
    scene.root().setProperty("open", true);
    clock.advance(0);
    clock.advance(0);
    EXPECT_EQ(frame(), QRectF(100, 60, 200, 200));
}

}  // namespace
}  // namespace larkspur::ui
