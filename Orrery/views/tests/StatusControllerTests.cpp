// The tray item over the model on Qt's offscreen platform, where no tray shows it: when it
// is shown, its panel, its menu, its icon and the symbolic icon it installs.
#include "Orrery/views/StatusController.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/views/GlyphShape.h"
#include "Orrery/views/StatusMenuValues.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/texts/Words.h"
#include "testing/TempHome.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace orrery::views::test {
namespace {

class StatusControllerTest : public ::testing::Test {
protected:
    StatusControllerTest() { larkspur::ui::addKitImports(engine); }

    // The menu's rows: a line's text in brackets when it is disabled, "-" for a separator.
    static std::vector<std::string> rows(QMenu& menu) {
        std::vector<std::string> all;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                all.push_back("-");
            } else {
                const std::string text = action->text().toStdString();
                all.push_back(action->isEnabled() ? text : "[" + text + "]");
            }
        }
        return all;
    }

    QGuiApplication& application = viewsApplication();
    QQmlEngine engine;
    QSystemTrayIcon tray;
    int opened = 0;
};

TEST_F(StatusControllerTest, TheItemShowsWhileAScheduleIsOnOrSomethingRunsAndHidingClosesThePanel) {
    WindowState state("ready");
    BackupModel& model = state.model();
    StatusController status(model, tray, engine, [this] { ++opened; });
    EXPECT_FALSE(tray.isVisible()) << "nothing runs and no schedule is on at launch";

    model.scheduling()->change(Schedule{.onConnect = true});
    EXPECT_TRUE(tray.isVisible());
    // A click on the item opens the panel under the pointer; a second closes it.
    emit tray.activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(status.panel().isShown());
    emit tray.activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(status.panel().isShown()) << "the host shows the menu for that one";
    emit tray.activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(status.panel().isShown());

    emit tray.activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(status.panel().isShown());
    model.scheduling()->change(Schedule{});
    EXPECT_FALSE(tray.isVisible());
    EXPECT_FALSE(status.panel().isShown()) << "a hidden item has no open panel";

    ModelProbe(model).setProgress(RunProgress{});
    EXPECT_TRUE(tray.isVisible()) << "a run shows it";
    ModelProbe(model).setFilesRunning(true);
    ModelProbe(model).setProgress(std::nullopt);
    EXPECT_TRUE(tray.isVisible()) << "the files run after it keeps it";
    ModelProbe(model).setFilesRunning(false);
    EXPECT_FALSE(tray.isVisible());
}

TEST_F(StatusControllerTest, TheItemIsNamedAndDrawnForEveryKindOfTrayHost) {
    WindowState state("copying");
    BackupModel& model = state.model();
    StatusController status(model, tray, engine, [] {});
    EXPECT_TRUE(tray.isVisible());
    EXPECT_EQ(tray.toolTip().toStdString(), Words::appName());
    EXPECT_EQ(tray.icon().name(), QStringLiteral("org.example.orrery-symbolic"));
    // Hosts that take pixmaps get the glyph's mask.
    const QImage drawn = tray.icon().pixmap(QSize(18, 18)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage mask = GlyphShape::trayImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), mask.size());
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) ASSERT_EQ(qAlpha(drawn.pixel(x, y)), qAlpha(mask.pixel(x, y))) << x << ", " << y;
    // No tray shows items on the offscreen platform.
    EXPECT_FALSE(StatusController::available());
    EXPECT_FALSE(status.property("available").toBool());
}

// The item publishes the context menu's own rows, with their enabled states and actions.
// Each button keeps its id: a click the host sends for Stop after the run has ended
// reaches nothing, not the Back Up Now in its place.
TEST_F(StatusControllerTest, TheMenuCarriesThePanelsRowsAndFollowsTheModel) {
    WindowState state("copying");
    BackupModel& model = state.model();
    auto owned = std::make_unique<platform::tray::RecordingStatusItem>();
    platform::tray::RecordingStatusItem& item = *owned;
    StatusController status(model, tray, engine, [this] { ++opened; }, std::move(owned));
    const auto published = [&] {
        std::vector<std::string> all;
        for (const platform::tray::MenuEntry& entry : item.menu.entries)
            all.push_back(entry.separator ? "-" : entry.enabled ? entry.label : "[" + entry.label + "]");
        return all;
    };
    const auto idOf = [&](const std::string& label) {
        for (const platform::tray::MenuEntry& entry : item.menu.entries)
            if (entry.label == label) return entry.id;
        return 0;
    };
    ASSERT_EQ(tray.contextMenu(), &status.menu());
    std::vector<std::string> expected;
    // Appended rather than added to a literal: g++ 12 warns of a copy of impossible length
    // in `"[" + std::string&&` in the release build.
    const auto bracketed = [](std::string_view line) { return std::string("[").append(line).append("]"); };
    expected.push_back(bracketed(model.rules().foot(true).line));
    for (const std::string& line : model.rules().nextBackupLine()) expected.push_back(bracketed(line));
    expected.insert(expected.end(), {"-", "Stop", "Open " + Words::appName()});
    EXPECT_EQ(rows(status.menu()), expected);
    EXPECT_EQ(published(), expected);
    const int stop = idOf("Stop");
    ASSERT_GT(stop, 0);

    // The run ends: the menu offers Back Up Now.
    ModelProbe(model).setProgress(std::nullopt);
    ModelProbe(model).setShownPercent(0);
    ASSERT_TRUE(spinUntil([&] { return rows(status.menu()).back() == "Open " + Words::appName() &&
                                       rows(status.menu()).end()[-2] == "Back Up Now"; }))
        << testing::PrintToString(rows(status.menu()));
    EXPECT_EQ(published(), rows(status.menu()));
    EXPECT_NE(idOf("Back Up Now"), stop);
    EXPECT_FALSE(item.click(stop));
    EXPECT_FALSE(item.click(item.menu.entries.front().id)) << "a line is not a button";

    const QList<QAction*> actions = status.menu().actions();
    const auto open = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->text().toStdString() == "Open " + Words::appName();
    });
    ASSERT_NE(open, actions.end());
    (*open)->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(item.click(idOf("Open " + Words::appName())));
    EXPECT_EQ(opened, 2);
}

// With a StatusNotifier item of its own in the tray, the toolkit's icon stays hidden, the
// item follows the model, carries the name, the themed icon and the glyph's mask, and a
// click opens the panel at the point the host gives with it, not at the pointer.
TEST_F(StatusControllerTest, AnItemOfItsOwnOpensThePanelAtTheHostsPoint) {
    WindowState state("ready");
    BackupModel& model = state.model();
    auto owned = std::make_unique<platform::tray::RecordingStatusItem>();
    platform::tray::RecordingStatusItem& item = *owned;
    StatusController status(model, tray, engine, [] {}, std::move(owned));
    EXPECT_EQ(status.statusItem(), &item);
    EXPECT_FALSE(item.isVisible());

    ASSERT_EQ(item.looks.size(), 1u);
    const platform::tray::Look& look = item.looks.front();
    EXPECT_EQ(look.title, Words::appName());
    EXPECT_EQ(look.iconName, "org.example.orrery-symbolic");
    ASSERT_FALSE(look.pixmaps.empty());
    const platform::tray::Pixmap& small = look.pixmaps.front();
    const QImage mask = GlyphShape::trayImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(QSize(small.width, small.height), mask.size());
    ASSERT_EQ(small.argb.size(), size_t(18 * 18 * 4));
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(small.argb[size_t(y * 18 + x) * 4], qAlpha(mask.pixel(x, y))) << x << ", " << y;

    model.scheduling()->change(Schedule{.onConnect = true});
    EXPECT_TRUE(item.isVisible());
    EXPECT_FALSE(tray.isVisible()) << "one item in the tray, not two";

    QCursor::setPos(QPoint(3, 700));
    item.activate({.x = 1500, .y = 5});
    ASSERT_TRUE(status.panel().isShown());
    EXPECT_EQ(status.item().frame(), QRect(1500, 5, 1, 1));
    item.activate({.x = 1500, .y = 5});
    EXPECT_FALSE(status.panel().isShown()) << "a second click closes it";

    model.scheduling()->change(Schedule{});
    EXPECT_FALSE(item.isVisible());
    EXPECT_EQ(item.visibilities, (std::vector<bool>{false, true, false})) << "hidden at launch, shown, hidden";
}

TEST_F(StatusControllerTest, TheSymbolicIconIsInstalledOnceUnderTheUsersIcons) {
    orrery::test::TempHome home;
    const std::filesystem::path data = home.home() / "data";
    ASSERT_TRUE(StatusController::installSymbolicIcon(data, "org.example.orrery"));
    const std::filesystem::path icon = data / "icons/hicolor/scalable/apps/org.example.orrery-symbolic.svg";
    QFile file(QString::fromStdString(icon.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), GlyphShape::symbolicSvg());
    file.close();
    const auto written = std::filesystem::last_write_time(icon);
    ASSERT_TRUE(StatusController::installSymbolicIcon(data, "org.example.orrery"));
    EXPECT_EQ(std::filesystem::last_write_time(icon), written) << "the same icon is not written again";

    // A file where the folder should be: nothing can be installed.
    std::filesystem::create_directories(home.home() / "blocked");
    QFile blocker(QString::fromStdString((home.home() / "blocked" / "icons").string()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(StatusController::installSymbolicIcon(home.home() / "blocked", "org.example.orrery"));
}

}  // namespace
}  // namespace orrery::views::test
