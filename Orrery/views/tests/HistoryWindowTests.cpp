// The history window over a seeded model: its runs grouped by day as the model's history
// changes while it is open, Escape, lists of skipped files that start closed at every
// showing, groups of one title, and its pictures.
#include "Orrery/views/HistoryWindow.h"

#include "LarkspurUI/Kit.h"
#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/ViewScene.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/catalog/History.h"
#include "OrreryCore/texts/WordsDates.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Qt's own delivery of a key from the keyboard (what QTest's keyboard calls, whose header
// here would take the application for a widgets one).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool repeat = false, ushort count = 1);

namespace orrery::views::test {
namespace {

namespace ui = larkspur::ui::test;
using Reason = BackupRunTypes::Skip::Reason;
using larkspur::Date;

const bool freshStart = (ui::freshStartPerTest(), true);

// Hours from the states' moment, 2025-12-15 10:00 UTC (the model's calendar is UTC).
Date at(double hours) { return WindowState::now().adding(hours * 3600); }

HistoryEntry run(std::string id, Date date, HistoryEntry entry) {
    entry.id = std::move(id);
    entry.date = date;
    entry.backupId = "B1";
    entry.drive = "Photos Drive";
    return entry;
}

// Newest first: two runs today (one that only skipped files), yesterday's run stopped by
// the user after copying and skipping, and one three days ago.
std::vector<HistoryEntry> seeded() {
    return {
        run("T1", at(-0.5), {.origin = NotchPlan::Origin::manual, .copied = 120}),
        run("T2", at(-8), {.origin = NotchPlan::Origin::nightly,
                           .skipped = {{.name = "IMG_0042.heic", .reason = Reason::goneFromPhotos()},
                                       {.name = "IMG_0043.mov", .reason = Reason::readBack()},
                                       {.name = "A very long file name from an old camera roll export.jpg",
                                        .reason = Reason::driveRefused()}},
                           .skippedCount = 3}),
        run("Y1", at(-13), {.origin = NotchPlan::Origin::connected, .copied = 40, .stop = StopReason::user(),
                            .skipped = {{.name = "IMG_0100.heic", .reason = Reason::failed("gone")},
                                        {.name = "IMG_0101.heic", .reason = Reason::failed("gone")}},
                            .skippedCount = 2}),
        run("D1", at(-70), {.origin = NotchPlan::Origin::nightly, .copied = 3'000, .moved = 12}),
    };
}

class HistoryWindowTest : public ::testing::Test {
protected:
    HistoryWindowTest() {
        larkspur::ui::addKitImports(engine);
        const std::string folder = state.model().drive()->destination()->string();
        ModelProbe(model()).setBackupRef(BackupModel::BackupRef{.path = folder, .id = "B1"});
    }
    ~HistoryWindowTest() override {
        clock.reset();
        host.glass.close();
    }

    BackupModel& model() { return state.model(); }
    // Shows the window and lets its groups come in.
    QQuickWindow& show() {
        host.show();
        QQuickWindow* window = host.glass.window();
        if (!clock) clock = std::make_unique<ui::StepClock>();
        settle();
        return *window;
    }
    // Draws the window (which lays its list out) and lets every animation end.
    void settle() {
        for (int step = 0; step < 4; ++step) {
            ui::grab(*host.glass.window());
            clock->advance(250);
        }
    }
    QQuickItem& content() { return *host.glass.content(); }
    QQuickItem* find(const QString& name) { return ui::findItem(content(), name); }
    QQuickItem& named(QQuickItem& within, const QString& name) {
        QQuickItem* found = ui::findItem(within, name);
        if (found == nullptr) throw std::runtime_error("no item " + name.toStdString());
        return *found;
    }
    // The row view of the run `id`.
    QQuickItem& row(const QString& id) { return named(named(content(), "run:" + id), "row"); }
    // The titles of the groups shown, top to bottom, and the runs of each.
    std::vector<std::pair<QString, QStringList>> groups() {
        std::vector<std::pair<QString, QStringList>> all;
        for (int n = 0;; ++n) {
            QQuickItem* group = find(QStringLiteral("group%1").arg(n));
            if (group == nullptr) break;
            QStringList runs;
            QQuickItem& card = named(*group, "groupCard");
            std::vector<QQuickItem*> placed;
            collect(card, placed);
            std::ranges::sort(placed, {}, [](QQuickItem* item) { return item->y(); });
            for (QQuickItem* slot : placed) runs << slot->objectName().mid(4);
            all.emplace_back(named(*group, "groupTitle").property("text").toString(), runs);
        }
        return all;
    }
    // Escape typed into the window.
    void escape(QQuickWindow& window) {
        ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &window; }));
        qt_handleKeyEvent(&window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        qt_handleKeyEvent(&window, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::processEvents();
    }

    QGuiApplication& application = viewsApplication();
    QQmlEngine engine;
    WindowState state{"ready"};
    HistoryWindow host{state.model(), engine};
    std::unique_ptr<ui::StepClock> clock;

private:
    static void collect(QQuickItem& item, std::vector<QQuickItem*>& placed) {
        for (QQuickItem* child : item.childItems()) {
            if (child->objectName().startsWith(QStringLiteral("run:")) && child->isVisible())
                placed.push_back(child);
            else
                collect(*child, placed);
        }
    }
};

QString dateTitle(Date date) {
    return QString::fromStdString(Words::abbreviatedDate(date, Calendar{.timeZone = "UTC"}, Words::dateLocale()));
}

TEST_F(HistoryWindowTest, RunsShowByDayWithTheirFaces) {
    ModelProbe(model()).setHistory(seeded());
    show();
    EXPECT_EQ(find("title")->property("text").toString(), "History");
    EXPECT_EQ(find("runs")->property("text").toString(), "4 backups to Photos Drive");
    EXPECT_FALSE(find("emptyState")->isVisible());
    EXPECT_EQ(groups(), (std::vector<std::pair<QString, QStringList>>{
                            {"Today", {"T1", "T2"}}, {"Yesterday", {"Y1"}}, {dateTitle(at(-70)), {"D1"}}}));

    // Section labels show their titles in capitals and speak them as written.
    QQuickItem& today = named(*find("group0"), "groupTitle");
    EXPECT_EQ(accessibleName(today), "Today");
    EXPECT_TRUE(ui::showsPiece(*host.glass.window(), ui::grab(*host.glass.window()), today));

    // Only skips: the details say the count, the block shows the link alone.
    QQuickItem& onlySkips = row("T2");
    EXPECT_TRUE(named(onlySkips, "warning").isVisible());
    EXPECT_EQ(named(onlySkips, "details").property("text").toString(), "3 couldn't be copied");
    EXPECT_TRUE(named(onlySkips, "skippedBlock").isVisible());
    EXPECT_FALSE(named(onlySkips, "skippedCount").isVisible());
    EXPECT_EQ(named(onlySkips, "listLinkText").property("text").toString(), "Show the List");
    EXPECT_EQ(named(onlySkips, "origin").property("text").toString(), "Nightly");
    // Stopped by the user after copying and skipping: both, the warning, the count and the link.
    QQuickItem& stopped = row("Y1");
    EXPECT_EQ(named(stopped, "details").property("text").toString(), "Added 40 files \u00B7 Stopped");
    EXPECT_TRUE(named(stopped, "warning").isVisible());
    EXPECT_TRUE(named(stopped, "skippedCount").isVisible());
    EXPECT_EQ(named(stopped, "skippedCount").property("text").toString(), "2 couldn't be copied");
    // A clean run has neither warning nor block.
    QQuickItem& clean = row("T1");
    EXPECT_FALSE(named(clean, "warning").isVisible());
    EXPECT_FALSE(named(clean, "skippedBlock").isVisible());
    EXPECT_EQ(named(clean, "origin").property("text").toString(), "By hand");
    EXPECT_EQ(named(clean, "time").property("text").toString(),
              QString::fromStdString(Words::shortTime(at(-0.5), Calendar{.timeZone = "UTC"}, Words::dateLocale())));
    // A hairline comes before every row of a card but its first.
    EXPECT_FALSE(named(named(content(), "run:T1"), "hairline").isVisible());
    EXPECT_TRUE(named(named(content(), "run:T2"), "hairline").isVisible());
}

TEST_F(HistoryWindowTest, EscapeClosesAndEveryListIsClosedAtTheNextShowing) {
    ModelProbe(model()).setHistory(seeded());
    QQuickWindow& window = show();
    QQuickItem* names = &named(row("Y1"), "skippedNames");
    EXPECT_FALSE(names->isVisible()) << "lists start closed";
    click(window, named(row("Y1"), "listLink"));
    settle();
    EXPECT_TRUE(row("Y1").property("open").toBool());
    EXPECT_EQ(named(row("Y1"), "listLinkText").property("text").toString(), "Hide the List");
    EXPECT_TRUE(names->isVisible());
    EXPECT_GT(names->height(), 20);
    EXPECT_DOUBLE_EQ(names->opacity(), 1);

    escape(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(host.glass.content(), nullptr) << "closing drops the content";

    QQuickWindow& again = show();
    EXPECT_EQ(&again, &window);
    for (const QString id : {"T2", "Y1"}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(row(id).property("open").toBool());
        EXPECT_FALSE(named(row(id), "skippedNames").isVisible());
    }
    // Opened and closed again by its link, the list fades out and takes no room.
    click(again, named(row("T2"), "listLink"));
    settle();
    EXPECT_TRUE(named(row("T2"), "skippedNames").isVisible());
    click(again, named(row("T2"), "listLink"));
    settle();
    EXPECT_FALSE(named(row("T2"), "skippedNames").isVisible());
}

TEST_F(HistoryWindowTest, ARunAddedWhileOpenShowsAtTheTopInToday) {
    ModelProbe(model()).setHistory(seeded());
    QQuickWindow& window = show();
    click(window, named(row("T2"), "listLink"));
    settle();
    const QPointer<QQuickItem> opened = &row("T2");

    const HistoryEntry added = run("N1", at(0), {.origin = NotchPlan::Origin::manual, .copied = 7});
    ModelProbe(model()).setHistory(History::adding(added, model().history()));
    settle();
    EXPECT_EQ(groups().front(), (std::pair<QString, QStringList>{"Today", {"N1", "T1", "T2"}}));
    EXPECT_EQ(find("runs")->property("text").toString(), "5 backups to Photos Drive");
    EXPECT_EQ(named(row("N1"), "details").property("text").toString(), "Added 7 files");
    // The rows already there keep their views, and the list opened stays open.
    ASSERT_EQ(&row("T2"), opened.data());
    EXPECT_TRUE(opened->property("open").toBool());

    // A run of another backup is not this one's.
    HistoryEntry other = run("O1", at(0.1), {.copied = 9});
    other.backupId = "B2";
    ModelProbe(model()).setHistory(History::adding(other, model().history()));
    settle();
    EXPECT_EQ(groups().front().second.front(), "N1");
}

TEST_F(HistoryWindowTest, TwoGroupsOfOneTitleBothShow) {
    // Out of date order, as after the clock was set back: Today, Yesterday, then Today again.
    const auto all = seeded();
    ModelProbe(model()).setHistory({all[0], all[2], all[1]});
    show();
    EXPECT_EQ(groups(), (std::vector<std::pair<QString, QStringList>>{
                            {"Today", {"T1"}}, {"Yesterday", {"Y1"}}, {"Today", {"T2"}}}));
    // Brought back into order, the groups follow.
    ModelProbe(model()).setHistory(all);
    settle();
    EXPECT_EQ(groups().size(), 3u);
    EXPECT_EQ(groups().front(), (std::pair<QString, QStringList>{"Today", {"T1", "T2"}}));
}

TEST_F(HistoryWindowTest, WithoutRunsTheEmptyStateFillsTheWindow) {
    show();
    EXPECT_TRUE(find("emptyState")->isVisible());
    EXPECT_FALSE(find("list")->isVisible());
    EXPECT_FALSE(find("runs")->isVisible()) << "the header shows only the title";
    EXPECT_EQ(find("emptyTitle")->property("text").toString(), "No backups yet");
    EXPECT_LE(find("emptyLine")->width(), 320);
    // The first run shows at once.
    ModelProbe(model()).setHistory({seeded().front()});
    settle();
    EXPECT_FALSE(find("emptyState")->isVisible());
    EXPECT_EQ(find("runs")->property("text").toString(), "1 backup to Photos Drive");
    EXPECT_EQ(groups().size(), 1u);
}

TEST_F(HistoryWindowTest, Pictures) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString suite = dark ? QStringLiteral("history-dark") : QStringLiteral("history-light");
        ModelProbe(model()).setHistory({});
        QQuickWindow& window = show();
        auto* kit = qobject_cast<larkspur::ui::Kit*>(qmlAttachedPropertiesObject<larkspur::ui::Kit>(&window, true));
        kit->setAppearance(dark ? larkspur::ui::Kit::Dark : larkspur::ui::Kit::Light);
        settle();
        QImage image = ui::grab(window);
        EXPECT_TRUE(ui::notBlank(image));
        EXPECT_TRUE(ui::showsPiece(window, image, named(content(), "emptyState")));
        ui::save(image, suite, "history-empty");

        ModelProbe(model()).setHistory(seeded());
        settle();
        image = ui::grab(window);
        QQuickItem& warning = named(row("Y1"), "warning");
        const auto* rowKit =
            qobject_cast<larkspur::ui::Kit*>(qmlAttachedPropertiesObject<larkspur::ui::Kit>(&warning, true));
        ASSERT_NE(rowKit, nullptr);
        // Off the exclamation mark, inside the triangle.
        const QPointF inside = warning.mapToScene(QPointF(warning.width() * 0.28, warning.height() * 0.8));
        EXPECT_TRUE(ui::sameColour(ui::probe(image, inside), rowKit->ink()->danger(), 12));
        EXPECT_TRUE(ui::showsPiece(window, image, named(content(), "group2")));
        ui::save(image, suite, "history-days");

        for (const QString id : {"T2", "Y1"}) click(window, named(row(id), "listLink"));
        settle();
        image = ui::grab(window);
        EXPECT_TRUE(ui::showsPiece(window, image, named(row("T2"), "skippedNames")));
        ui::save(image, suite, "history-list-open");
        host.glass.close();
    }
}

}  // namespace
}  // namespace orrery::views::test
