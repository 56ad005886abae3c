// The main window's card: its action row (flowing pills, or pills and More as the width
// allows), its warning lines, its footnote, the popover of skipped files, and an action row
// disabled on its own.
#include "ViewScene.h"

#include "LarkspurUI/tests/AccentProbe.h"
#include "LarkspurKit/Copy.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ui/Screenshot.h"

#include <QCoreApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace orrery::views::test {
namespace {

using larkspur::ui::test::probe;
using larkspur::ui::test::sameColour;
using larkspur::ui::test::showsPiece;

// A card `width` wide at (10, 10) with the given properties and children.
QByteArray card(int width, const QByteArray& inside) {
    // The card is text for a QML scene whose root has the id root. The two properties in front of
    // it land on that root, so that actions written in QML can report back: runs counts calls and
    // ran keeps a title. `inside` is pasted into the Card's own body and may hold both properties
    // and child items.
    return "property int runs: 0\n"
           "property string ran\n"
           "Card { id: card; objectName: \"card\"; x: 10; y: 10; width: " +
           QByteArray::number(width) + "; title: \"Backup\"\n" + inside + "\n}";
}

// Built with map so that each closure keeps its own title: running an action leaves that title in
// root.ran, which tells the test which of the five ran and not only that one did.
const QByteArray fiveActions = R"(
    actions: ["Back Up Now", "Check My Backup", "Export Photo Details", "Add a Second Drive", "Forget Photos Drive"]
        .map((title) => ({ title: title, run: () => { root.ran = title; ++root.runs } }))
    lines: ["4,000 photos on Photos Drive"]
)";

TEST(Card, TwoActionsFlowAsPillsAndTheLitOneIsFilledWithTheAccent) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        ViewScene scene(card(380, R"(
            lines: ["Photos Drive", "812 GB free"]
            actions: [{ title: "Change Folder", run: () => ++root.runs }, { title: "Back Up Now", run: () => ++root.runs }]
            lit: "Back Up Now"
        )"), {.dark = dark, .height = 160});
        QQuickItem& lit = scene.item("pill:Back Up Now");
        QQuickItem& plain = scene.item("pill:Change Folder");
        EXPECT_TRUE(lit.property("prominent").toBool());
        EXPECT_FALSE(plain.property("prominent").toBool());
        EXPECT_TRUE(scene.shows("actionFlow"));
        EXPECT_FALSE(scene.shows("actionOverflow"));
        EXPECT_EQ(lit.y(), plain.y()) << "both fit one line";
        // The pills follow the order of the actions, not which one is lit: Back Up Now comes
        // second in the list and so stands 8 to the right of Change Folder.
        EXPECT_EQ(lit.x(), plain.x() + plain.width() + 8);

        const QImage image = scene.grab();
        scene.save(image, "card", "card-two-actions-lit");
        const auto look = dark ? larkspur::Appearance::dark : larkspur::Appearance::light;
        // The probe is 5 in from the pill's left edge at half its height, so the fill there is
        // compared with the accent halfway between its ends. A difference of 8 is let through.
        EXPECT_TRUE(sameColour(probe(image, lit.mapToScene(QPointF(5, lit.height() / 2))),
                               larkspur::ui::test::accentHalfway(look), 8));
        // The plain pill is held to a wider distance of 40, so that even a weak tint of the accent
        // on it fails the test.
        EXPECT_FALSE(sameColour(probe(image, plain.mapToScene(QPointF(5, plain.height() / 2))),
                                larkspur::ui::test::accentHalfway(look), 40));
        // Both actions add to the same counter, so 1 means that a single click ran a single action
        // once.
        click(scene.window(), lit);
        EXPECT_EQ(scene.root().property("runs").toInt(), 1);
    }
}

TEST(Card, TwoActionsWrapOntoASecondLineWhenTheCardIsNarrow) {
    // With 16 of padding on either side a card of 170 leaves 138 for the row, too little for both
    // pills side by side.
    ViewScene scene(card(170, R"(
        actions: [{ title: "Change Folder", run: () => {} }, { title: "Back Up Now", run: () => {} }]
    )"), {.height = 200});
    QQuickItem& first = scene.item("pill:Change Folder");
    QQuickItem& second = scene.item("pill:Back Up Now");
    EXPECT_EQ(second.x(), first.x());
    EXPECT_EQ(second.y(), first.y() + first.height() + 8);
    // Padding above and below, both pills and the gap of 8 between them are the least the card
    // must hold. The title takes room as well, hence a lower bound and not an exact height.
    EXPECT_GE(scene.item("card").height(), 16 + first.height() + 8 + second.height() + 16);
}

TEST(Card, FiveActionsShowTwoPillsOneOrNoneBesideMoreAsTheWidthAllows) {
    // One width and how the five actions are split there: `pills` stand in the row and `menu`
    // holds the rest, in the same order.
    struct Case {
        const char* name;
        int width;
        QStringList pills;
        QStringList menu;
    };
    // Same titles in the same order as in fiveActions. The cases below cut this list in two with
    // mid, so a change of order there must be made here too.
    const QStringList all{"Back Up Now", "Check My Backup", "Export Photo Details", "Add a Second Drive",
                          "Forget Photos Drive"};
    // At 420 two pills leave three actions for the menu, at 300 one pill leaves four, and at 200
    // all five go into the menu.
    const std::vector<Case> cases{
        {"wide", 420, all.mid(0, 2), all.mid(2)},
        {"narrow", 300, all.mid(0, 1), all.mid(1)},
        {"narrowest", 200, {}, all},
    };
    for (const bool dark : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " dark" : " light"));
            ViewScene scene(card(c.width, fiveActions), {.dark = dark, .height = 180});
            EXPECT_FALSE(scene.shows("actionFlow"));
            // Goes through all the titles and not only the expected pills, so that a pill shown
            // beside More although the menu holds it fails as well.
            for (const QString& title : all)
                EXPECT_EQ(scene.shows("pill:" + title), c.pills.contains(title)) << title.toStdString();
            QQuickItem& more = scene.item("more");
            EXPECT_TRUE(more.isVisible());
            // The limit is the inner right edge of the card in scene coordinates: x of 10, plus
            // the width, less 16 of padding. For the width of 300 that is 294, with half a pixel
            // allowed for rounding.
            EXPECT_LE(more.mapToScene(QPointF(more.width(), 0)).x(), 10 + c.width - 16 + 0.5) << "the row fits the card";
            EXPECT_EQ(accessibleName(more), QStringLiteral("More"));
            // A screen reader hears what the menu holds without opening it, so the description
            // must follow the split: three titles at 420, five at 200.
            EXPECT_EQ(accessibleDescription(more),
                      QString::fromStdString(larkspur::Copy::Tools::holds([&] {
                          std::vector<std::string> titles;
                          for (const QString& title : c.menu) titles.push_back(title.toStdString());
                          return titles;
                      }())));
            scene.save(scene.grab(), "card", QStringLiteral("card-five-actions-%1").arg(QLatin1String(c.name)));

            click(scene.window(), more);
            // The menu is reached through the card's property as a plain QObject; its own
            // properties and methods are then used by name.
            auto* menu = scene.item("card").property("moreMenu").value<QObject*>();
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->property("visible").toBool());
            EXPECT_EQ(menu->property("count").toInt(), c.menu.size());
            // The last item of the menu runs the last action.
            QQuickItem* last = nullptr;
            // Items count from 0, so the last of three is item 2. The menu holds the tail of the
            // list, and its last item is therefore the same action at each width.
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, last), Q_ARG(int, int(c.menu.size() - 1)));
            ASSERT_NE(last, nullptr);
            // Emits the item's signal directly, which spares the test from finding where the item
            // lies on the screen.
            QMetaObject::invokeMethod(last, "triggered");
            EXPECT_EQ(scene.root().property("ran").toString(), QStringLiteral("Forget Photos Drive"));
        }
    }
}

TEST(Card, OnlyALineThatEqualsAWarningExactlyIsMarked) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        ViewScene scene(card(380, R"(
            lines: ["1,234 of 5,000 photos", "Photos Drive is full", "photos drive is read-only"]
            warnings: ["Photos Drive is full", "Photos Drive is read-only"]
            footnote: "/media/someone/Photos Drive/Orrery backup/a folder with a long name that cannot fit on one line"
            mark: StateFaces.working
        )"), {.dark = dark, .height = 200});
        // Finds the warning mark inside one line's item, for the same object name is used in the
        // other lines too. The mark exists in an unmarked line as well and is only hidden there,
        // which is why the result can be asked for its visibility.
        auto warningOf = [&](int line) {
            return larkspur::ui::test::findItem(scene.item(QStringLiteral("line%1").arg(line)), QStringLiteral("warning"));
        };
        EXPECT_FALSE(warningOf(0)->isVisible());
        EXPECT_TRUE(warningOf(1)->isVisible());
        EXPECT_FALSE(warningOf(2)->isVisible()) << "a warning differing in case is not one";
        QQuickItem& footnote = scene.item("footnote");
        EXPECT_TRUE(footnote.isVisible());
        EXPECT_TRUE(footnote.property("truncated").toBool()) << "cut in the middle to one line";
        QQuickItem& mark = scene.item("mark");
        EXPECT_EQ(mark.width(), 16);
        EXPECT_EQ(mark.property("turnsFor").toDouble(), 20);
        // No actions: an empty row, and the card still at least 120 high.
        EXPECT_EQ(scene.item("actionRow").height(), 0);
        EXPECT_GE(scene.item("card").height(), 120);
        const QImage image = scene.grab();
        // isVisible speaks only for the item's state; this checks that the mark also shows in the
        // grabbed picture.
        EXPECT_TRUE(showsPiece(scene.window(), image, *warningOf(1)));
        scene.save(image, "card", "card-warnings-footnote");
    }
}

TEST(Card, AChangedLineStaysTheSameItemSoThatItsNumbersRoll) {
    ViewScene scene(card(380, R"(lines: ["1,200 of 4,000 photos", "Photos Drive"])"), {.height = 160});
    // The address is kept to compare it after the change. A line built anew would be another item,
    // with no old digits to roll from.
    QQuickItem* first = &scene.item("line0");
    // Taken as the starting point, so that the test does not depend on whether the first text was
    // counted as a change.
    const int changes = first->property("changes").toInt();
    scene.item("card").setProperty("lines", QStringList{"1,201 of 4,000 photos", "Photos Drive"});
    QCoreApplication::processEvents();
    EXPECT_EQ(&scene.item("line0"), first);
    EXPECT_EQ(first->property("modelData").toString(), QStringLiteral("1,201 of 4,000 photos"));
    EXPECT_EQ(first->property("changes").toInt(), changes + 1) << "counted up, so the new digits roll upwards";
    // The list shrinks from the front: the first item takes over the text that the second one had,
    // and the second item goes.
    scene.item("card").setProperty("lines", QStringList{"Photos Drive"});
    QCoreApplication::processEvents();
    EXPECT_FALSE(scene.shows("line1"));
    EXPECT_EQ(scene.item("line0").property("modelData").toString(), QStringLiteral("Photos Drive"));
}

TEST(Card, ActionsDisabledLeaveTheAccessoryUsable) {
    // The pill and the accessory sit in the same card, but only the pill comes from `actions`.
    // Disabling the whole card instead of its action row would make the accessory fail below.
    ViewScene scene(card(380, R"(
        actionsEnabled: false
        lines: ["Photos Drive"]
        actions: [{ title: "Back Up Now", run: () => ++root.runs }]
        PillButton { objectName: "accessoryButton"; text: "Accessory"; onClicked: root.ran = "accessory" }
    )"), {.height = 200});
    QQuickItem& pill = scene.item("pill:Back Up Now");
    EXPECT_FALSE(pill.isEnabled());
    // The click goes to the place of the disabled pill, and the counter shows that nothing took it
    // as a call of the action.
    click(scene.window(), pill);
    EXPECT_EQ(scene.root().property("runs").toInt(), 0);
    QQuickItem& accessory = scene.item("accessoryButton");
    EXPECT_TRUE(accessory.isEnabled());
    click(scene.window(), accessory);
    EXPECT_EQ(scene.root().property("ran").toString(), QStringLiteral("accessory"));
}

TEST(Card, TheSkippedListOpensFromItsLinkAndClosesOnEscape) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        // The map makes six entries, IMG_0001.heic to IMG_0006.heic, enough to be taller than the
        // list that shows them.
        ViewScene scene(card(380, R"(
            lines: ["Last backup", "Today at 10:00"]
            skipped: [1, 2, 3, 4, 5, 6].map((n) => ({ name: "IMG_000" + n + ".heic", reason: "No longer in Photos" }))
        )"), {.dark = dark, .width = 420, .height = 420});
        EXPECT_EQ(scene.item("skippedCount").property("text").toString().toStdString(), Words::key::cardSkipped(6));
        QQuickItem& card = scene.item("card");
        EXPECT_FALSE(card.property("listShown").toBool());

        click(scene.window(), scene.item("showList"));
        EXPECT_TRUE(card.property("listShown").toBool());
        // Searched for from the window's content item, not from the card, so that it is found
        // wherever in the window the popover is placed.
        auto* list = larkspur::ui::test::findItem(*scene.window().contentItem(), QStringLiteral("skippedList"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->width(), 320);
        EXPECT_EQ(list->height(), 260);
        auto* scroller = larkspur::ui::test::findItem(*list, QStringLiteral("skippedScroller"));
        ASSERT_NE(scroller, nullptr);
        // The rows together are higher than the 260 of the list, so the last of them can be
        // reached only by scrolling.
        EXPECT_GT(scroller->property("contentHeight").toDouble(), 260) << "six rows scroll";
        auto* row = larkspur::ui::test::findItem(*list, QStringLiteral("skippedRow"));
        ASSERT_NE(row, nullptr);
        // The first row stands for the first skipped file, and its name for a screen reader joins
        // the file and the reason.
        EXPECT_EQ(accessibleName(*row).toStdString(), Words::key::historySkippedRow("IMG_0001.heic", "No longer in Photos"));
        scene.save(scene.grab(), "card", "card-skipped-popover");

        // Both sides are checked after Escape: the card's flag and the popover itself. If the flag
        // stayed true when the popover closed, the link would have no change to make when it is
        // clicked again below.
        press(scene.window(), Qt::Key_Escape);
        EXPECT_FALSE(card.property("listShown").toBool());
        EXPECT_FALSE(list->isVisible());
        // And it opens again.
        click(scene.window(), scene.item("showList"));
        EXPECT_TRUE(list->isVisible());
    }
}

}  // namespace
}  // namespace orrery::views::test
