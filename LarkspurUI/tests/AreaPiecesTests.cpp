/*
 * Builds small QML scenes in memory and checks how the area sidebar and the suggestion card behave
 * in them. Two scene builders paste QML text into a fixed host item, whose properties count calls
 * and collect reported frames, so a test reads results back from the scene's root. Animated values
 * are read through a step clock: a test changes something, calls settle, advances the time by a
 * chosen amount and then looks at the item. Parts are found by object name, so the names used here
 * must match those in the QML components. Tests that send keys, or click a card, make the window
 * active first.
 */
#include "LarkspurUI/Bump.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// The assertion returns from this helper alone; the calling test records the failure and still
// runs on.
void activate(QuickScene& scene) {
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
}

// The sidebar's tiles, top to bottom.
std::vector<QQuickItem*> tilesOf(QuickScene& scene) {
    std::vector<QQuickItem*> tiles;
    // The list holds plain objects, and an entry that is no QQuickItem would come out of the cast
    // as null.
    for (const QVariant& tile : scene.item("sidebar").property("order").toList())
        tiles.push_back(qobject_cast<QQuickItem*>(tile.value<QObject*>()));
    return tiles;
}

// Throws when the part is missing, so a renamed object name ends the test with a readable message
// and callers can use the reference unchecked.
QQuickItem& inTile(QQuickItem& tile, const char* name) {
    auto* found = tile.findChild<QQuickItem*>(QString::fromUtf8(name));
    if (found == nullptr) throw std::runtime_error(std::string("no ") + name + " in the tile");
    return *found;
}

double lit(QQuickItem* tile) { return tile->property("lit").toDouble(); }

// A sidebar of `areas` (QML text of the list) in a host that names a coordinate space
// "dock" (5 pt in) and logs `tileFrame` calls in `frames` and `calls`; `extra` goes
// into the sidebar.
QByteArray sidebarScene(const char* areas, const char* extra = "", bool reduce = false) {
    // The three texts go in with one arg call, which fills the numbered places together, so a
    // percent sign inside `areas` or `extra` is not taken for another place.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            id: root
            width: 300; height: 640
            property var frames: ({})
            property int calls: 0
            Kit.reduceMotionOverride: %3
            Item { objectName: "dock"; x: 5; y: 5; width: 290; height: 630; CoordinateSpace.name: "dock" }
            AreaSidebar {
                objectName: "sidebar"
                x: 30; y: 10
                height: 620
                selection: "none"
                areas: %1
                tileFrame: (id, frame) => { root.calls += 1; root.frames[id] = frame }
                %2
            }
        })")
        .arg(QString::fromUtf8(areas), QString::fromUtf8(extra), reduce ? "true" : "false")
        .toUtf8();
}

// A JavaScript expression pasted as the value of `areas`: ids run from a0 to a9, so an id's number
// is also the tile's index in tilesOf.
const char* const tenAreas = R"(Array.from({ length: 10 }, (_, i) => ({ id: "a" + i, title: "Area " + i,
                                                                       symbol: "folder", bumps: 0 })))";

// Digits count from one and ids from zero: Control+3 selects a2 and Control+9 selects a8. The
// click comes first and its value after 100 ms is kept as the measure for the keyboard's spring.
TEST(AreaSidebar, AClickAndControlWithADigitSelectWithTheSameSpringAndAnUnknownSelectionLightsNothing) {
    QuickScene scene(sidebarScene(tenAreas));
    test::StepClock clock;
    activate(scene);
    QQuickItem& sidebar = scene.item("sidebar");
    const std::vector<QQuickItem*> tiles = tilesOf(scene);
    ASSERT_EQ(tiles.size(), 10u);
    EXPECT_EQ(sidebar.width(), 72);
    for (QQuickItem* tile : tiles) {
        EXPECT_EQ(lit(tile), 0);
        EXPECT_EQ(inTile(*tile, "plateFill").opacity(), 0);
        EXPECT_FALSE(larkspur::test::accessible(*tile).state().selected);
    }

    larkspur::test::click(scene.window(), *tiles[1]);
    EXPECT_EQ(sidebar.property("selection").toString(), "a1");
    clock.settle();
    clock.advance(100);
    // Read in mid-flight, strictly between 0 and 1, which shows that the click animates instead of
    // jumping.
    const double clicked = lit(tiles[1]);
    EXPECT_GT(clicked, 0);
    EXPECT_LT(clicked, 1);
    clock.advance(1000);
    EXPECT_EQ(lit(tiles[1]), 1);
    EXPECT_TRUE(larkspur::test::accessible(*tiles[1]).state().selected);

    QTest::keyClick(&scene.window(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(sidebar.property("selection").toString(), "a2");
    clock.settle();
    clock.advance(100);
    // The same 100 ms after a key press must give the very same value as after the click. The tile
    // losing the selection runs the mirror image, so the two values add up to 1.
    EXPECT_DOUBLE_EQ(lit(tiles[2]), clicked);
    EXPECT_NEAR(lit(tiles[1]), 1 - clicked, 1e-9);
    clock.advance(1000);

    QTest::keyClick(&scene.window(), Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(sidebar.property("selection").toString(), "a8");
    // There is a tenth tile, a9, but Control+0 does not stand for it: the selection stays at a8.
    QTest::keyClick(&scene.window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(sidebar.property("selection").toString(), "a8");
    clock.settle();
    clock.advance(1000);

    // The host's own change of the selection is not a tile's choice: no spring.
    sidebar.setProperty("selection", "a9");
    // The clock has not moved since the property was set, so a full 1 here means the light was
    // switched at once.
    EXPECT_EQ(lit(tiles[9]), 1);
    sidebar.setProperty("selection", "nothing like it");
    // An id that no tile has clears the light from the tile that had it, and this too without the
    // clock moving.
    for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(lit(tiles[i]), 0) << "tile " << i;
}

TEST(AreaSidebar, ReportsPlateFramesInTheNamedSpaceOnlyWhenItIsGiven) {
    const char* const areas = R"([{ id: 1, title: "One", symbol: "folder" }, { id: 2, title: "Two", symbol: "folder" }])";
    {
        // Without a dockSpace nothing may be reported, neither at the start nor after the sidebar
        // moves. The block ends this scene and its clock before the second pair is made.
        QuickScene scene(sidebarScene(areas));
        test::StepClock clock;
        clock.settle();
        scene.item("sidebar").setProperty("x", 60);
        clock.settle();
        EXPECT_EQ(scene.root().property("calls").toInt(), 0);
    }
    // The name matches the CoordinateSpace of the host's dock item, so the frames arrive relative
    // to that item and not to the window.
    QuickScene scene(sidebarScene(areas, R"(dockSpace: "dock")"));
    test::StepClock clock;
    clock.settle();
    // The QML side stores frames under the id, which is a string key once read as a map. An id
    // never reported gives an empty rectangle, which fails the comparisons below.
    const auto frameOf = [&](int id) {
        return scene.root().property("frames").toMap().value(QString::number(id)).toRectF();
    };
    // The plate: 4 in from the sidebar to the 64-wide tile, 12 more to the 40-wide plate,
    // 8 down for the sidebar's padding and 4 for the tile's; the dock is 5 in and 5 down.
    EXPECT_EQ(frameOf(1), QRectF(30 + 4 + 12 - 5, 10 + 8 + 4 - 5, 40, 32));
    const QRectF second = frameOf(2);
    EXPECT_EQ(second.x(), frameOf(1).x());
    EXPECT_GT(second.y(), frameOf(1).bottom());

    // Moving the sidebar alone must produce new reports: x goes from 30 + 4 + 12 - 5 = 41 to 60 +
    // 4 + 12 - 5 = 71 for both plates.
    scene.item("sidebar").setProperty("x", 60);
    clock.settle();
    EXPECT_EQ(frameOf(1).x(), 60 + 4 + 12 - 5);
    EXPECT_EQ(frameOf(2).x(), 60 + 4 + 12 - 5);
}

TEST(AreaSidebar, ALongTitleTakesItsCountUnderItAndNoCountShowsNothing) {
    QuickScene scene(sidebarScene(R"([
        { id: 1, title: "Inbox", symbol: "folder", count: 3, countSpoken: "3 photos" },
        { id: 2, title: "Everything put aside", symbol: "folder", count: 12, countSpoken: "12 photos" },
        { id: 3, title: "Empty", symbol: "folder", count: 0, countSpoken: "none" }])"));
    const std::vector<QQuickItem*> tiles = tilesOf(scene);
    ASSERT_EQ(tiles.size(), 3u);

    QQuickItem& shortTitle = inTile(*tiles[0], "title");
    QQuickItem& shortCount = inTile(*tiles[0], "count");
    EXPECT_TRUE(shortCount.isVisible());
    EXPECT_TRUE(inTile(*tiles[0], "titlePart").property("sideBySide").toBool());
    // Side by side means that the count starts at or after the title's right edge while its top is
    // still within the title's height.
    EXPECT_GE(shortCount.x(), shortTitle.x() + shortTitle.width());
    EXPECT_LT(shortCount.y(), shortTitle.height());

    QQuickItem& longTitle = inTile(*tiles[1], "title");
    QQuickItem& longCount = inTile(*tiles[1], "count");
    EXPECT_FALSE(inTile(*tiles[1], "titlePart").property("sideBySide").toBool());
    // The long title wraps to two lines, and its count then starts below both of them.
    EXPECT_EQ(longTitle.property("lineCount").toInt(), 2);
    EXPECT_GE(longCount.y(), longTitle.height());
    EXPECT_EQ(longCount.property("text").toString(), "12");

    // A count of 0 is treated like no count: the number is hidden, and the spoken text "none"
    // given with it is not read out either.
    EXPECT_FALSE(inTile(*tiles[2], "count").isVisible());
    EXPECT_EQ(larkspur::test::accessible(*tiles[2]).text(QAccessible::Description), "");
    EXPECT_EQ(larkspur::test::accessible(*tiles[0]).text(QAccessible::Name), "Inbox");
    EXPECT_EQ(larkspur::test::accessible(*tiles[0]).text(QAccessible::Description), "3 photos");
    // The taller tile pushes the next one down.
    EXPECT_GE(tiles[2]->y(), tiles[1]->y() + tiles[1]->height() + 4);
}

TEST(AreaSidebar, BusyTilesFillTheirTrackAndAreReadOutAndChangesAnimateInPlace) {
    QuickScene scene(sidebarScene(R"([{ id: 1, title: "Copying", symbol: "folder", busy: 0.42 }])"));
    test::StepClock clock;
    clock.settle();
    QQuickItem* tile = tilesOf(scene).at(0);
    // The track is 24 wide: 0.42 * 24 = 10.08, and further down 0.9 * 24 = 21.6.
    EXPECT_DOUBLE_EQ(inTile(*tile, "fill").width(), 10.08);
    EXPECT_TRUE(inTile(*tile, "indicator").isVisible());
    EXPECT_EQ(larkspur::test::accessible(*tile).text(QAccessible::Description), "42% done");

    // The same tile takes the new state and springs to it.
    scene.item("sidebar").setProperty(
        "areas", QVariant::fromValue(QVariantList{QVariantMap{{"id", 1}, {"title", "Copying"}, {"symbol", "folder"}, {"busy", 0.9}}}));
    // Compares the item pointers: new data under the same id must keep the item, or the fill would
    // have no old width to spring from.
    EXPECT_EQ(tilesOf(scene).at(0), tile);
    clock.settle();
    clock.advance(100);
    const double moving = inTile(*tile, "fill").width();
    // After 100 ms the width lies between the old and the new one, so it is neither stuck nor
    // already there.
    EXPECT_GT(moving, 10.08);
    EXPECT_LT(moving, 21.6);
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(inTile(*tile, "fill").width(), 21.6);

    // Leaving out `busy` altogether ends the busy state. The indicator is checked after a full
    // second, when a fade would have had time to finish.
    scene.item("sidebar").setProperty(
        "areas", QVariant::fromValue(QVariantList{QVariantMap{{"id", 1}, {"title", "Copying"}, {"symbol", "folder"}}}));
    clock.settle();
    clock.advance(1000);
    EXPECT_FALSE(inTile(*tile, "indicator").isVisible());
    EXPECT_EQ(larkspur::test::accessible(*tile).text(QAccessible::Description), "");
}

TEST(AreaSidebar, UnderReducedMotionThePlateNeverPulsesAndTheDashesStandStill) {
    // Both settings run through the same steps, so the full motion pass proves that there is a
    // pulse and a dash movement for the reduced pass to suppress.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "full motion");
        QuickScene scene(sidebarScene(R"([{ id: 1, title: "Checking", symbol: "folder", busy: "unknown", bumps: 0 }])", "",
                                      reduce));
        test::StepClock clock;
        clock.settle();
        QQuickItem* tile = tilesOf(scene).at(0);
        // Passing false asks for the attached object without creating one, so null would mean that
        // the plate has no Bump of its own.
        QObject* bump = qmlAttachedPropertiesObject<Bump>(&inTile(*tile, "plate"), false);
        ASSERT_NE(bump, nullptr);
        EXPECT_EQ(larkspur::test::accessible(*tile).text(QAccessible::Description), "In progress");
        EXPECT_FALSE(inTile(*tile, "fill").isVisible());

        scene.item("sidebar").setProperty(
            "areas", QVariant::fromValue(QVariantList{QVariantMap{
                         {"id", 1}, {"title", "Checking"}, {"symbol", "folder"}, {"busy", "unknown"}, {"bumps", 1}}}));
        clock.settle();
        // The pulse rises and falls again, so a single reading could miss it. Sampling every 10 ms
        // for 400 ms and keeping the largest value catches the top, near 1.12; a resting plate
        // stays at 1.
        double peak = 1;
        double dashesMoved = 0;
        for (int ms = 0; ms < 400; ms += 10) {
            clock.advance(10);
            peak = std::max(peak, bump->property("value").toDouble());
            dashesMoved = std::max(dashesMoved, std::abs(inTile(*tile, "dashes").property("phase").toDouble()));
        }
        if (reduce) {
            EXPECT_EQ(peak, 1);
            EXPECT_EQ(dashesMoved, 0);
        } else {
            EXPECT_NEAR(peak, 1.12, 0.01);
            EXPECT_GT(dashesMoved, 0);
        }
    }
}

// A 440-wide suggestion card with `fields`; the root counts `opens` and `toggles`.
QByteArray cardScene(const char* fields) {
    // The given fields come last in the card, after the fixed title, reason, symbol and open
    // handler. A handler inside them can reach the counters through `root`.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            id: root
            width: 460; height: 220
            property int opens: 0
            property int toggles: 0
            SuggestionCard {
                objectName: "card"
                x: 10; y: 10; width: 440
                title: "Old exports"
                reason: "Not opened for a year"
                symbol: "folder"
                open: () => { root.opens += 1 }
                %1
            }
        })")
        .arg(QString::fromUtf8(fields))
        .toUtf8();
}

// A size of 0 is a known size and is read as "0 KB", while a missing size leaves the part out.
// 1200000 is read as 1.2 MB, so units are decimal. A tick without a label of its own is named by
// the card's title.
TEST(SuggestionCard, ReadsItsTitleSizeAndReasonAndItsTickBoxByItsLabelOrTheTitle) {
    const struct {
        const char* fields;
        const char* label;
        const char* tickLabel;  // none: no tick box, the symbol shows
    } cases[] = {
        {"", "Old exports. Not opened for a year", nullptr},
        {"size: 0", "Old exports, 0 KB. Not opened for a year", nullptr},
        {"size: 1200000; tick: ({ state: LookPieces.On, enabled: true, toggle: () => { root.toggles += 1 } })",
         "Old exports, 1.2 MB. Not opened for a year", "Old exports"},
        {R"(tick: ({ state: LookPieces.Off, enabled: true, label: "Tick the exports", toggle: () => { root.toggles += 1 } }))",
         "Old exports. Not opened for a year", "Tick the exports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        QuickScene scene(cardScene(c.fields));
        QQuickItem& card = scene.item("card");
        EXPECT_EQ(larkspur::test::accessible(card).text(QAccessible::Name), QString::fromUtf8(c.label));
        QQuickItem& box = scene.item("tickBox");
        EXPECT_EQ(box.isVisible(), c.tickLabel != nullptr);
        EXPECT_EQ(scene.item("symbol").isVisible(), c.tickLabel == nullptr);
        // Without a tick there is nothing to click, so the case ends here.
        if (c.tickLabel == nullptr) continue;
        EXPECT_EQ(larkspur::test::accessible(box).text(QAccessible::Name), QString::fromUtf8(c.tickLabel));
        activate(scene);
        larkspur::test::click(scene.window(), box);
        EXPECT_EQ(scene.root().property("toggles").toInt(), 1);
    }
}

// An empty detail counts as none, and a chevron without an openTitle brings no button.
TEST(SuggestionCard, ShowsTheDetailBusyLineAndButtonOnlyWhenGiven) {
    const struct {
        const char* fields;
        bool detail;
        bool busy;
        bool button;
        bool chevron;
    } cases[] = {
        {R"(detail: ""; chevron: true)", false, false, false, false},
        {R"(detail: "~/Pictures/Exports"; busy: "Looking")", true, true, false, false},
        {R"(openTitle: "Show")", false, false, true, false},
        {R"(openTitle: "Show"; chevron: true)", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        QuickScene scene(cardScene(c.fields));
        EXPECT_EQ(scene.item("detail").isVisible(), c.detail);
        EXPECT_EQ(scene.item("busyLine").isVisible(), c.busy);
        // Checked in all four cases: the pulse keeps its width even when the busy line is hidden.
        EXPECT_EQ(scene.item("pulse").width(), 6);
        QQuickItem& button = scene.item("open");
        EXPECT_EQ(button.isVisible(), c.button);
        // The chevron's own visibility is compared only when there is a button for it to sit in.
        if (!c.button) continue;
        EXPECT_EQ(scene.item("chevron").isVisible(), c.chevron);
        EXPECT_EQ(larkspur::test::accessible(button).text(QAccessible::Name), "Show, Old exports");
        // The button sits on the right, the texts keep to its left.
        EXPECT_LE(scene.item("reason").mapToScene(QPointF(scene.item("reason").width(), 0)).x(),
                  button.mapToScene(QPointF(0, 0)).x());
        activate(scene);
        larkspur::test::click(scene.window(), button);
        EXPECT_EQ(scene.root().property("opens").toInt(), 1);
    }
}

}  // namespace
}  // namespace larkspur::ui
