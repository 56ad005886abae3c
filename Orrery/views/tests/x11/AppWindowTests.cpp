// `orrery` on a display opens its one main window and answers the App Shortcuts; with
// --headless, or without a display, it opens none and answers the same.
#include "LarkspurKit/MainBundle.h"
#include "LarkspurKit/UserDefaults.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/shell/LaunchArguments.h"
#include "OrreryCore/run/Schedule.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/TempHome.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

class AppWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server: Xvfb did not start";
        const char* root = std::getenv("ORRERY_SOURCE_DIR");
        fs::copy(fs::path(root ? root : ".") / "fixtures" / "library", home.home() / "library",
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        if (app.state() == QProcess::NotRunning) return;
        app.terminate();
        EXPECT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
    }

    // The environment of the program: this test's, with `change` applied.
    QProcessEnvironment environment(const std::function<void(QProcessEnvironment&)>& change = {}) {
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        // The power and sleep watchers ask the system bus: they find no service on this one.
        all.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), all.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
        if (change) change(all);
        return all;
    }

    // Starts the application and waits until it owns its name on the session bus.
    void start(const QStringList& options, const QProcessEnvironment& with) {
        app.setProcessEnvironment(with);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(ORRERY_PROGRAM),
                  QStringList{QStringLiteral("--library"), QString::fromStdString((home.home() / "library").string())} +
                      options);
        const QString name = QString::fromStdString(larkspur::MainBundle::identifier());
        const QDeadlineTimer deadline(60000);
        while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value() && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_FALSE(deadline.hasExpired()) << app.readAll().toStdString();
    }

    // The App Shortcut "current-backup" asked of the running application: its answer.
    std::string currentBackup() {
        QProcess verb;
        verb.setProcessEnvironment(environment());
        verb.start(QStringLiteral(ORRERY_PROGRAM), {QStringLiteral("current-backup")});
        EXPECT_TRUE(verb.waitForFinished(60000));
        EXPECT_EQ(verb.exitCode(), 0) << verb.readAllStandardError().toStdString();
        return verb.readAllStandardOutput().trimmed().toStdString();
    }

    // What `orrery --help`, given `options` too, prints in `with`.
    std::string help(const QStringList& options, const QProcessEnvironment& with) {
        QProcess asked;
        asked.setProcessEnvironment(with);
        asked.start(QStringLiteral(ORRERY_PROGRAM), QStringList{QStringLiteral("--help")} + options);
        EXPECT_TRUE(asked.waitForFinished(30000));
        return asked.readAllStandardOutput().toStdString();
    }

    // The visible windows titled exactly `title`, as xdotool finds them.
    static QStringList windowsTitled(const QString& title) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral("^%1$").arg(title)});
        search.waitForFinished(10000);
        return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QString windowName(const QString& window) {
        QProcess read;
        read.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
        read.waitForFinished(10000);
        return QString::fromUtf8(read.readAllStandardOutput()).trimmed();
    }

    TempHome home;
    QProcess app;
};

TEST_F(AppWindow, OnADisplayTheApplicationOpensOneWindowTitledWithItsNameAndAnswersItsShortcuts) {
    EXPECT_NE(help({}, environment()).find(LaunchArguments::windowedLine), std::string::npos);
    start({}, environment());
    const QDeadlineTimer deadline(30000);
    QStringList windows;
    while ((windows = windowsTitled(QStringLiteral("Orrery"))).isEmpty() && !deadline.hasExpired()) QThread::msleep(50);
    ASSERT_EQ(windows.size(), 1) << app.readAll().toStdString();
    EXPECT_EQ(windowName(windows.front()), QStringLiteral("Orrery"));
    EXPECT_EQ(currentBackup(), Words::key::shortcutNotBacking());
    EXPECT_EQ(windowsTitled(QStringLiteral("Orrery")).size(), 1);
}

TEST_F(AppWindow, WithoutATrayTheWindowOfALoginLaunchWithAScheduleOnStaysOpen) {
    // This bus has no StatusNotifier watcher, and this X server no system tray.
    storedRecord::write(*larkspur::UserDefaults::standard(larkspur::MainBundle::identifier()), "schedule",
                        std::optional(Schedule{.onConnect = true}));
    start({QStringLiteral("--at-login")}, environment());
    const QDeadlineTimer deadline(30000);
    while (windowsTitled(QStringLiteral("Orrery")).isEmpty() && !deadline.hasExpired()) QThread::msleep(50);
    ASSERT_EQ(windowsTitled(QStringLiteral("Orrery")).size(), 1) << app.readAll().toStdString();
    // Where a tray shows the item, the window closes 0.5 s after the launch; here it would
    // leave the application out of reach.
    QThread::msleep(1500);
    EXPECT_EQ(windowsTitled(QStringLiteral("Orrery")).size(), 1);
    EXPECT_EQ(currentBackup(), Words::key::shortcutNotBacking());
}

TEST_F(AppWindow, HeadlessOrWithoutADisplayTheApplicationOpensNoWindowAndAnswersTheSame) {
    const QProcessEnvironment noDisplay = environment([](QProcessEnvironment& all) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) all.remove(QString::fromLatin1(name));
    });
    const std::vector<std::tuple<const char*, QStringList, QProcessEnvironment>> cases{
        {"--headless", {QStringLiteral("--headless")}, environment()},
        {"no display", {}, noDisplay},
    };
    for (const auto& [name, options, with] : cases) {
        SCOPED_TRACE(name);
        EXPECT_NE(help(options, with).find(LaunchArguments::headlessLine), std::string::npos);
        start(options, with);
        EXPECT_EQ(currentBackup(), Words::key::shortcutNotBacking());
        EXPECT_TRUE(windowsTitled(QStringLiteral("Orrery")).isEmpty()) << app.readAll().toStdString();
        TearDown();
    }
}

}  // namespace
}  // namespace orrery::test
