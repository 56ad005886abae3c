// The App Shortcuts on the bus: who may call them (the test bus admits every user, as a bus
// set up for other users would: the application itself must refuse them), and the delegate
// whose model they answer over once launching has finished.
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/HeadlessWindows.h"
#include "Orrery/shell/ShortcutsBus.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/ModelFixture.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ScriptedPhotoSource.h"

#include "testing/PrivateBus.h"

#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// Serves the shortcuts from this process on a private bus and calls them from separate dbus-send
// processes, so a caller can run as another user. The served side answers through this thread's
// event loop, so a test that waits for a call must keep that loop turning.
class ShortcutsBusCallers : public ModelFixture {
protected:
    // Qt keeps a named connection open until it is disconnected by name, so dropping the `server`
    // member alone would leave it registered. This body runs before the members go, while the bus
    // is still there.
    ~ShortcutsBusCallers() override { QDBusConnection::disconnectFromBus(serverName); }

    struct Said {
        int status = -1;
        std::string text;  // standard output and error
    };

    // Starts calling `method` of the served shortcuts with dbus-send, run by `runner` (a
    // program and its arguments that run the rest, or nothing).
    std::unique_ptr<QProcess> start(const QStringList& runner, const QString& method,
                                    const QStringList& arguments = {}) {
        QStringList command = runner;
        command << QStringLiteral("dbus-send") << QStringLiteral("--bus=") + QString::fromStdString(bus.address())
                << QStringLiteral("--print-reply") << QStringLiteral("--dest=") + server.baseService()
                << ShortcutsBus::objectPath(id) << QString::fromUtf8(ShortcutsBus::interfaceName) + "." + method;
        command << arguments;
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        // start() takes the list by reference, so it sees it without the program that takeFirst()
        // removed, whichever argument is evaluated first.
        process->start(command.takeFirst(), command);
        return process;
    }
    // What the call said, once it has ended (the event loop runs meanwhile).
    static Said finish(QProcess& process) {
        // QProcess's own blocking wait would stop the loop that has to answer the call.
        EXPECT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }));
        return {.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                .text = process.readAll().toStdString()};
    }
    // Runs a call to its end; unfit for one whose answer needs the test to act meanwhile, which
    // takes start() and finish() apart. The temporary process lives until finish() has returned.
    Said call(const QStringList& runner, const QString& method, const QStringList& arguments = {}) {
        SCOPED_TRACE(method.toStdString());
        return finish(*start(runner, method, arguments));
    }

    // Declaration order matters: the server connection is built from the bus's address and the
    // name above it, and destruction in reverse ends the bus after the connection.
    PrivateBus bus;
    const std::string id = "org.example.Shortcuts";
    // Qt hands back the existing connection when a name is reused, so a fresh UUID keeps a test
    // off an earlier one's bus.
    QString serverName = QStringLiteral("shortcuts-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection server = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), serverName);
    ShortcutsBus shortcuts;
};

TEST_F(ShortcutsBusCallers, TheUserWhoRunsTheApplicationIsAnswered) {
    ASSERT_TRUE(shortcuts.serve(server, id));
    const Said said = call({}, QStringLiteral("CurrentBackup"));
    EXPECT_EQ(said.status, 0) << said.text;
    EXPECT_NE(said.text.find(Words::key::shortcutNotBacking()), std::string::npos) << said.text;
}

TEST_F(ShortcutsBusCallers, AnotherUserIsRefusedByEveryMethod) {
    if (::geteuid() != 0) GTEST_SKIP() << "calling as another user needs root";
    ASSERT_TRUE(shortcuts.serve(server, id));
    bus.admitOtherUsers();

    // setpriv wants to be told what to do with the supplementary groups when it changes the group;
    // clearing them leaves none of root's behind.
    const QStringList asNobody = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                  QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
    const struct {
        QString method;
        QStringList arguments;
    } calls[] = {{QStringLiteral("BackUpNow"), {}},
                 {QStringLiteral("StopBackup"), {}},
                 {QStringLiteral("CurrentBackup"), {}},
                 {QStringLiteral("LastBackup"), {}},
                 {QStringLiteral("UseFolder"), {QStringLiteral("string:/tmp")}}};
    for (const auto& c : calls) {
        const Said said = call(asNobody, c.method, c.arguments);
        EXPECT_NE(said.status, 0) << c.method.toStdString() << ": " << said.text;
        // A non-zero status alone could also come from setpriv or the bus daemon failing, so the
        // application's own error name and message are required.
        EXPECT_NE(said.text.find("org.freedesktop.DBus.Error.AccessDenied: only the user who runs the application "
                                 "may use its shortcuts"),
                  std::string::npos)
            << c.method.toStdString() << ": " << said.text;
    }
    // The same call from this process's user is still answered.
    EXPECT_EQ(call({}, QStringLiteral("CurrentBackup")).status, 0);
}

TEST_F(ShortcutsBusCallers, TheLaunchedDelegatesModelAnswersAndCountsTheCallsUntilTheDelegateGoes) {
    ASSERT_TRUE(shortcuts.serve(server, id));
    const fs::path folder = home.home() / "Backups";
    fs::create_directories(folder);
    const QStringList useFolder = {QStringLiteral("string:") + QString::fromStdString(folder.string())};
    const std::string notLaunched = folder.string() + ": the application has not finished launching";
    Said said = call({}, QStringLiteral("UseFolder"), useFolder);
    EXPECT_NE(said.status, 0) << said.text;
    EXPECT_NE(said.text.find(notLaunched), std::string::npos) << said.text;
    {
        // The inner scope ends the delegate while the shortcuts stay served, so the calls after it
        // meet a delegate that is gone.
        HeadlessWindows windows{larkspur::Log(id, "window")};
        int quits = 0;
        const auto makeModel = [this](std::shared_ptr<larkspur::AppContext>) {
            return make(std::make_shared<ScriptedPhotoSource>());
        };
        AppDelegate delegate(context, makeModel, windows, [&] { ++quits; });
        windows.lastClosed = [&] { delegate.lastWindowClosed(); };
        windows.open();
        delegate.didFinishLaunching(true);
        shortcuts.launched(delegate);

        said = call({}, QStringLiteral("UseFolder"), useFolder);
        EXPECT_EQ(said.status, 0) << said.text;
        EXPECT_NE(said.text.find(folder.string()), std::string::npos) << said.text;
        EXPECT_EQ(delegate.model().drive()->destination(), folder);

        // Back Up Now decides once its refresh has counted the library on a worker; the
        // window closing after the answer quits at once.
        workers->runJobs();
        scheduler->drain();
        // call() would hang here: the answer waits for a worker job that runs only when this test
        // calls runJobs().
        const auto backUp = start({}, QStringLiteral("BackUpNow"));
        ASSERT_TRUE(spinUntil([&] { return workers->pendingJobs() > 0; })) << "the refresh counts the library";
        workers->runJobs();
        scheduler->drain();
        said = finish(*backUp);
        EXPECT_NE(said.status, 0) << "the tests' drive cannot be written: " << said.text;
        EXPECT_NE(said.text.find(ShortcutsBus::refusedError), std::string::npos) << said.text;
        delegate.closeMainWindows();
        EXPECT_EQ(quits, 1);
    }
    // UseFolder gives the same refusal as before launching, while StopBackup is still answered
    // with a text of its own.
    said = call({}, QStringLiteral("UseFolder"), useFolder);
    EXPECT_NE(said.text.find(notLaunched), std::string::npos) << "a delegate that went is not kept: " << said.text;
    EXPECT_NE(call({}, QStringLiteral("StopBackup")).text.find(Words::key::shortcutNothing()), std::string::npos);
}

}  // namespace
}  // namespace orrery::test
