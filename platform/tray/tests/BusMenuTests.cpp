// The item's menu as a tray host that draws menus itself sees it, on a private session bus:
// the item's Menu property names the object that answers, GetLayout gives the entries, a
// "clicked" event runs an entry's action, and a change of the menu is announced.
#include "platform/tray/StatusItem.h"

#include "testing/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// A pair of integers, (ii): a structure no method of the menu takes.
struct IntPair {
    // Sent in lists where the menu takes plain ids or larger structures, so only the item's type
    // check can tell it from a good argument.
    int first = 0;
    int second = 0;
};
// Lets a QVariant carry the pair. Together with the two stream operators and the
// qDBusRegisterMetaType calls in the test of wrong types, this is what puts a list of pairs on the
// bus.
Q_DECLARE_METATYPE(IntPair)
QDBusArgument& operator<<(QDBusArgument& out, const IntPair& pair) {
    // The structure brackets give the signature (ii); without them the two numbers would go out as
    // separate values.
    out.beginStructure();
    out << pair.first << pair.second;
    out.endStructure();
    return out;
}
// No test here reads a pair back, but qDBusRegisterMetaType needs both operators to register a
// type.
const QDBusArgument& operator>>(const QDBusArgument& in, IntPair& pair) {
    in.beginStructure();
    in >> pair.first >> pair.second;
    in.endStructure();
    return in;
}

namespace platform::tray {
namespace {

const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");

QCoreApplication& trayTestApplication() {
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "tray-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs this thread's event loop until `done` holds, and returns false after 20 seconds without it.
// The item, the host's replies and the signals all depend on this loop, so a test that waited in
// any other way would block the answer it waits for. A condition that holds already returns true
// without handling an event.
bool spin(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(20'000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One node of a GetLayout reply as text: "id label" with the properties the host draws
// from, indented by depth.
void readLayout(const QDBusArgument& in, int depth, std::vector<std::string>& out) {
    int id = 0;
    QVariantMap properties;
    // A node is a structure of an id, a map of properties and an array of children, and has to be
    // read in exactly that order.
    in.beginStructure();
    in >> id >> properties;
    std::string line = std::string(size_t(depth) * 2, ' ') + std::to_string(id);
    // QVariantMap is sorted by key, so the properties come out in alphabetical order whatever
    // order the item sent them in. The expected lines in the tests rely on this: "enabled" stands
    // before "label", and "visible" last.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        line += " " + it.key().toStdString() + "=" + it.value().toString().toStdString();
    // The node is added before its children are read, so a parent stands directly above its
    // submenu: entry 5 at depth 1, then "    6 ..." at depth 2 with four spaces.
    out.push_back(line);
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        // Each child is a variant around another structure, which QtDBus hands over as a
        // QDBusArgument still to be read, so the same function can read it. An entry without
        // children has an empty array, and that ends the recursion.
        readLayout(child.variant().value<QDBusArgument>(), depth + 1, out);
    }
    in.endArray();
    in.endStructure();
}

// The layout's announcements, as a host listening to the menu hears them.
class Announcements : public QObject {
    Q_OBJECT
public:
    // In order of arrival, so back() is the revision announced last.
    std::vector<uint> revisions;
    int propertyUpdates = 0;
public slots:
    // The SLOT strings given to host.connect must match these signatures. The second argument of
    // the signal is not used.
    void layoutUpdated(uint revision, int) { revisions.push_back(revision); }
    // Takes the whole message, so the signal's nested arguments need no registered types; only the
    // number of signals matters.
    void itemsPropertiesUpdated(const QDBusMessage&) { ++propertyUpdates; }
};

// Holds both ends of the conversation on one thread: the item, and a host with its own connection
// to the same private bus. Tests put a menu on the item, then question it through ask and the
// helpers built on it.
class BusMenu : public ::testing::Test {
protected:
    BusMenu() { trayTestApplication(); }
    ~BusMenu() override {
        // The item goes first, while the bus it is registered on still runs.
        item.reset();
        // Connections are kept by name in the process. Without this, the next test's connectToBus
        // would get the old "tray-host" connection, to a bus that has gone, instead of one to its
        // own.
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
    }

    // The item's answer to `method` at `path`, asked as the host, without blocking: the
    // item answers on this thread.
    QDBusMessage ask(const QString& path, const QString& interface, const QString& method,
                     const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = host.asyncCall(call);
        // The result of spin is not looked at: a call left unanswered gives a reply of type
        // InvalidMessage, which is neither the ReplyMessage nor the ErrorMessage the tests compare
        // with.
        spin([&] { return pending.isFinished(); });
        return pending.reply();
    }
    std::vector<std::string> layout(uint* revision = nullptr) {
        // Asks from the root, id 0, with depth -1 for all levels and an empty list of names for
        // all properties.
        const QDBusMessage reply = ask(menuPath, dbusMenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        std::vector<std::string> lines;
        // An error or a reply of another shape gives no lines and leaves `revision` as it was, so
        // a comparison with the expected lines fails instead of reading arguments that are not
        // there.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return lines;
        if (revision != nullptr) *revision = reply.arguments().at(0).toUInt();
        readLayout(reply.arguments().at(1).value<QDBusArgument>(), 0, lines);
        return lines;
    }
    // Shows `menu` and finds the item's name on the bus.
    void show(const Menu& menu) {
        item->setMenu(menu);
        item->setVisible(true);
        // The name is looked up only after the item was made visible. With no match `service`
        // stays empty, which the callers assert against before they make a call.
        for (const QString& name : host.interface()->registeredServiceNames().value())
            if (name.startsWith(QStringLiteral("org.kde.StatusNotifierItem-"))) service = name;
        // Set as a constant here; the first test reads the path from the item's Menu property and
        // checks that it is this one.
        menuPath = QStringLiteral("/MenuBar");
    }
    // The reply tells whether the menu has the entry, not whether an action ran: a disabled entry
    // is answered normally too. The data must be wrapped in a QDBusVariant to travel as a variant;
    // a bare 0 would go out as an integer, which the test of wrong types expects to be refused.
    QDBusMessage click(int id) {
        return ask(menuPath, dbusMenu, QStringLiteral("Event"),
                   {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    }

    // Declared first because the host and the item are both made from its address, and so
    // destroyed after them.
    orrery::test::PrivateBus bus;
    QDBusConnection host = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("tray-host"));
    std::unique_ptr<StatusItem> item = makeBusStatusItem(bus.address());
    QString service;
    QString menuPath;
};

TEST_F(BusMenu, AHostReadsTheMenuClicksAnEntryAndHearsOfChanges) {
    ASSERT_NE(item, nullptr);
    int stopped = 0;
    int opened = 0;
    // One entry of each kind the layout has to tell apart: disabled, separator, with an action,
    // checked, and with a submenu.
    Menu menu{.entries = {
                  {.id = 1, .label = "Copying 3_of 5", .enabled = false},
                  {.id = 2, .separator = true},
                  {.id = 3, .label = "Stop", .activate = [&] { ++stopped; }},
                  {.id = 4, .label = "Sound", .checked = true},
                  {.id = 5, .label = "More", .children = {{.id = 6, .label = "Open", .activate = [&] { ++opened; }}}},
              }};
    item->setMenu(menu);
    item->setVisible(true);
    for (const QString& name : host.interface()->registeredServiceNames().value())
        if (name.startsWith(QStringLiteral("org.kde.StatusNotifierItem-"))) service = name;
    ASSERT_FALSE(service.isEmpty());

    // The item names its menu, and that object answers as a menu of protocol version 3.
    const QDBusMessage named = ask(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
    ASSERT_EQ(named.type(), QDBusMessage::ReplyMessage) << named.errorMessage().toStdString();
    // The property arrives as a variant that holds an object path, hence the two steps of
    // unwrapping. The calls below go to the path the item gave.
    menuPath = named.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    EXPECT_EQ(menuPath, QStringLiteral("/MenuBar"));
    const QDBusMessage version = ask(menuPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                     {dbusMenu, QStringLiteral("Version")});
    ASSERT_EQ(version.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(version.arguments().at(0).value<QDBusVariant>().variant().toUInt(), 3u);

    uint first = 0;
    // In this protocol a single underscore in a label marks the access key, so the one in "3_of 5"
    // has to arrive doubled, as "3__of 5", to be shown as itself.
    EXPECT_EQ(layout(&first), (std::vector<std::string>{
                                  "0 children-display=submenu",
                                  "  1 enabled=false label=Copying 3__of 5 visible=true",
                                  "  2 type=separator visible=true",
                                  "  3 enabled=true label=Stop visible=true",
                                  "  4 enabled=true label=Sound toggle-state=1 toggle-type=checkmark visible=true",
                                  "  5 children-display=submenu enabled=true label=More visible=true",
                                  "    6 enabled=true label=Open visible=true",
                              }));

    // A click runs the entry's action, in a submenu too; a disabled entry's does not run,
    // and an entry the menu does not have is an error.
    EXPECT_EQ(click(3).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(click(6).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(click(1).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(click(42).type(), QDBusMessage::ErrorMessage);
    // The counts are waited for, so the test does not depend on an action having run by the time
    // its click is answered. The exact values also catch an action that ran twice.
    EXPECT_TRUE(spin([&] { return stopped == 1 && opened == 1; })) << stopped << " " << opened;

    // The menu changes: the host hears of it and reads the new entries.
    Announcements heard;
    // Connected before the menu is set again, since a signal sent earlier would be missed and the
    // check for silence would prove nothing.
    ASSERT_TRUE(host.connect(service, menuPath, dbusMenu, QStringLiteral("LayoutUpdated"), &heard,
                             SLOT(layoutUpdated(uint, int))));
    ASSERT_TRUE(host.connect(service, menuPath, dbusMenu, QStringLiteral("ItemsPropertiesUpdated"), &heard,
                             SLOT(itemsPropertiesUpdated(QDBusMessage))));
    ask(menuPath, dbusMenu, QStringLiteral("AboutToShow"), {0});  // the match rules are in place after a round trip
    item->setMenu(menu);
    // Messages from one sender arrive in the order they were sent, so an announcement sent by
    // setMenu would reach the host ahead of this reply.
    ask(menuPath, dbusMenu, QStringLiteral("AboutToShow"), {0});
    EXPECT_TRUE(heard.revisions.empty()) << "the same menu again is no change";

    // Two kinds of change in one step: entry 1 keeps its id and gets a new label, while id 3 gives
    // way to id 7 at the same place.
    menu.entries[0].label = "Copying 4 of 5";
    menu.entries[2] = {.id = 7, .label = "Back Up Now", .enabled = false};
    item->setMenu(menu);
    ASSERT_TRUE(spin([&] { return !heard.revisions.empty() && heard.propertyUpdates == 1; }));
    EXPECT_GT(heard.revisions.back(), first);
    uint second = 0;
    const std::vector<std::string> changed = layout(&second);
    // The layout has to carry the revision announced last, as this is how a host knows that what
    // it read is current.
    EXPECT_EQ(second, heard.revisions.back());
    ASSERT_EQ(changed.size(), 7u);
    EXPECT_EQ(changed[1], "  1 enabled=false label=Copying 4 of 5 visible=true");
    EXPECT_EQ(changed[3], "  7 enabled=false label=Back Up Now visible=true");
    EXPECT_EQ(click(3).type(), QDBusMessage::ErrorMessage) << "Stop has gone";
    EXPECT_EQ(click(7).type(), QDBusMessage::ReplyMessage) << "a disabled entry is there, and does nothing";
    // Still 1 from the first click: the action of the entry that was removed did not run again.
    EXPECT_EQ(stopped, 1);
}

// Every method answered by hand checks the types of its arguments before it reads one: a
// call of the wrong types is answered InvalidArgs, and the item goes on answering. Read as
// the types they are not, such arguments took the application down.
TEST_F(BusMenu, ACallWithArgumentsOfTheWrongTypesIsAnsweredInvalidArgs) {
    ASSERT_NE(item, nullptr);
    // QtDBus can send a custom type only once it is registered, and the list needs a registration
    // of its own besides the pair.
    qDBusRegisterMetaType<IntPair>();
    qDBusRegisterMetaType<QList<IntPair>>();
    int pressed = 0;
    show(Menu{.entries = {{.id = 1, .label = "Stop", .activate = [&] { ++pressed; }}}});
    ASSERT_FALSE(service.isEmpty());

    // An array of integers is what GetGroupProperties takes as its ids, so the row that passes it
    // alone is wrong only in lacking the names.
    const QVariant ints = QVariant::fromValue(QList<int>{3, 1, 2});
    const QVariant pairs = QVariant::fromValue(QList<IntPair>{{1, 2}, {3, 4}});
    const QVariant names = QStringList{QStringLiteral("label")};
    const QVariant data = QVariant::fromValue(QDBusVariant(0));
    const QVariant clicked = QStringLiteral("clicked");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString notifierItem = QStringLiteral("org.kde.StatusNotifierItem");
    // Some rows have a wrong type and some have too few arguments. Several are close to a good
    // call: GetLayout with 0u differs from a right one only in the sign of the id's type, and
    // Event with a bare 0 only in the missing variant.
    const struct {
        QString path;
        QString interface;
        QString method;
        QVariantList arguments;
    } calls[] = {
        {menuPath, dbusMenu, QStringLiteral("EventGroup"), {ints}},
        {menuPath, dbusMenu, QStringLiteral("EventGroup"), {pairs}},
        {menuPath, dbusMenu, QStringLiteral("EventGroup"), {1, clicked, data, 0u}},
        {menuPath, dbusMenu, QStringLiteral("EventGroup"), {}},
        {menuPath, dbusMenu, QStringLiteral("GetGroupProperties"), {pairs, names}},
        {menuPath, dbusMenu, QStringLiteral("GetGroupProperties"), {names, ints}},
        {menuPath, dbusMenu, QStringLiteral("GetGroupProperties"), {ints}},
        {menuPath, dbusMenu, QStringLiteral("GetLayout"), {0, -1}},
        {menuPath, dbusMenu, QStringLiteral("GetLayout"), {0u, -1, names}},
        {menuPath, dbusMenu, QStringLiteral("GetLayout"), {pairs, -1, names}},
        {menuPath, dbusMenu, QStringLiteral("GetProperty"), {QStringLiteral("label"), 1}},
        {menuPath, dbusMenu, QStringLiteral("Event"), {1, clicked, 0, 0u}},
        {menuPath, dbusMenu, QStringLiteral("Event"), {1, clicked, data}},
        {menuPath, dbusMenu, QStringLiteral("AboutToShow"), {ints}},
        {menuPath, dbusMenu, QStringLiteral("AboutToShow"), {QStringLiteral("0")}},
        {menuPath, dbusMenu, QStringLiteral("AboutToShowGroup"), {pairs}},
        {menuPath, dbusMenu, QStringLiteral("AboutToShowGroup"), {1}},
        {menuPath, properties, QStringLiteral("Get"), {dbusMenu, 1}},
        {menuPath, properties, QStringLiteral("GetAll"), {ints}},
        {QStringLiteral("/StatusNotifierItem"), properties, QStringLiteral("Get"), {pairs, names}},
        {QStringLiteral("/StatusNotifierItem"), notifierItem, QStringLiteral("Activate"), {ints}},
        {QStringLiteral("/StatusNotifierItem"), notifierItem, QStringLiteral("ContextMenu"), {1.5, 2.5}},
        {QStringLiteral("/StatusNotifierItem"), notifierItem, QStringLiteral("Scroll"), {1, 2}},
    };
    for (const auto& c : calls) {
        const QDBusMessage answer = ask(c.path, c.interface, c.method, c.arguments);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage) << c.method.toStdString();
        // The name is checked besides the type, because another error, such as one for an unknown
        // method, would not show that the arguments were checked.
        EXPECT_EQ(answer.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))
            << c.method.toStdString() << " (" << answer.signature().toStdString() << "): "
            << answer.errorMessage().toStdString();
    }
    // The malformed Event and EventGroup rows name entry 1 and "clicked", yet none of them may
    // press it.
    EXPECT_EQ(pressed, 0);

    // The item is still there and answers calls of the right types.
    const QDBusMessage group = ask(menuPath, dbusMenu, QStringLiteral("EventGroup"),
                                   {QVariant::fromValue(QList<IntPair>())});
    // An empty list still has the signature of a list of pairs, so it is refused by its type
    // although it holds no element that could be misread.
    EXPECT_EQ(group.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(layout(), (std::vector<std::string>{"0 children-display=submenu", "  1 enabled=true label=Stop visible=true"}));
    EXPECT_EQ(click(1).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(spin([&] { return pressed == 1; }));
}

// Only the user who runs the application may use the item and its menu, as its shortcuts:
// a bus made for other users too would let them press its entries.
TEST_F(BusMenu, AnotherUserIsRefused) {
    // Only root can start a process under another user's id, which setpriv does below.
    if (::geteuid() != 0) GTEST_SKIP() << "calling as another user needs root";
    ASSERT_NE(item, nullptr);
    int clicked = 0;
    show(Menu{.entries = {{.id = 1, .label = "Stop", .activate = [&] { ++clicked; }}}});
    ASSERT_FALSE(service.isEmpty());
    // A session bus by default turns other users away when they connect. Here they have to get
    // through, so that the refusal comes from the item.
    bus.admitOtherUsers();

    // Runs dbus-send, behind `runner` if one is given, and returns what it printed. It waits with
    // spin because the item answers the child process from this thread.
    const auto call = [&](const QStringList& runner, const QString& path, const QString& method,
                          const QStringList& arguments) {
        QStringList command = runner;
        command << QStringLiteral("dbus-send") << QStringLiteral("--bus=") + QString::fromStdString(bus.address())
                << QStringLiteral("--print-reply") << QStringLiteral("--dest=") + service << path << method;
        command << arguments;
        QProcess process;
        // dbus-send reports an error reply on standard error, and the checks search for that text
        // in the one output.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The second argument is taken by reference, so start sees the list without its first
        // element whichever argument is evaluated first. With an empty `runner` the program is
        // dbus-send itself.
        process.start(command.takeFirst(), command);
        EXPECT_TRUE(spin([&] { return process.state() == QProcess::NotRunning; }));
        return process.readAll().toStdString();
    };
    const QStringList asNobody = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                  QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
    // The same four arguments as click(1) sends, in the notation of dbus-send.
    const QStringList pressOne = {QStringLiteral("int32:1"), QStringLiteral("string:clicked"),
                               QStringLiteral("variant:int32:0"), QStringLiteral("uint32:0")};
    const struct {
        QString path;
        QString method;
        QStringList arguments;
    } calls[] = {
        {menuPath, dbusMenu + QStringLiteral(".Event"), pressOne},
        {menuPath, dbusMenu + QStringLiteral(".AboutToShow"), {QStringLiteral("int32:0")}},
        {menuPath, QStringLiteral("org.freedesktop.DBus.Properties.GetAll"), {QStringLiteral("string:") + dbusMenu}},
        {QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem.Activate"),
         {QStringLiteral("int32:0"), QStringLiteral("int32:0")}},
    };
    for (const auto& c : calls) {
        const std::string said = call(asNobody, c.path, c.method, c.arguments);
        // Searching for the item's own message also fails the test when the command could not run
        // at all, as the output then lacks it.
        EXPECT_NE(said.find("org.freedesktop.DBus.Error.AccessDenied: only the user who runs the application may "
                            "use its tray item"),
                  std::string::npos)
            << c.method.toStdString() << ": " << said;
    }
    EXPECT_EQ(clicked, 0);
    // The same call from this process's user is answered.
    const std::string said = call({}, menuPath, dbusMenu + QStringLiteral(".Event"), pressOne);
    EXPECT_EQ(said.find("Error"), std::string::npos) << said;
    // Shows that the refused Event was a good call: the same arguments press the entry when the
    // right user sends them.
    EXPECT_TRUE(spin([&] { return clicked == 1; }));
}

}  // namespace
}  // namespace platform::tray

#include "BusMenuTests.moc"
