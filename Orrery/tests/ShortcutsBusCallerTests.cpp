// Who may call the App Shortcuts on the bus. The test bus admits every user, as a bus set
// up for other users would: the application itself must refuse them.
#include "Orrery/ShortcutsBus.h"
#include "Orrery/tests/EventLoop.h"
#include "OrreryCore/WordsKey.h"

#include "testing/PrivateBus.h"

#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

class ShortcutsBusCallers : public ::testing::Test {
protected:
    ~ShortcutsBusCallers() override { QDBusConnection::disconnectFromBus(serverName); }

    struct Said {
        int status = -1;
        std::string text;  // standard output and error
    };

    // Calls `method` of the served shortcuts with dbus-send, run by `runner` (a program
    // and its arguments that run the rest, or nothing).
    Said call(const QStringList& runner, const QString& method, const QStringList& arguments = {}) {
        QStringList command = runner;
        command << QStringLiteral("dbus-send") << QStringLiteral("--bus=") + QString::fromStdString(bus.address())
                << QStringLiteral("--print-reply") << QStringLiteral("--dest=") + server.baseService()
                << ShortcutsBus::objectPath(id) << QString::fromUtf8(ShortcutsBus::interfaceName) + "." + method;
        command << arguments;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command.takeFirst(), command);
        EXPECT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; })) << method.toStdString();
        return {.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                .text = process.readAll().toStdString()};
    }

    PrivateBus bus;
    const std::string id = "org.example.Shortcuts";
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
    // Let the other user reach the bus's socket, as a bus made for other users would.
    const std::string address = bus.address();
    const size_t start = address.find("path=") + 5;
    const fs::path socket = address.substr(start, address.find(',', start) - start);
    fs::permissions(socket.parent_path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(socket, fs::perms::all);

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
        EXPECT_NE(said.text.find("org.freedesktop.DBus.Error.AccessDenied: only the user who runs the application "
                                 "may use its shortcuts"),
                  std::string::npos)
            << c.method.toStdString() << ": " << said.text;
    }
    // The same call from this process's user is still answered.
    EXPECT_EQ(call({}, QStringLiteral("CurrentBackup")).status, 0);
}

}  // namespace
}  // namespace orrery::test
