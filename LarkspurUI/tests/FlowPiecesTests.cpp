/*
 * Runs the pieces of a file workflow in QML scenes: a drop surface, a done card, a confirmation
 * for counted operations and a danger button. Helpers find items, send clicks and call QML
 * methods, while scene builders produce the QML text with a few settings filled in per test. The
 * callbacks given to the components write into properties of the root item, and the tests read
 * these to see what ran and when. Keys need an active window, so the tests that send them call
 * activate first.
 */
#include "LarkspurUI/AppearanceTokens.h"
#include "LarkspurUI/Clipboard.h"
#include "LarkspurUI/core/Tokens.h"
#include "testing/RecordingCalls.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// An invalid QVariant stands for no argument, so the method is then called without parameters. QML
// functions take untyped parameters as QVariant, which is why the argument is passed in that type.
void call(QObject& object, const char* method, const QVariant& argument = {}) {
    if (argument.isValid())
        QMetaObject::invokeMethod(&object, method, Q_ARG(QVariant, argument));
    else
        QMetaObject::invokeMethod(&object, method);
}

// ASSERT_TRUE returns from the function it stands in, which must therefore return void. On failure
// it ends this helper, not the calling test.
void activate(QuickScene& scene) {
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
}

// A negative x in `at` means the middle of the item; other points are in the item's own
// coordinates and are mapped to the scene, where the window expects them.
void click(QuickScene& scene, QQuickItem& item, QPointF at = {-1, -1}) {
    if (at.x() < 0) at = QPointF(item.width() / 2, item.height() / 2);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, item.mapToScene(at).toPoint());
}

// Every item named `name` at or below `root`, in tree order.
std::vector<QQuickItem*> itemsNamed(QQuickItem& root, const QString& name) {
    // An item comes before its children, and a child's whole subtree before the next child. A
    // match doesn't end the search, so nested items of the same name are found too.
    std::vector<QQuickItem*> found;
    if (root.objectName() == name) found.push_back(&root);
    for (QQuickItem* child : root.childItems())
        for (QQuickItem* item : itemsNamed(*child, name)) found.push_back(item);
    return found;
}

QStringList strings(const QVariant& list) {
    QStringList texts;
    for (const QVariant& value : list.toList()) texts << value.toUrl().toString();
    return texts;
}

// A 420 x 300 file drop surface whose model accepts JPEG files and logs what it takes in
// the root's `taken` (one entry per call of `take`).
const char* const dropScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        id: root
        width: 420; height: 300
        property var taken: []
        property int calls: 0
        FileDrop {
            id: model
            objectName: "model"
            accepts: (url) => url.toString().endsWith(".jpg")
            take: (urls) => { root.calls += 1; root.taken = urls }
        }
        FileDropSurface {
            objectName: "surface"
            anchors.fill: parent
            drop: model
            symbol: "photo"; title: "Drop photos"; line: "JPEG files"; refusal: "Those are no photos."
        }
    })";

// Throws instead of returning null, so that callers can use the reference without a check and a
// missing model fails the test at once.
QObject& model(QuickScene& scene) {
    auto* found = scene.root().findChild<QObject*>(QStringLiteral("model"));
    if (found == nullptr) throw std::runtime_error("no drop model");
    return *found;
}

QVariantList urls(std::initializer_list<const char*> texts) {
    QVariantList list;
    for (const char* text : texts) list << QUrl(QString::fromUtf8(text));
    return list;
}

TEST(FileDropSurface, TakesAcceptedFilesInDragOrderAfterAnsweringAndShowsARefusalUntilADropIsAccepted) {
    QuickScene scene(dropScene);
    QQuickItem& surface = scene.item("surface");
    QObject& root = scene.root();
    QQuickItem& line = scene.item("line");

    // Three files, two of which pass: taken one turn after the drop was answered.
    call(surface, "takeDrop", urls({"file:///p/b.jpg", "file:///p/c.txt", "file:///p/a.jpg"}));
    // Still zero here: the surface answers the drop first and passes the files on from the event
    // loop, which runs in processEventsUntil.
    EXPECT_EQ(root.property("calls").toInt(), 0);
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return root.property("calls").toInt() == 1; }));
    // b before a is the order of the drop, not of the alphabet, and c.txt has been filtered out by
    // `accepts`.
    EXPECT_EQ(strings(root.property("taken")), (QStringList{"file:///p/b.jpg", "file:///p/a.jpg"}));
    EXPECT_FALSE(model(scene).property("refused").toBool());
    EXPECT_EQ(line.property("text").toString(), "JPEG files");

    // One refused file: the refusal shows, nothing is taken.
    call(surface, "takeDrop", urls({"file:///p/notes.txt"}));
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return model(scene).property("refused").toBool(); }));
    EXPECT_EQ(line.property("text").toString(), "Those are no photos.");
    EXPECT_EQ(root.property("calls").toInt(), 1);

    // Only entries that are no files: an empty delivery clears the refusal, nothing is taken.
    call(surface, "takeDrop", urls({"https://example.com/a.jpg", "smb://share/b.jpg"}));
    // Both names end in .jpg and would pass `accepts`, so the unchanged count below shows that
    // URLs that are no local files are left out regardless.
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return !model(scene).property("refused").toBool(); }));
    EXPECT_EQ(line.property("text").toString(), "JPEG files");
    EXPECT_EQ(root.property("calls").toInt(), 1);

    // Refused again, then a drop with an accepted file clears it.
    call(surface, "takeDrop", urls({"file:///p/notes.txt"}));
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return model(scene).property("refused").toBool(); }));
    call(surface, "takeDrop", urls({"file:///p/d.jpg"}));
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return root.property("calls").toInt() == 2; }));
    EXPECT_FALSE(model(scene).property("refused").toBool());
    EXPECT_EQ(line.property("text").toString(), "JPEG files");
}

TEST(FileDropSurface, HoveringTintsTheSurfaceAndThickensTheBorderIntoTheAccent) {
    QuickScene scene(dropScene);
    QQuickItem& surface = scene.item("surface");
    QObject& drop = model(scene);
    const QColor tertiary = toQColor(resolve(Ink::tertiary(), Appearance::light));
    const QColor accent = toQColor(Accent(AccentPair::mint).top.resolved(Appearance::light));
    const QImage idle = test::grab(scene.window());

    EXPECT_EQ(surface.property("lineWidth").toDouble(), 1.5);
    QColor idleLine = surface.property("lineColor").value<QColor>();
    // The idle line is the tertiary ink at half its alpha; a tolerance of 1 covers the rounding of
    // that half.
    EXPECT_TRUE(test::sameColour(idleLine, QColor(tertiary.red(), tertiary.green(), tertiary.blue(), tertiary.alpha() / 2), 1));
    EXPECT_EQ(scene.item("tint").property("color").value<QColor>().alpha(), 0);

    drop.setProperty("targeted", true);
    EXPECT_EQ(surface.property("lineWidth").toDouble(), 2);
    EXPECT_EQ(surface.property("lineColor").value<QColor>(), accent);
    const QColor tint = scene.item("tint").property("color").value<QColor>();
    EXPECT_NEAR(tint.alphaF(), 0.08, 0.005);
    // QColor::rgb() leaves the alpha out, so this compares the colour alone while the line above
    // checks its strength.
    EXPECT_EQ(tint.rgb(), accent.rgb());
    const QImage targeted = test::grab(scene.window());
    // The middle of the first dash of the top edge (it starts where the corner ends) is the accent once targeted.
    const QPointF dash(27, 1);
    // The same point is probed in both pictures, so the test can't pass on an accent that was
    // there before targeting.
    EXPECT_TRUE(test::sameColour(test::probe(targeted, dash), accent, 30));
    EXPECT_FALSE(test::sameColour(test::probe(idle, dash), accent, 30));

    drop.setProperty("targeted", false);
    EXPECT_EQ(surface.property("lineWidth").toDouble(), 1.5);
    EXPECT_EQ(scene.item("tint").property("color").value<QColor>().alpha(), 0);
}

// A done card in a 500-wide host; the root's `nexts` counts runs of `next`.
QByteArray doneScene(bool reduce, const char* extra = "") {
    // The first arg fills %1 and the second %2. `extra` goes in last, as lines of the card's own
    // body, so a test can add properties that the base text leaves out; setting one twice is a QML
    // error.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            id: root
            width: 500; height: 560
            property int nexts: 0
            Item {
                anchors.fill: parent
                Kit.reduceMotionOverride: %1
                DoneCard {
                    objectName: "card"
                    width: parent.width
                    value: 1234
                    text: (n) => Math.round(n).toString()
                    line: "Photos copied."
                    nextTitle: "Done"
                    next: () => { root.nexts += 1 }
                    %2
                }
            }
        })")
        .arg(reduce ? "true" : "false")
        .arg(QString::fromUtf8(extra))
        .toUtf8();
}

// The progress of every column of the rolling number.
std::vector<double> columnProgress(QuickScene& scene) {
    std::vector<double> progress;
    for (QQuickItem* item : itemsNamed(scene.item("number"), "column")) progress.push_back(item->property("progress").toDouble());
    return progress;
}

TEST(DoneCard, TheNumberShowsTheValueAtOnceUnderReducedMotionAndRollsUpOverSixTenthsOtherwise) {
    {
        QuickScene scene(doneScene(true));
        EXPECT_EQ(scene.item("number").property("text").toString(), "1234");
        for (double progress : columnProgress(scene)) EXPECT_EQ(progress, 1);
    }
    QuickScene scene(doneScene(false));
    test::StepClock clock;
    EXPECT_EQ(scene.item("number").property("text").toString(), "0");
    // Before the first frame the number reads 0; settling starts the roll. The text is the target
    // from then on, so the way there can be seen only in the columns' progress.
    clock.settle();
    EXPECT_EQ(scene.item("number").property("text").toString(), "1234");
    clock.advance(300);
    const std::vector<double> halfway = columnProgress(scene);
    ASSERT_FALSE(halfway.empty());
    EXPECT_GT(halfway.back(), 0);
    EXPECT_LT(halfway.back(), 1);
    // 300 + 310 = 610 ms is just past the roll of 600 ms.
    clock.advance(310);
    for (double progress : columnProgress(scene)) EXPECT_EQ(progress, 1);

    // A later value while the card stays on screen changes nothing.
    scene.item("card").setProperty("value", 99);
    // Settling would let a new roll start, so the unchanged text shows that the card holds on to
    // the value it appeared with.
    clock.settle();
    EXPECT_EQ(scene.item("number").property("text").toString(), "1234");
}

TEST(DoneCard, ListsSkippedItemsOnlyWhenThereAreSomeAndCopiesTheFullTextOrTheRows) {
    orrery::test::RecordingCalls recording;
    Clipboard board(recording.board);
    // The rows come from `skipped`, while `skippedAll`, if given, supplies the header's count and
    // the copied text: 20 rows under "Skipped: 250". With no `skippedAll` both come from the rows,
    // one "name: reason" per line. An empty `skipped` hides the list even though skippedAll counts
    // 250.
    const struct {
        const char* name;
        const char* extra;
        bool listed;
        const char* header;
        int rows;
        const char* copied;
    } cases[] = {
        {"nothing skipped, whatever skippedAll holds", R"(skipped: []; skippedAll: ({ count: 250, copy: () => "all" }))",
         false, "", 0, ""},
        {"20 of 250",
         R"(skipped: Array.from({ length: 20 }, (_, i) => ({ name: "p" + i + ".jpg", reason: "unreadable" }));
            skippedAll: ({ count: 250, copy: () => "the whole list of 250" }))",
         true, "Skipped: 250", 20, "the whole list of 250"},
        {"no skippedAll",
         R"(skipped: [{ name: "a.jpg", reason: "unreadable" }, { name: "b.png", reason: "too large" }])", true,
         "Skipped: 2", 2, "a.jpg: unreadable\nb.png: too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuickScene scene(doneScene(true, c.extra));
        // Points the card at the recorded board, so that the copied text can be read back below.
        scene.item("card").setProperty("pasteboard", QVariant::fromValue(static_cast<QObject*>(&board)));
        QQuickItem& list = scene.item("skipped");
        EXPECT_EQ(list.isVisible(), c.listed);
        if (!c.listed) {
            EXPECT_EQ(list.height(), 0);
            continue;
        }
        EXPECT_EQ(scene.item("skippedHeader").property("text").toString(), QString::fromUtf8(c.header));
        EXPECT_EQ(int(itemsNamed(list, "skippedRow").size()), c.rows);
        activate(scene);
        click(scene, scene.item("copySkipped"));
        EXPECT_EQ(recording.board->text(), c.copied);
    }
}

TEST(DoneCard, ReturnEscapeAndTheButtonAllGoOnAndTheUndoLineTakesItsPlaceWhenAbsent) {
    QuickScene scene(doneScene(true));
    activate(scene);
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    click(scene, scene.item("next"));
    EXPECT_EQ(scene.root().property("nexts").toInt(), 3);

    // Without putBack the line is invisible and has no link, but the card is as tall.
    const double heightWithout = scene.item("card").implicitHeight();
    // Opacity 0 hides the line but keeps its place in the layout, which is how both cards end up
    // equally tall. The link is made invisible as well, so it can't be clicked.
    EXPECT_EQ(scene.item("wayBack").opacity(), 0);
    EXPECT_FALSE(scene.item("putBack").isVisible());
    QuickScene with(doneScene(true, "putBack: () => { root.nexts += 10 }"));
    activate(with);
    EXPECT_EQ(with.item("wayBack").opacity(), 1);
    EXPECT_EQ(with.item("card").implicitHeight(), heightWithout);
    click(with, with.item("putBack"));
    // putBack adds 10 and next adds 1, so 10 shows that the link ran putBack alone.
    EXPECT_EQ(with.root().property("nexts").toInt(), 10);
}

TEST(DoneCard, StaysWithinFourHundredFortyPointsInAWideWindow) {
    QuickScene scene(doneScene(true));
    // The host is 500 wide, the card stops at 440, and its content is 48 narrower: 392.
    EXPECT_EQ(scene.item("content").width(), 440 - 48);
}

// A host of a ConfirmCount over a button; `ran` logs each run with whether the request was
// still pending then, `make(count, returnConfirms)` builds a request and asks through it.
QByteArray confirmScene(bool inPlace) {
    // `run` logs whether the request was still pending at that moment, which is how the tests see
    // the order of dismissing and running. `ran` gets a new array through concat, as pushing into
    // a var property gives no change signal. Motion.none for the fade lets the card go without a
    // delay.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            id: root
            width: 520; height: 360
            property var ran: []
            property int contentClicks: 0
            Component { id: requests; CountedConfirm {} }
            function make(count, returnConfirms) {
                const request = requests.createObject(root, { count: count, title: "Delete " + count + " photos?",
                    line: "They go to the bin.", button: "Delete", returnConfirms: returnConfirms,
                    run: () => { root.ran = root.ran.concat([guard.pending === null ? "dismissed" : "pending"]) } })
                request.request(guard)
                return request
            }
            ConfirmCount {
                id: guard
                objectName: "guard"
                anchors.fill: parent
                inPlace: %1
                fade: Motion.none
                MouseArea { objectName: "below"; anchors.fill: parent; onClicked: root.contentClicks += 1 }
            }
        })")
        .arg(inPlace ? "true" : "false")
        .toUtf8();
}

// The root item is the request's parent, so the scene destroys it and the caller must not.
QObject* make(QuickScene& scene, int count, bool returnConfirms) {
    QVariant made;
    QMetaObject::invokeMethod(&scene.root(), "make", Q_RETURN_ARG(QVariant, made), Q_ARG(QVariant, count),
                              Q_ARG(QVariant, returnConfirms));
    return made.value<QObject*>();
}

// The visible item named `name` at or below `root` (a dialog's items lie in the window's overlay).
QQuickItem* visibleItem(QQuickItem& root, const QString& name) {
    // An invisible item ends the search of its whole subtree. The width check passes over items
    // that match by name but have no size.
    if (!root.isVisible()) return nullptr;
    if (root.objectName() == name && root.width() > 0) return &root;
    for (QQuickItem* child : root.childItems())
        if (QQuickItem* found = visibleItem(*child, name)) return found;
    return nullptr;
}

QObject* pending(QuickScene& scene) { return scene.item("guard").property("pending").value<QObject*>(); }
int runs(QuickScene& scene) { return scene.root().property("ran").toList().size(); }

TEST(CountedConfirm, OneItemOrNoneRunsAtOnceAndMoreAsksFirst) {
    QuickScene scene(confirmScene(true));
    // Counts 0 and 1 leave nothing pending because their `run` is called straight away; 2 is the
    // smallest count that asks.
    make(scene, 0, true);
    make(scene, 1, true);
    EXPECT_EQ(runs(scene), 2);
    EXPECT_EQ(pending(scene), nullptr);
    QObject* request = make(scene, 2, true);
    EXPECT_EQ(runs(scene), 2);
    EXPECT_EQ(pending(scene), request);
    EXPECT_TRUE(scene.item("inPlace").isVisible());
}

TEST(CountedConfirm, ConfirmingDismissesBeforeRunningAndReturnConfirmsOnlyWhenAsked) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "dialog");
        QuickScene scene(confirmScene(inPlace));
        activate(scene);
        // Searched anew at each call, since the button may appear some turns after the request.
        // The search starts at the window's content item, as a dialog's button isn't below the
        // scene's root.
        const auto confirmButton = [&]() -> QQuickItem* { return visibleItem(*scene.window().contentItem(), "confirm"); };

        // Return does nothing without returnConfirms; Escape cancels without running.
        make(scene, 3, false);
        // A Return sent before the card is up would leave the request pending for the wrong
        // reason, so the test waits for the button.
        ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return confirmButton() != nullptr; }));
        QTest::keyClick(&scene.window(), Qt::Key_Return);
        EXPECT_NE(pending(scene), nullptr);
        QTest::keyClick(&scene.window(), Qt::Key_Escape);
        EXPECT_EQ(pending(scene), nullptr);
        EXPECT_EQ(runs(scene), 0);

        // With returnConfirms Return confirms, the card gone before the operation runs.
        make(scene, 3, true);
        ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return pending(scene) != nullptr; }));
        QTest::keyClick(&scene.window(), Qt::Key_Return);
        // One entry and no more: Escape above ran nothing, and `pending` was already null when
        // `run` was called.
        EXPECT_EQ(scene.root().property("ran").toList(), QVariantList{"dismissed"});

        // Clicking the danger button does the same.
        make(scene, 3, false);
        QQuickItem* button = nullptr;
        ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return (button = confirmButton()) != nullptr; }));
        click(scene, *button);
        EXPECT_EQ(scene.root().property("ran").toList(), (QVariantList{"dismissed", "dismissed"}));
        EXPECT_EQ(pending(scene), nullptr);
    }
}

TEST(CountedConfirm, InPlaceTheScrimSwallowsClicksAndNeitherDismissesNorReachesTheContent) {
    QuickScene scene(confirmScene(true));
    activate(scene);
    make(scene, 5, false);
    // (10, 10) lies on the scrim near the corner, outside the card. After Escape the same point
    // reaches the area below, which shows that the scrim was what held the first click back.
    click(scene, scene.item("inPlace"), QPointF(10, 10));
    EXPECT_NE(pending(scene), nullptr);
    EXPECT_EQ(scene.root().property("contentClicks").toInt(), 0);
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    EXPECT_FALSE(scene.item("inPlace").isVisible());
    click(scene, scene.item("below"), QPointF(10, 10));
    EXPECT_EQ(scene.root().property("contentClicks").toInt(), 1);
}

TEST(CountedConfirm, EqualRequestsHaveTheirOwnIdsAndTheSecondReplacesTheFirstDialog) {
    QuickScene scene(confirmScene(false));
    QObject* first = make(scene, 2, false);
    QObject* firstDialog = scene.item("guard").property("sheet").value<QObject*>();
    ASSERT_NE(firstDialog, nullptr);
    // Asked while the first dialog is still open, with the same count and text. The guard must
    // take the second request as pending and open another dialog for it.
    QObject* second = make(scene, 2, false);
    EXPECT_NE(first->property("id").toString(), second->property("id").toString());
    EXPECT_EQ(pending(scene), second);
    QObject* secondDialog = scene.item("guard").property("sheet").value<QObject*>();
    ASSERT_NE(secondDialog, nullptr);
    EXPECT_NE(secondDialog, firstDialog);
    EXPECT_EQ(secondDialog->property("confirm").value<QObject*>(), second);
    EXPECT_TRUE(secondDialog->property("visible").toBool());
}

TEST(DangerButton, DimsAndShrinksWhilePressedOnlyDimsUnderReducedMotionAndFadesWhenDisabled) {
    // Expected end values per case. Pressing dims to 0.85 in both motion settings, shrinking to
    // 0.97 is dropped under reduced motion, and a disabled button rests at 0.4 without a press.
    const struct {
        bool reduce;
        bool enabled;
        bool pressed;
        double opacity;
        double scale;
    } cases[] = {
        {false, true, false, 1, 1},   {false, true, true, 0.85, 0.97},
        {true, true, true, 0.85, 1},  {false, false, false, 0.4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reduce " << c.reduce << " enabled " << c.enabled << " pressed " << c.pressed);
        QuickScene scene(QStringLiteral(R"(
            import QtQuick
            import Larkspur.UI
            Item {
                width: 200; height: 80
                Kit.reduceMotionOverride: %1
                DangerButton { objectName: "danger"; x: 20; y: 20; text: "Delete"; enabled: %2 }
            })")
                             .arg(c.reduce ? "true" : "false")
                             .arg(c.enabled ? "true" : "false")
                             .toUtf8());
        test::StepClock clock;
        QQuickItem& danger = scene.item("danger");
        if (c.pressed) QTest::mousePress(&scene.window(), Qt::LeftButton, {}, danger.mapToScene(QPointF(20, 10)).toPoint());
        clock.settle();
        // 60 ms is half of the fade; with the 100 ms below, 160 ms have passed and the end values
        // can be compared exactly.
        clock.advance(60);
        if (c.pressed) {
            EXPECT_GT(danger.opacity(), c.opacity);  // still on its 0.12-s way, reduced motion too
        }
        clock.advance(100);
        EXPECT_DOUBLE_EQ(danger.opacity(), c.opacity);
        EXPECT_DOUBLE_EQ(danger.scale(), c.scale);
        if (c.pressed) QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, danger.mapToScene(QPointF(20, 10)).toPoint());
    }
}

}  // namespace
}  // namespace larkspur::ui
