/*
 * Tests the parts that tell the user what was done: the undo line with its notes, the notice card
 * and the empty state. Each scene is a piece of QML built from a template, loaded into a window
 * and inspected through object names and properties. Where time matters a step clock moves it by
 * hand, so a six-second note takes no six seconds. Announcements are caught through a hook shared
 * by the whole process, which each test using it puts back when it ends.
 */
#include "LarkspurUI/Announce.h"
#include "LarkspurUI/UndoNote.h"
#include "LarkspurUI/core/Tokens.h"
#include "LarkspurUI/AppearanceTokens.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// Collects every announcement while it lives.
struct Heard {
    QStringList texts;
    // setHook returns the hook it replaces, which the destructor puts back. The lambda holds
    // `this`, so a Heard must stay where it was made. Create it before the scene, or what the
    // scene announces while loading is missed.
    Announce::Hook previous = Announce::setHook([this](const QString& text) { texts << text; });
    ~Heard() { Announce::setHook(std::move(previous)); }
};

// Lets queued calls run and newly started animations register.
// A 400 x 300 host of an undo line over a content item; the root's `note(text)` sets a new
// note whose undo is logged in `undone` (and, for the text "chain", sets the note "next").
QByteArray undoScene(bool commandZ, bool reserves, bool offscreen = false, bool reduce = false) {
    // `seenWhenUndone` records which note the host holds at the moment an undo runs, "none" if it
    // has been cleared by then. The arguments fill %1 to %4 by number, not by their place in the
    // text, so the first goes to `commandZ` although %3 stands above it.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            id: root
            width: 400; height: 300
            Kit.offscreen: %3
            property var undone: []
            property var seenWhenUndone: []
            function note(text) {
                host.note = notes.createObject(root, { text: text, undo: () => {
                    root.undone = root.undone.concat([text])
                    root.seenWhenUndone = root.seenWhenUndone.concat([host.note ? host.note.text : "none"])
                    if (text === "chain") root.note("next")
                } })
                return host.note
            }
            Component { id: notes; UndoNote {} }
            UndoLine {
                id: host
                objectName: "host"
                anchors.fill: parent
                commandZ: %1
                reserves: %2
                Kit.reduceMotionOverride: %4
                Item { objectName: "content"; anchors.fill: parent }
            }
        })")
        .arg(commandZ ? "true" : "false")
        .arg(reserves ? "true" : "false")
        .arg(offscreen ? "true" : "false")
        .arg(reduce ? "true" : "false")
        .toUtf8();
}

// Reads the note the host holds, not what is drawn: a note can be gone here while its line is
// still fading in lines().
QString shownText(QuickScene& scene) {
    QObject* note = scene.item("host").property("note").value<QObject*>();
    return note ? note->property("text").toString() : QStringLiteral("none");
}

void setNote(QuickScene& scene, const char* text) {
    // The parameter of an untyped QML function is a QVariant, so the text has to be passed as one
    // for the call to find it.
    QMetaObject::invokeMethod(&scene.root(), "note", Q_ARG(QVariant, QString::fromUtf8(text)));
}

// The lines on screen (a leaving one included), by text.
QStringList lines(QuickScene& scene) {
    QStringList texts;
    for (QQuickItem* child : scene.item("host").childItems())
        if (child->objectName() == QLatin1String("line") && child->isVisible())
            texts << test::findItem(*child, QStringLiteral("text"))->property("text").toString();
    return texts;
}

TEST(UndoNote, NotesAreEqualByIdOnlyAndEveryNoteGetsAFreshOne) {
    UndoNote first;
    UndoNote second;
    first.setText("Moved");
    second.setText("Moved");
    // The id is there from creation and has nothing to do with the text, which is the same in both
    // notes.
    EXPECT_FALSE(first.id().isEmpty());
    EXPECT_NE(first.id(), second.id());
    EXPECT_FALSE(first.equals(&second));
    EXPECT_TRUE(first.equals(&first));
    EXPECT_FALSE(first.equals(nullptr));
}

TEST(UndoLine, ANoteLeftAloneIsAnnouncedAndGoesSixSecondsLaterWhileOffscreenOnlyTheAnnouncementIsLeftOut) {
    for (const bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "on screen");
        Heard heard;
        QuickScene scene(undoScene(false, false, offscreen));
        test::StepClock clock;
        setNote(scene, "Moved 3 photos");
        clock.settle();
        EXPECT_EQ(lines(scene), QStringList{"Moved 3 photos"});
        EXPECT_EQ(heard.texts, offscreen ? QStringList{} : QStringList{"Moved 3 photos"});
        // At 5900 ms the note still stands, at 6100 the host has dropped it. The line itself may
        // still be fading then, so lines() is checked only after another second.
        clock.advance(5900);
        EXPECT_EQ(shownText(scene), "Moved 3 photos");
        clock.advance(200);
        EXPECT_EQ(shownText(scene), "none");
        clock.advance(1000);  // past the fade
        EXPECT_TRUE(lines(scene).isEmpty());
    }
}

TEST(UndoLine, ANewNoteReplacesTheShownOneAndGoesSixSecondsAfterItCameWhicheverLineIsReportedFirst) {
    // With motion the old line fades out and is reported gone after the new one came;
    // under reduced motion it goes at once, before.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "with motion");
        Heard heard;
        QuickScene scene(undoScene(false, false, false, reduce));
        test::StepClock clock;
        setNote(scene, "first");
        clock.settle();
        // Times from the first note: the second comes at 3000 ms, so its end is due at 9000. The
        // checks below fall at 4000, 6500, 8900 and 9100. At 6500 the first note's end, at 6000,
        // has passed and must not have taken the second with it.
        clock.advance(3000);
        setNote(scene, "second");
        clock.settle();
        clock.advance(1000);  // the first line has faded and gone
        EXPECT_EQ(lines(scene), QStringList{"second"});
        EXPECT_EQ(heard.texts, (QStringList{"first", "second"}));
        clock.advance(2500);  // the first note's 6 s are past: a timer for it changes nothing
        EXPECT_EQ(shownText(scene), "second");
        clock.advance(2400);
        EXPECT_EQ(shownText(scene), "second");
        clock.advance(200);  // 6 s after the second came
        EXPECT_EQ(shownText(scene), "none");
    }
}

TEST(UndoLine, UndoClearsTheNoteBeforeItRunsSoThatItsUndoMaySetANewOneWhichShows) {
    Heard heard;
    QuickScene scene(undoScene(true, true));
    test::StepClock clock;
    // Key presses need an active window to reach the shortcut.
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));

    // By the pill.
    setNote(scene, "chain");
    clock.settle();
    // Gives the line time to come in before the pill's position is read for the click.
    clock.advance(500);
    QQuickItem& pill = scene.item("undo");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, pill.mapToScene(QPointF(pill.width() / 2, pill.height() / 2)).toPoint());
    EXPECT_EQ(scene.root().property("undone").toStringList(), QStringList{"chain"});
    // The host was already empty when the undo ran. Were it cleared afterwards, the "next" that
    // this undo sets would be wiped at once.
    EXPECT_EQ(scene.root().property("seenWhenUndone").toStringList(), QStringList{"none"});
    EXPECT_EQ(shownText(scene), "next");
    clock.settle();
    clock.advance(1000);
    EXPECT_EQ(lines(scene), QStringList{"next"});
    EXPECT_EQ(heard.texts, (QStringList{"chain", "next"}));

    // By Control+Z, while a line shows; with no line it does nothing.
    QTest::keyClick(&scene.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(scene.root().property("undone").toStringList(), (QStringList{"chain", "next"}));
    EXPECT_EQ(shownText(scene), "none");
    clock.settle();
    // Lets the line leave, so the next Control+Z finds nothing to undo and the count stays at 2.
    clock.advance(1000);
    QTest::keyClick(&scene.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(scene.root().property("undone").toStringList().size(), 2);
}

TEST(UndoLine, WithoutCommandZControlZDoesNothing) {
    QuickScene scene(undoScene(false, false));
    test::StepClock clock;
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    // A note is showing, so only the missing shortcut can be why the keys do nothing.
    setNote(scene, "kept");
    clock.settle();
    QTest::keyClick(&scene.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(scene.root().property("undone").toStringList().isEmpty());
    EXPECT_EQ(shownText(scene), "kept");
}

TEST(UndoLine, AReservingHostKeepsItsSixtyPointFootBandAnOverlayReservesNothing) {
    for (const bool reserves : {true, false}) {
        SCOPED_TRACE(reserves ? "reserves" : "overlay");
        QuickScene scene(undoScene(false, reserves));
        test::StepClock clock;
        QQuickItem& content = scene.item("content");
        // 300 less the band of 60 is 240. The band is there before any note comes, so the content
        // doesn't jump when one does.
        EXPECT_EQ(content.height(), reserves ? 240 : 300);
        setNote(scene, "Moved");
        clock.settle();
        EXPECT_EQ(content.height(), reserves ? 240 : 300);
        QQuickItem& line = *test::findItem(scene.item("host"), QStringLiteral("line"));
        // The host is 400 wide, and 400 - 2 * 16 = 368.
        EXPECT_EQ(line.width(), 368);  // 16 in from each side, under the 420 limit
        EXPECT_EQ(line.x(), 16);
        // The band runs from 240 to 300, so its middle is 270. Over the content the line ends 16
        // above the foot, at 284.
        if (reserves)
            EXPECT_DOUBLE_EQ(line.y() + line.height() / 2, 270);  // the band's middle
        else
            EXPECT_DOUBLE_EQ(line.y() + line.height(), 284);
        // Another note, this one without text, comes and has its six seconds; the content keeps
        // its height throughout.
        setNote(scene, "");
        clock.advance(6100);
        EXPECT_EQ(content.height(), reserves ? 240 : 300);
    }
}

// A notice card over a red ground, so that any see-through pixel shows.
QByteArray noticeScene(const QString& card, bool offscreen = false) {
    // `card` is further QML properties for the card, separated by semicolons, or empty for a card
    // with its title only. It is filled in before `offscreen`, so it must not hold a marker such
    // as %2 itself, which the second arg() would replace.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Rectangle {
            width: 420; height: 260
            color: "red"
            Kit.offscreen: %2
            NoticeCard { objectName: "card"; x: 20; y: 20; width: 340; title: "Copied 12 photos"; %1 }
        })")
        .arg(card)
        .arg(offscreen ? "true" : "false")
        .toUtf8();
}

TEST(NoticeCard, KeepsTheFirstTwoActionsInOrderAndHasNoActionRowWithoutActions) {
    QuickScene scene(noticeScene(QStringLiteral(
        R"(actions: [{ title: "One", prominent: true, run: () => {} }, { title: "Two", prominent: false, run: () => {} },
                     { title: "Three", prominent: false, run: () => {} }])")));
    QQuickItem& row = scene.item("actions");
    QStringList titles;
    // Only children named as actions are counted, so other items in the row don't disturb the
    // list.
    for (QQuickItem* child : row.childItems())
        if (child->objectName().startsWith("action:")) titles << child->property("text").toString();
    EXPECT_EQ(titles, (QStringList{"One", "Two"}));
    EXPECT_TRUE(scene.item("action:One").property("prominent").toBool());

    QuickScene bare(noticeScene(QString()));
    EXPECT_FALSE(bare.item("actions").isVisible());
    // Title only: the card is the title's height plus its padding.
    EXPECT_DOUBLE_EQ(bare.item("card").height(), std::max(32.0, bare.item("title").height()) + 28);
}

TEST(NoticeCard, FailedAndLockedShowTheirOwnSymbolADoneCardItsSymbolOrTheDrawnCheck) {
    // Failed and locked cards are given a symbol too, to show that the outcome's own one wins over
    // it. A done card falls back to the drawn check only when its symbol is empty.
    const struct {
        const char* outcome;
        const char* symbol;
        const char* shown;  // empty: the drawn check
    } cases[] = {
        {"NoticeCard.Failed", "doc.on.doc", "exclamationmark.triangle.fill"},
        {"NoticeCard.Locked", "doc.on.doc", "lock.fill"},
        {"NoticeCard.Done", "doc.on.doc", "doc.on.doc"},
        {"NoticeCard.Done", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + " " + c.symbol);
        QuickScene scene(noticeScene(QStringLiteral(R"(outcome: %1; symbol: "%2")").arg(c.outcome, c.symbol)));
        QQuickItem& symbol = scene.item("symbol");
        const bool check = std::string_view(c.shown).empty();
        // The symbol and the check exclude each other: just one of them is on for each case.
        EXPECT_EQ(symbol.isVisible(), !check);
        if (!check) {
            EXPECT_EQ(symbol.property("name").toString(), c.shown);
            EXPECT_TRUE(symbol.property("known").toBool());
        }
        EXPECT_EQ(scene.item("check").property("active").toBool(), check);
    }
}

TEST(NoticeCard, AbsentPreviewDetailAndFolderLeaveNoLine) {
    QuickScene full(noticeScene(QStringLiteral(
        R"(preview: "Beach.jpg and 11 more"; detail: "On the drive"; folder: ({ name: "Holiday", open: () => {} }))")));
    QuickScene titleOnly(noticeScene(QString()));
    QuickScene previewOnly(noticeScene(QStringLiteral(R"(preview: "Beach.jpg and 11 more")")));
    // Heights are compared with those of the items themselves, since they depend on the font.
    const double title = titleOnly.item("title").height();
    EXPECT_DOUBLE_EQ(titleOnly.item("texts").height(), title);
    // One line more adds its own height and a gap of 3. An empty line left in the column would
    // show up as a further gap.
    EXPECT_DOUBLE_EQ(previewOnly.item("texts").height(), title + 3 + previewOnly.item("preview").height());
    // Detail and folder add two gaps of 3 and their own heights, so the difference must be more
    // than 6.
    EXPECT_GT(full.item("texts").height(), previewOnly.item("texts").height() + 2 * 3);
    EXPECT_EQ(full.item("folder").property("help").toString(), QString::fromUtf8("Show Holiday in File Manager"));
}

TEST(NoticeCard, AnnouncesItsTitleOnScreenOnlyAndIsOpaqueEitherWay) {
    for (const bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "on screen");
        // Made before the scene, because the card announces its title while it loads.
        Heard heard;
        QuickScene scene(noticeScene(QString(), offscreen));
        EXPECT_EQ(heard.texts, offscreen ? QStringList{} : QStringList{"Copied 12 photos"});

        // Far from the accent's glow, the fill is the window's lower tone, with no red through it.
        QQuickItem& card = scene.item("card");
        // Takes a pixel 30 in from the card's right edge and 4 above its foot. A see-through fill
        // would mix in the red behind it and miss the expected tone by more than the 4 allowed.
        const QColor seen = test::probe(test::grab(scene.window()), card.mapToScene(QPointF(card.width() - 30, card.height() - 4)));
        EXPECT_TRUE(test::sameColour(seen, toQColor(resolve(Surface::windowBottom(), Appearance::light)), 4));
    }
}

TEST(EmptyState, EndsWithItsLineWithoutAnActionAndCentresItselfInItsWidth) {
    QuickScene scene(QByteArrayLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 600; height: 400
            EmptyState { objectName: "with"; width: 600; symbol: "folder"; title: "No folders"; line: "Add a folder and its photos are copied to the drive with the next backup, every day."; actionTitle: "Add" }
            EmptyState { objectName: "without"; width: 600; symbol: "folder"; title: "No folders"; line: "Add one."; prominent: true }
        })"));
    QQuickItem& with = scene.item("with");
    QQuickItem& without = scene.item("without");
    // The action item exists even without a title for it, but is hidden.
    EXPECT_FALSE(test::findItem(without, QStringLiteral("action"))->isVisible());
    // The other one has an action and a longer line, so it is taller by more than 36.
    EXPECT_GT(with.height(), without.height() + 16 + 20);
    QQuickItem& line = *test::findItem(without, QStringLiteral("line"));
    // With no action below it, the line is followed by 24 of space and then the end of the item.
    EXPECT_DOUBLE_EQ(line.mapToItem(&without, QPointF(0, line.height())).y() + 24, without.height());
    // The middle of 600 is 300; half a pixel either way allows for rounding.
    EXPECT_NEAR(line.mapToItem(&without, QPointF(line.width() / 2, 0)).x(), 300, 0.5);
    // A long line wraps within 340.
    QQuickItem& longLine = *test::findItem(with, QStringLiteral("line"));
    EXPECT_LE(longLine.width(), 340);
    // More than one and a half times the height of a single line means the text has wrapped.
    EXPECT_GT(longLine.height(), line.height() * 1.5);
}

}  // namespace
}  // namespace larkspur::ui
