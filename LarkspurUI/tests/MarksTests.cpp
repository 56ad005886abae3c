/*
 * Plays the kit's small animated marks on a stepped clock and checks their timing, their behaviour
 * under reduced motion and, on gallery pages, their pixels. Most tests wrap one item with sceneOf,
 * make the scene before the clock, settle so that queued calls run and animations start, then
 * advance to a chosen moment and read properties of inner items found by object name. The last
 * test uses no clock: it grabs gallery pages that show fixed moments and compares colours at
 * chosen points.
 */
#include "LarkspurUI/AppearanceTokens.h"
#include "LarkspurUI/StateFaceValue.h"
#include "LarkspurUI/core/Tokens.h"
#include "LarkspurUI/gallery/Gallery.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// A property that does not exist also reads as 0, so a mistyped name does not fail by itself.
double real(const QObject& object, const char* property) { return object.property(property).toDouble(); }

// A scene of one kit item inside an item that asks for reduced motion while the root's
// `reduce` is true; the root's `dark` switches the appearance.
QByteArray sceneOf(const char* item, bool reduce = false, int width = 120, int height = 80) {
    // Chained arg calls fill the lowest numbered marker left, so the order below must match %1 to
    // %4. The item's text goes in last, so that no later call can replace a marker inside it. The
    // override is bound to the root's `reduce`, which lets a test switch reduced motion while the
    // scene runs.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            id: root
            property bool dark: false
            property bool reduce: %3
            width: %1; height: %2
            Kit.appearance: dark ? Kit.Dark : Kit.Light
            Item {
                anchors.fill: parent
                Kit.reduceMotionOverride: root.reduce
                %4
            }
        })")
        .arg(width)
        .arg(height)
        .arg(reduce ? "true" : "false")
        .arg(QString::fromUtf8(item))
        .toUtf8();
}

// Lets queued calls (Qt.callLater) run and newly started animations register.
TEST(CheckDraw, TheDiscSpringsPastFullSizeWhileTheStrokeEasesOutAndAnAppearanceChangeOnlyRecolours) {
    QuickScene scene(sceneOf(R"(CheckDraw { objectName: "check"; size: 48 })"));
    test::StepClock clock;
    QQuickItem& frame = scene.item("frame");
    EXPECT_FALSE(frame.isVisible());  // nothing until it plays, one turn of the loop later
    clock.settle();
    ASSERT_TRUE(frame.isVisible());

    clock.advance(175);
    EXPECT_GT(real(frame, "progress"), 0.5);  // ease-out: past halfway at half time
    EXPECT_LT(real(frame, "progress"), 1);
    double largest = real(frame, "grow");
    // The overshoot is passing and the disc ends at exactly 1, so 800 ms are sampled in steps of
    // 20 and the largest size is kept.
    for (int step = 0; step < 40; ++step) {
        clock.advance(20);
        largest = std::max(largest, real(frame, "grow"));
    }
    EXPECT_GT(largest, 1.01);
    EXPECT_TRUE(scene.item("check").property("isSettled").toBool());

    // Inside the disc, clear of the check.
    const QPointF inside = frame.mapToScene(QPointF(24, 6));
    const QColor light = test::probe(test::grab(scene.window()), inside);
    scene.root().setProperty("dark", true);
    clock.settle();
    // A replay would still be under way after 100 ms, since the stroke is unfinished at 175 ms
    // above. Settled and at full size therefore means that only the colours changed.
    clock.advance(100);
    EXPECT_FALSE(test::sameColour(test::probe(test::grab(scene.window()), inside), light, 4));
    EXPECT_TRUE(scene.item("check").property("isSettled").toBool());
    EXPECT_DOUBLE_EQ(real(frame, "grow"), 1);
}

TEST(CheckDraw, UnderReducedMotionDiscAndCheckFadeInTogetherWithoutGrowing) {
    QuickScene scene(sceneOf(R"(CheckDraw { objectName: "check"; size: 48 })", true));
    test::StepClock clock;
    QQuickItem& frame = scene.item("frame");
    clock.settle();
    // Half of the 150 ms fade. Size and stroke already stand at their end values, so opacity is
    // the one thing that moves.
    clock.advance(75);
    EXPECT_GT(real(frame, "discOpacity"), 0);
    EXPECT_LT(real(frame, "discOpacity"), 1);
    EXPECT_EQ(real(frame, "grow"), 1);
    EXPECT_EQ(real(frame, "progress"), 1);
    clock.advance(75);
    EXPECT_EQ(real(frame, "discOpacity"), 1);
    EXPECT_TRUE(scene.item("check").property("isSettled").toBool());
}

TEST(Shimmer, SweepsOncePerChangeOfItsTriggerAndNeverForMissedChanges) {
    // `created` is the trigger's value when the item is made, which must not sweep. In the first
    // case the steps 1, 2, 2, 3 after a start at 1 hold two real changes, so two sweeps. In the
    // last, the change to 6 is missed under reduced motion and is not made up for later: setting 6
    // again changes nothing, and 7 gives the one sweep.
    const struct {
        const char* name;
        bool reduce;
        int created;
        std::vector<std::pair<const char*, QVariant>> steps;  // "trigger" or "reduce", and the value
        int sweeps;
    } cases[] = {
        {"1, 1, 2, 2, 3", false, 1, {{"trigger", 1}, {"trigger", 2}, {"trigger", 2}, {"trigger", 3}}, 2},
        {"created with 5", false, 5, {}, 0},
        {"5 again", false, 5, {{"trigger", 5}}, 0},
        {"changes under reduced motion", true, 5, {{"trigger", 6}, {"reduce", false}}, 0},
        {"a change after reduced motion", true, 5, {{"trigger", 6}, {"reduce", false}, {"trigger", 6}, {"trigger", 7}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuickScene scene(sceneOf(QStringLiteral(R"(Shimmer { objectName: "shimmer"; anchors.fill: parent; trigger: %1 })")
                                     .arg(c.created)
                                     .toUtf8()
                                     .constData(),
                                 c.reduce));
        test::StepClock clock;
        QQuickItem& shimmer = scene.item("shimmer");
        // Connected before the first settle, so that a sweep queued by the item's creation would
        // be counted too. The signal is named as text because the animation is found as a plain
        // QObject.
        QSignalSpy sweeps(shimmer.findChild<QObject*>(QStringLiteral("sweep")), SIGNAL(started()));
        clock.settle();
        // `reduce` belongs to the root and `trigger` to the shimmer. Settling after each step lets
        // one change act before the next, so that two changes cannot merge into one.
        for (const auto& [what, value] : c.steps) {
            (QByteArray(what) == "reduce" ? static_cast<QObject&>(scene.root()) : shimmer).setProperty(what, value);
            clock.settle();
        }
        EXPECT_EQ(sweeps.count(), c.sweeps);
    }
}

TEST(Shimmer, TheBandCrossesTheItemAndRestsBeyondItsRightEdge) {
    QuickScene scene(sceneOf(R"(Shimmer { objectName: "shimmer"; anchors.fill: parent; trigger: 1 })", false, 200));
    test::StepClock clock;
    QQuickItem& band = scene.item("band");
    // The trigger's first value starts no sweep, so the band already rests out of sight to the
    // right.
    EXPECT_GE(band.x(), 200);
    scene.item("shimmer").setProperty("trigger", 2);
    clock.settle();
    // A sweep takes 450 ms. With a band 60 wide, its left edge goes from -60 to 200 and is at 70
    // at half time, which puts the band's middle at 100, the middle of the item.
    EXPECT_NEAR(band.x(), -60, 1);
    clock.advance(225);
    EXPECT_NEAR(band.x() + band.width() / 2, 100, 1);  // ease-in-out: the middle at half time
    clock.advance(225);
    EXPECT_GE(band.x(), 200);
}

const char* const workingSymbol = R"(
    StateSymbol { objectName: "symbol"; face: StateFaces.working; size: 16; turnsFor: 20 })";

// The working face's ring, while it shows.
QQuickItem* ring(QuickScene& scene) { return test::findItem(scene.root(), QStringLiteral("working")); }
// False both when the symbol shows another face, so that there is no ring to find, and when the
// ring is there but its animation is detached.
bool turning(QuickScene& scene) {
    QQuickItem* working = ring(scene);
    return working && test::findItem(*working, QStringLiteral("host"))->property("attached").toBool();
}

TEST(StateSymbol, TheWorkingRingStopsTurningItsTimeAfterItFirstTurnedHiddenTimeIncluded) {
    QuickScene scene(sceneOf(workingSymbol));
    test::StepClock clock;
    clock.settle();
    ASSERT_TRUE(turning(scene));
    clock.advance(600);
    EXPECT_NEAR(test::findItem(*ring(scene), QStringLiteral("dashes"))->rotation(), 90, 1e-6);  // clockwise

    clock.advance(5400);
    scene.window().hide();
    clock.settle();
    EXPECT_FALSE(turning(scene));
    clock.advance(8000);
    scene.window().show();
    clock.settle();
    EXPECT_TRUE(turning(scene));
    // The limit of 20 s runs on while the window is hidden: 600 + 5400 + 8000 + 5990 = 19990 ms,
    // just short of it. The 20 ms that follow cross it, and the ring then stands at its unturned
    // angle.
    clock.advance(5990);
    EXPECT_TRUE(turning(scene));
    clock.advance(20);  // 20 s after the first turn
    EXPECT_FALSE(turning(scene));
    EXPECT_EQ(test::findItem(*ring(scene), QStringLiteral("dashes"))->rotation(), 0);

    // Leaving the working face and coming back makes a new ring with a new limit.
    QQuickItem& symbol = scene.item("symbol");
    symbol.setProperty("face", QVariant::fromValue(StateFaceValue(StateFace::waiting())));
    clock.advance(200);  // past the cross-fade
    symbol.setProperty("face", QVariant::fromValue(StateFaceValue(StateFace::working())));
    clock.settle();
    EXPECT_TRUE(turning(scene));
    // Only 10 ms short of a full new limit. Had the old one been kept, the ring would not turn at
    // all by now.
    clock.advance(19990);
    EXPECT_TRUE(turning(scene));
}

TEST(StateSymbol, DrawsTheCheckInOnlyWhenItTurnsToDoneOnScreenAndCrossFadesFaces) {
    QuickScene scene(sceneOf(R"(StateSymbol { objectName: "symbol"; face: StateFaces.done; size: 24 })"));
    test::StepClock clock;
    clock.settle();
    QQuickItem& symbol = scene.item("symbol");
    EXPECT_NE(test::findItem(symbol, QStringLiteral("still")), nullptr);  // created as done
    EXPECT_EQ(test::findItem(symbol, QStringLiteral("drawn")), nullptr);

    symbol.setProperty("face", QVariant::fromValue(StateFaceValue(StateFace::working())));
    clock.settle();
    // Half of the 180 ms cross-fade. Both faces exist during it, the old one in `first` and the
    // new one in `second`, and their opacities add up to 1.
    clock.advance(90);
    QQuickItem& first = *test::findItem(symbol, QStringLiteral("first"));
    QQuickItem& second = *test::findItem(symbol, QStringLiteral("second"));
    EXPECT_GT(second.opacity(), 0.5);  // quick eases out: the new face is mostly in at half time
    EXPECT_LT(second.opacity(), 1);
    EXPECT_NEAR(first.opacity() + second.opacity(), 1, 1e-9);
    clock.advance(90);
    EXPECT_EQ(test::findItem(symbol, QStringLiteral("still")), nullptr);  // the old face is gone

    // This time the symbol is on screen when it becomes done, so the check that draws itself is
    // used and not the still one.
    symbol.setProperty("face", QVariant::fromValue(StateFaceValue(StateFace::done())));
    clock.settle();
    EXPECT_NE(test::findItem(symbol, QStringLiteral("drawn")), nullptr);
}

// The number's columns, left to right: what each shows and how far its roll has gone.
struct Column {
    QString now;
    QString was;
    double progress;
    // Where the new character stands relative to its place: positive is below, negative above.
    double nowY;
};

// Copies the values at this moment, so it has to be called again after the clock moves. Children
// of the row that are not columns are skipped, and the order is that of the row's children.
std::vector<Column> columns(QQuickItem& number) {
    std::vector<Column> found;
    QQuickItem* row = number.childItems().at(0);
    for (QQuickItem* column : row->childItems()) {
        if (column->objectName() != QLatin1String("column")) continue;
        QQuickItem* now = test::findItem(*column, QStringLiteral("now"));
        found.push_back({now->property("text").toString(),
                         test::findItem(*column, QStringLiteral("was"))->property("text").toString(),
                         real(*column, "progress"), now->y()});
    }
    return found;
}

TEST(RollingNumber, RollsChangedColumnsUpWhenGrowingDownWhenShrinkingAndAtOnceUnderReducedMotion) {
    const struct {
        bool reduce;
        double to;
    } cases[] = {{false, 130}, {false, 99}, {true, 130}};
    // The direction follows the whole number and not the single digit: from 120 to 99 the tens go
    // from 2 up to 9, yet they must come from above.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.reduce ? "reduced, " : "") << "to " << c.to);
        QuickScene scene(sceneOf(R"(RollingNumber { objectName: "number"; value: 120; text: "120" })", c.reduce));
        test::StepClock clock;
        clock.settle();
        QQuickItem& number = scene.item("number");
        number.setProperty("value", c.to);
        number.setProperty("text", QString::number(c.to));
        if (c.reduce) {
            // The clock is not moved here, so columns that already stand at 1 show that no roll
            // was started.
            QCoreApplication::processEvents();
            std::vector<Column> shown = columns(number);
            ASSERT_EQ(shown.size(), 3u);
            for (const Column& column : shown) EXPECT_EQ(column.progress, 1);
            EXPECT_EQ(shown[1].now, "3");
            continue;
        }
        clock.settle();
        clock.advance(300);
        const std::vector<Column> shown = columns(number);
        ASSERT_EQ(shown.size(), QString::number(c.to).size());
        // Counted from the right, because 99 has one column fewer than 120: the tens are at index
        // 1 for 130 and at index 0 for 99.
        const Column& tens = shown[shown.size() - 2];
        EXPECT_GT(tens.progress, 0.5);  // count eases out
        EXPECT_LT(tens.progress, 1);
        // The new digit comes from below when the value grows, from above when it shrinks.
        EXPECT_EQ(tens.nowY > 0, c.to > 120);
        clock.advance(300);
        for (const Column& column : columns(number)) EXPECT_EQ(column.progress, 1);
    }
}

// Every frame of a count that changes faster than it rolls is readable: each change that
// comes within a roll's time of the one before shows at once, so that no column stands
// between two characters; once the count rests, the next change rolls again.
TEST(RollingNumber, ACountChangingFasterThanItRollsShowsEveryValueWhole) {
    QuickScene scene(sceneOf(R"(RollingNumber { objectName: "number"; value: 3900; text: "3900" })", false));
    test::StepClock clock;
    clock.settle();
    QQuickItem& number = scene.item("number");
    // Number and text are both set before the loop runs, so that they act as one step of the
    // count.
    const auto show = [&](int value) {
        number.setProperty("value", value);
        number.setProperty("text", QString::number(value));
        clock.settle();
    };
    show(3905);  // the first change after a rest rolls
    // Twelve values, with a change in every column between 3990 and 4007. The first comes 150 ms
    // after the roll to 3905 began and the others 270 ms apart (three frames of 40 ms, then 150),
    // all sooner than a roll ends.
    for (int value = 3922; value <= 4109; value += 17) {
        clock.advance(150);
        show(value);
        for (int frame = 0; frame < 3; ++frame) {
            QString read;
            for (const Column& column : columns(number)) {
                EXPECT_EQ(column.progress, 1) << "at " << value;
                read += column.now;
            }
            EXPECT_EQ(read, QString::number(value));
            clock.advance(40);
        }
    }
    // With the last three frames this makes 820 ms without a change, longer than a roll. From 4109
    // to 4200 the hundreds go from 1 to 2, which is the column at index 1.
    clock.advance(700);
    show(4200);
    clock.advance(300);
    const std::vector<Column> shown = columns(number);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_LT(shown[1].progress, 1) << "rested: the hundreds roll again";
}

// An item arriving third (index 2 of its list, or `index`) at the top left of the scene.
QByteArray arrivingItem(bool reduce, bool offscreen, int index = 3) {
    // The markers in this text are filled before sceneOf receives it, so they do not mix with the
    // numbers of its own.
    return sceneOf(QStringLiteral(R"(
        Rectangle { objectName: "row"; width: 60; height: 20; color: "red"; Arrive.index: %1; Kit.offscreen: %2 })")
                       .arg(index)
                       .arg(offscreen ? "true" : "false")
                       .toUtf8()
                       .constData(),
                   reduce);
}

// The item's parent fills the scene from its origin, so without a transform both terms are equal.
// What is left is the shift of the entrance, positive while the item is below its place.
double rise(QQuickItem& item) { return item.mapToScene(QPointF(0, 0)).y() - item.y(); }

TEST(Arrive, ComesInOnceAfterItsStaggerRisingIntoPlace) {
    QuickScene scene(arrivingItem(false, false));
    test::StepClock clock;
    QQuickItem& row = scene.item("row");
    // Already transparent before the loop has run, so the row cannot flash up in its place first.
    EXPECT_EQ(row.opacity(), 0);
    clock.settle();
    clock.advance(85);  // index 3 waits 0.09 s
    EXPECT_EQ(row.opacity(), 0);
    EXPECT_DOUBLE_EQ(rise(row), 8);
    // 85 + 165 = 250 ms, less the wait of 90 ms, is 160 of 320 ms. The last step below reaches 410
    // ms, the exact end of the entrance.
    clock.advance(165);  // halfway through the 0.32 s entrance, which starts fast
    EXPECT_GT(row.opacity(), 0.8);
    EXPECT_LT(row.opacity(), 1);
    EXPECT_GT(rise(row), 0);
    EXPECT_LT(rise(row), 8 * 0.2);
    clock.advance(160);
    EXPECT_EQ(row.opacity(), 1);
    EXPECT_EQ(rise(row), 0);

    // Hidden and shown again, it does not come in again.
    row.setVisible(false);
    // A second entrance would start from opacity 0, so a full 1 right after settling shows that
    // none began.
    row.setVisible(true);
    clock.settle();
    EXPECT_EQ(row.opacity(), 1);
}

TEST(Arrive, UnderReducedMotionOnlyFadesAtOnceAndOffscreenIsShownAtOnce) {
    {
        // A block of its own, so that this scene and its clock are gone before the next scene is
        // made.
        QuickScene scene(arrivingItem(true, false, 9));
        test::StepClock clock;
        QQuickItem& row = scene.item("row");
        clock.settle();
        // Index 3 alone waits 90 ms under full motion. Here index 9 is partly faded in at 75 ms
        // and done at 150, so the stagger is dropped along with the rise.
        clock.advance(75);
        EXPECT_GT(row.opacity(), 0);
        EXPECT_LT(row.opacity(), 1);
        EXPECT_EQ(rise(row), 0);
        clock.advance(75);
        EXPECT_EQ(row.opacity(), 1);
    }
    QuickScene scene(arrivingItem(false, true, 9));
    // No clock is stepped: an offscreen item has to be complete without any animation time,
    // whatever its index.
    QCoreApplication::processEvents();
    QQuickItem& row = scene.item("row");
    EXPECT_EQ(row.opacity(), 1);
    EXPECT_EQ(rise(row), 0);
}

TEST(HoverLift, LiftsTheHoveredCardButUnderReducedMotionOnlyWashesIt) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "plain");
        QuickScene scene(sceneOf(R"(HoverLift { objectName: "lift"; x: 20; y: 20; width: 80; height: 40 })", reduce));
        test::StepClock clock;
        QQuickItem& lift = scene.item("lift");
        // Starting from a point outside the card makes the next move a real entry. The card covers
        // 20 to 100 across and 20 to 60 down, so (60, 40) is its middle.
        QTest::mouseMove(&scene.window(), QPoint(5, 5));
        QTest::mouseMove(&scene.window(), QPoint(60, 40));
        clock.settle();
        clock.advance(120);
        EXPECT_TRUE(lift.property("hovering").toBool());
        EXPECT_DOUBLE_EQ(scene.item("wash").opacity(), 0.05);
        EXPECT_DOUBLE_EQ(lift.scale(), reduce ? 1 : 1.02);
        EXPECT_DOUBLE_EQ(scene.item("shadow").opacity(), reduce ? 0 : 1);

        QTest::mouseMove(&scene.window(), QPoint(5, 5));
        clock.settle();
        clock.advance(120);
        EXPECT_EQ(scene.item("wash").opacity(), 0);
        EXPECT_EQ(lift.scale(), 1);
    }
}

// How many separate runs of `ink` lie on the circle of `radius` round the centre of `item`.
int inkRuns(const QImage& image, QQuickItem& item, double radius, const QColor& ink, const QColor& background) {
    // The sum of the channel differences. A pixel counts as ink when it is nearer to the ink than
    // to the background, which also settles the blended pixels at a dash's edge.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    int runs = 0;
    bool previous = false;
    bool first = false;
    // Steps of half a degree. A run is counted where it begins, except at step 0, where the pixel
    // before it is not yet known.
    for (int step = 0; step < 720; ++step) {
        const double angle = step * std::numbers::pi / 360;
        const QPointF at(item.width() / 2 + radius * std::cos(angle), item.height() / 2 + radius * std::sin(angle));
        const QColor colour = test::probe(image, item.mapToScene(at));
        const bool inked = distance(colour, ink) < distance(colour, background);
        if (step == 0) first = inked;
        else if (inked && !previous) ++runs;
        previous = inked;
    }
    // A run that begins exactly at step 0 is added here. If the last step is inked as well, the
    // run crosses the starting point and was counted where it began. A closed ring has no
    // beginning and gives 0, the same as no ink.
    return runs + (first && !previous ? 1 : 0);
}

TEST(MarkPages, ShowWhatTheirProbesExpect) {
    larkspur::test::testApplication();
    auto engine = gallery::makeEngine();
    // The engine is shared by the pages and passed by reference, so it must outlive them; declared
    // first, it is destroyed last.
    const auto page = [&](const char* piece, const char* state, bool dark) {
        return std::make_unique<gallery::GalleryScene>(*engine, gallery::GalleryState{.piece = piece, .state = state, .dark = dark});
    };
    // Throws when the item is missing, since it returns a reference. The message then names the
    // item that the page lacks.
    const auto named = [](gallery::GalleryScene& scene, const QString& name) -> QQuickItem& {
        QQuickItem* item = test::findItem(scene.page(), name);
        if (item == nullptr) throw std::runtime_error("no item " + name.toStdString());
        return *item;
    };
    const auto mint = Accent(AccentPair::mint);

    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Appearance look = dark ? Appearance::dark : Appearance::light;
        const auto scene = page("state-symbols", dark ? "dark" : "light", dark);
        const QImage image = test::grab(scene->window());
        test::save(image, "state-symbols", dark ? "dark" : "light");
        EXPECT_TRUE(test::notBlank(image));
        // Drawn offscreen, the working ring shows its ten dashes (at the small sizes the
        // round caps nearly close the gaps).
        QQuickItem& working = named(*scene, QStringLiteral("symbol:working:24"));
        const QColor inside = test::probe(image, working);
        // Radius 11 is one point inside the edge of the 24 point symbol, which puts the circle on
        // the dashes. Ten runs means that no two dashes have merged.
        EXPECT_EQ(inkRuns(image, working, (24 - 2) / 2.0, toQColor(mint.ink.resolved(look)), inside), 10);
        // The still done disc is the accent's; the waiting ring is hollow.
        QQuickItem& done = named(*scene, QStringLiteral("symbol:done:24"));
        // High in the disc, above the check, where the gradient is still close to its top colour;
        // the tolerance of 24 allows for the rest.
        EXPECT_TRUE(test::sameColour(test::probe(image, done.mapToScene(QPointF(12, 2.5))), toQColor(mint.top.resolved(look)), 24));
        QQuickItem& waiting = named(*scene, QStringLiteral("symbol:waiting:24"));
        // Three points left of the symbol is the page itself. The middle must match it, while one
        // point in from the left edge must meet the ring and differ.
        const QColor beside = test::probe(image, waiting.mapToScene(QPointF(-3, 12)));
        EXPECT_TRUE(test::sameColour(test::probe(image, waiting.mapToScene(QPointF(12, 12))), beside, 6));
        EXPECT_FALSE(test::sameColour(test::probe(image, waiting.mapToScene(QPointF(1, 12))), beside, 12));
    }

    {
        const auto scene = page("check-draw", "frames", false);
        const QImage image = test::grab(scene->window());
        test::save(image, "check-draw", "frames");
        EXPECT_TRUE(test::notBlank(image));
        const QColor onAccent = toQColor(resolve(Ink::onAccent(), Appearance::light));
        const auto at = [&](const char* frame, QPointF point) {
            return test::probe(image, named(*scene, QStringLiteral("frame:") + frame).mapToScene(point));
        };
        // At the start the disc is 60% of its size; settled it fills its square.
        const QPointF nearEdge(32, 32 - 26);
        const QColor top = toQColor(mint.top.resolved(Appearance::light));
        // The point lies 26 above the centre of a 64 point square. At 60% the disc's radius is
        // 19.2, which leaves the point outside; at full size it is 32 and covers it.
        EXPECT_FALSE(test::sameColour(at("0", nearEdge), top, 40));
        EXPECT_TRUE(test::sameColour(at("settled", nearEdge), top, 24));
        // The check's end is drawn only once its stroke is through; its start early on.
        const QPointF end(0.72 * 64, 0.35 * 64);
        const QPointF start(0.29 * 64 + 1, 0.48 * 64 + 1);
        // The two points sit at the ends of the check's path, the start moved one point inwards.
        // At 0.1 s the stroke has passed its start but not its end; by 0.35 s it has reached both.
        EXPECT_FALSE(test::sameColour(at("0", start), onAccent, 40));
        EXPECT_TRUE(test::sameColour(at("0.1", start), onAccent, 24));
        EXPECT_FALSE(test::sameColour(at("0.1", end), onAccent, 40));
        EXPECT_TRUE(test::sameColour(at("0.35", end), onAccent, 24));
        EXPECT_TRUE(test::sameColour(at("settled", end), onAccent, 24));
    }

    {
        const auto scene = page("shimmer", "mid", false);
        const QImage image = test::grab(scene->window());
        test::save(image, "shimmer", "mid");
        const auto middle = [&](const char* panel) {
            return test::probe(image, named(*scene, QStringLiteral("panel:") + panel));
        };
        // Both panels come from the same picture, so the difference is the band's own light: it is
        // over the middle of one panel and has left the other.
        EXPECT_GT(middle("mid").lightness(), middle("settled").lightness() + 20);
    }
}

}  // namespace
}  // namespace larkspur::ui
