// The tray item as a tray host sees it: on a virtual X server, with a StatusNotifier
// watcher of the test's own on the private session bus (a desktop's tray host registers
// one), the item registers while the model has it shown and unregisters when it hides, an
// Activate from the host toggles the panel and places it at the host's point, and the item
// exports its title, themed icon name and menu. Without a watcher no tray is available.
#include "LarkspurUI/KitImports.h"
#include "Orrery/views/StatusController.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/texts/Words.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMenu>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMutex>
#include <QQmlEngine>
#include <QSystemTrayIcon>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace orrery::views::test {
namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// A StatusNotifier watcher with a host: it records the items that register and forgets an
// item whose bus name goes. It answers on a thread of its own, since the item's set-up
// asks it questions and waits for the answers on the main thread.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        {
            QMutexLocker lock(&mutex_);
            items_.append(service);
        }
        names_->addWatchedService(service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

public:
    // Made on the watcher's thread.
    void watch(const QDBusConnection& connection) {
        names_ = new QDBusServiceWatcher(QString(), connection, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(names_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
            {
                QMutexLocker lock(&mutex_);
                items_.removeAll(service);
            }
            names_->removeWatchedService(service);
            emit StatusNotifierItemUnregistered(service);
        });
    }

private:
    mutable QMutex mutex_;
    QStringList items_;
    QDBusServiceWatcher* names_ = nullptr;
};

// The watcher on its thread and its own connection to the session bus, holding the
// watcher's well-known name while `present`. Everything of the watcher is made, exported and
// taken down on its thread.
class Watcher {
public:
    Watcher() : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-watcher"))) {
        thread_.start();
        onThread([this] {
            watcher_ = new FakeWatcher;
            watcher_->watch(connection_);
            connection_.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher_,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                           QDBusConnection::ExportAllProperties);
        });
    }
    ~Watcher() {
        onThread([this] {
            connection_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            delete watcher_;
        });
        thread_.quit();
        thread_.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-watcher"));
    }

    void setPresent(bool present) {
        if (present)
            ASSERT_TRUE(connection_.registerService(watcherName)) << connection_.lastError().message().toStdString();
        else
            connection_.unregisterService(watcherName);
    }
    QStringList items() const { return watcher_->items(); }

private:
    void onThread(const std::function<void()>& work) {
        QObject here;
        here.moveToThread(&thread_);
        QMetaObject::invokeMethod(&here, work, Qt::BlockingQueuedConnection);
    }

    QDBusConnection connection_;
    QThread thread_;
    FakeWatcher* watcher_ = nullptr;
};

// The item's answer to a call of `method` on its interface (or on the properties
// interface) at `path`, asked without blocking: the item answers on this thread.
QDBusMessage ask(const QString& service, const QString& interface, const QString& method, const QVariantList& arguments,
                 const QString& path = QStringLiteral("/StatusNotifierItem")) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    spinUntil([&] { return pending.isFinished(); });
    return pending.reply();
}

QVariant itemProperty(const QString& service, const QString& name) {
    const QDBusMessage reply =
        ask(service, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {itemInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// The top rows of the item's menu at `path`, as a host draws them: a label, in brackets when
// disabled, "-" for a separator; with each row's id.
std::vector<std::pair<int, std::string>> menuRows(const QString& service, const QString& path) {
    const QDBusMessage reply = ask(service, menuInterface, QStringLiteral("GetLayout"), {0, 1, QStringList()}, path);
    std::vector<std::pair<int, std::string>> rows;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return rows;
    const QDBusArgument layout = reply.arguments().at(1).value<QDBusArgument>();
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument entry = child.variant().value<QDBusArgument>();
        entry.beginStructure();
        entry >> id >> properties;
        entry.endStructure();
        const std::string label = properties.value(QStringLiteral("label")).toString().toStdString();
        if (properties.value(QStringLiteral("type")).toString() == QStringLiteral("separator")) {
            rows.emplace_back(id, "-");
        } else {
            rows.emplace_back(id, properties.value(QStringLiteral("enabled")).toBool() ? label : "[" + label + "]");
        }
    }
    layout.endArray();
    layout.endStructure();
    return rows;
}

std::vector<std::string> labels(const std::vector<std::pair<int, std::string>>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.second);
    return out;
}

std::vector<std::string> contextRows(QMenu& menu) {
    std::vector<std::string> out;
    for (const QAction* action : menu.actions()) {
        const std::string text = action->text().toStdString();
        out.push_back(action->isSeparator() ? "-" : action->isEnabled() ? text : "[" + text + "]");
    }
    return out;
}

// The menu's layout revisions, as a host listening to it hears them.
class LayoutListener : public QObject {
    Q_OBJECT
public:
    std::vector<uint> revisions;
public slots:
    void layoutUpdated(uint revision, int) { revisions.push_back(revision); }
};

class StatusTray : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        viewsApplication();
        watcher = std::make_unique<Watcher>();
        // Qt decides once per process whether the tray is reached over D-Bus, when it is
        // first asked with a watcher on the bus or not: ask it now, with one, so that each
        // test sees only its own watcher's presence, in any order.
        watcher->setPresent(true);
        QSystemTrayIcon::isSystemTrayAvailable();
        watcher->setPresent(false);
    }
    static void TearDownTestSuite() { watcher.reset(); }

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server: Xvfb did not start";
        larkspur::ui::addKitImports(engine);
    }
    void TearDown() override {
        if (watcher) watcher->setPresent(false);
    }

    static inline std::unique_ptr<Watcher> watcher;
    QQmlEngine engine;
};

TEST_F(StatusTray, TheItemRegistersWhileShownAndAnActivateTogglesThePanel) {
    watcher->setPresent(true);
    WindowState state("ready");
    BackupModel& model = state.model();
    QSystemTrayIcon tray;
    StatusController status(model, tray, engine, [] {});
    EXPECT_TRUE(StatusController::available());

    // Nothing runs and no schedule is on: nothing registers.
    QCoreApplication::processEvents();
    EXPECT_TRUE(watcher->items().isEmpty());

    model.scheduling()->setNightly(true);
    ASSERT_TRUE(spinUntil([&] { return watcher->items().size() == 1; })) << "switching a schedule on shows the item";
    const QString item = watcher->items().constFirst();
    EXPECT_EQ(itemProperty(item, QStringLiteral("Title")).toString().toStdString(), Words::appName());
    EXPECT_EQ(itemProperty(item, QStringLiteral("IconName")).toString(), QStringLiteral("org.example.orrery-symbolic"));

    ask(item, itemInterface, QStringLiteral("Activate"), {100, 10});
    ASSERT_TRUE(spinUntil([&] { return status.panel().isShown(); })) << "the host's Activate opens the panel";
    ASSERT_NE(status.panel().shownPanel(), nullptr);
    EXPECT_TRUE(status.panel().shownPanel()->isVisible());
    ask(item, itemInterface, QStringLiteral("Activate"), {100, 10});
    EXPECT_TRUE(spinUntil([&] { return !status.panel().isShown(); })) << "a second closes it";

    // A run keeps it while the schedule goes off; once the run has ended it goes.
    ModelProbe(model).setProgress(RunProgress{});
    model.scheduling()->setNightly(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher->items().size(), 1);
    ModelProbe(model).setProgress(std::nullopt);
    EXPECT_TRUE(spinUntil([&] { return watcher->items().isEmpty(); })) << "nothing runs and both are off";
}

// The panel hangs at the point of the click, the pointer on the item, kept inside the
// screen's available area: under a point in the top right corner, above one at the bottom.
TEST_F(StatusTray, ThePanelHangsAtTheClickInsideTheScreen) {
    watcher->setPresent(true);
    WindowState state("ready");
    QSystemTrayIcon tray;
    StatusController status(state.model(), tray, engine, [] {});
    state.model().scheduling()->setNightly(true);
    ASSERT_TRUE(spinUntil([&] { return watcher->items().size() == 1; }));
    const QString item = watcher->items().constFirst();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    const auto openAt = [&](QPoint pointer) -> QRect {
        QCursor::setPos(pointer);
        spinUntil([&] { return QCursor::pos() == pointer; });
        ask(item, itemInterface, QStringLiteral("Activate"), {pointer.x(), pointer.y()});
        if (!spinUntil([&] { return status.panel().shownPanel() != nullptr; })) return {};
        const QRect placed = status.panel().shownPanel()->geometry();
        ask(item, itemInterface, QStringLiteral("Activate"), {pointer.x(), pointer.y()});
        spinUntil([&] { return !status.panel().isShown(); });
        return placed;
    };
    const QRect corner = openAt(QPoint(area.right() - 2, 5));
    ASSERT_TRUE(corner.isValid()) << "the host's Activate opens the panel";
    EXPECT_EQ(corner.right(), area.right() - 8) << "8 pt inside the right edge";
    EXPECT_EQ(corner.top(), std::max(area.top(), 5 + 1 + 6)) << "under the point";

    const QRect low = openAt(QPoint(area.center().x(), area.bottom() - 10));
    ASSERT_TRUE(low.isValid());
    EXPECT_NEAR(low.center().x(), area.center().x(), 1) << "centred on the point";
    EXPECT_EQ(low.bottom() + 1, area.bottom() - 10 - 6) << "above a point at the bottom";
}

// The host's point, not the pointer: Activate(1500, 5) with the pointer at the bottom left
// opens the panel under that point, kept inside the available area.
TEST_F(StatusTray, ThePanelOpensAtTheHostsActivatePoint) {
    watcher->setPresent(true);
    WindowState state("ready");
    QSystemTrayIcon tray;
    StatusController status(state.model(), tray, engine, [] {});
    ASSERT_NE(status.statusItem(), nullptr) << "a watcher is on the bus: the item is the application's own";
    state.model().scheduling()->setNightly(true);
    ASSERT_TRUE(spinUntil([&] { return watcher->items().size() == 1; }));
    const QString item = watcher->items().constFirst();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint pointer(area.left() + 3, area.bottom() - 3);
    QCursor::setPos(pointer);
    spinUntil([&] { return QCursor::pos() == pointer; });

    ask(item, itemInterface, QStringLiteral("Activate"), {1500, 5});
    ASSERT_TRUE(spinUntil([&] { return status.panel().shownPanel() != nullptr; }));
    const QRect placed = status.panel().shownPanel()->geometry();
    EXPECT_EQ(placed.top(), std::max(area.top(), 5 + 1 + 6)) << "under the point, not above the pointer";
    const int half = placed.width() / 2;
    const int centre = std::clamp(1500, area.left() + 8 + half, area.right() - 8 - half);
    EXPECT_NEAR(placed.center().x(), centre, 1) << "at the point's x, inside the area";
    EXPECT_TRUE(area.contains(placed)) << placed.x() << ", " << placed.y();
    EXPECT_FALSE(tray.isVisible()) << "the toolkit's icon stays out of the tray";
}

// A host that draws the item's menu itself reads it from the object the item's Menu
// property names: the context menu's rows, following the model, whose Open brings the
// main window.
TEST_F(StatusTray, AHostDrawsTheItemsMenuFromTheBus) {
    watcher->setPresent(true);
    WindowState state("ready");
    BackupModel& model = state.model();
    QSystemTrayIcon tray;
    int opened = 0;
    StatusController status(model, tray, engine, [&] { ++opened; });
    model.scheduling()->setNightly(true);
    ASSERT_TRUE(spinUntil([&] { return watcher->items().size() == 1; }));
    const QString item = watcher->items().constFirst();
    const QString menu = itemProperty(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    ASSERT_FALSE(menu.isEmpty());
    const std::vector<std::string> before = contextRows(status.menu());
    EXPECT_EQ(labels(menuRows(item, menu)), before);
    ASSERT_NE(std::ranges::find(before, "Back Up Now"), before.end());

    LayoutListener listener;
    ASSERT_TRUE(QDBusConnection::sessionBus().connect(item, menu, menuInterface, QStringLiteral("LayoutUpdated"),
                                                      &listener, SLOT(layoutUpdated(uint, int))));
    menuRows(item, menu);  // a round trip: the host's match rule is in place
    ModelProbe(model).setProgress(RunProgress{});
    ASSERT_TRUE(spinUntil([&] { return !listener.revisions.empty(); })) << "a run starts: Stop takes Back Up Now's place";
    const auto rows = menuRows(item, menu);
    const std::vector<std::string> after = labels(rows);
    EXPECT_EQ(after, contextRows(status.menu()));
    EXPECT_NE(std::ranges::find(after, "Stop"), after.end());

    const auto open = std::ranges::find(rows, "Open " + Words::appName(), &std::pair<int, std::string>::second);
    ASSERT_NE(open, rows.end());
    ask(item, menuInterface, QStringLiteral("Event"),
        {open->first, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}, menu);
    EXPECT_TRUE(spinUntil([&] { return opened == 1; }));
}

TEST_F(StatusTray, WithoutAWatcherNoTrayIsAvailable) {
    watcher->setPresent(false);
    EXPECT_FALSE(StatusController::available());
    WindowState state("copying");
    QSystemTrayIcon tray;
    StatusController status(state.model(), tray, engine, [] {});
    EXPECT_FALSE(status.property("available").toBool());
    EXPECT_EQ(status.statusItem(), nullptr) << "the toolkit's icon stands in";
}

}  // namespace
}  // namespace orrery::views::test

#include "StatusTrayTests.moc"
