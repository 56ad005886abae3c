// The StatusNotifierItem over the session bus. The object is answered by hand (a virtual
// object) rather than through an adaptor: the item is small, and this library runs no
// meta-object compiler.
#include "platform/tray/StatusItem.h"

#include "platform/tray/BusCalls.h"
#include "platform/tray/BusMenu.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// The protocol's image: (width, height, ARGB bytes).
struct BusPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using BusPixmaps = QList<BusPixmap>;
// The protocol's tooltip: (icon name, icon pixmaps, title, text).
struct BusToolTip {
    QString iconName;
    BusPixmaps pixmaps;
    QString title;
    QString text;
};

// Written in this order the members give (iiay), the element type of IconPixmap in the
// introspection.
QDBusArgument& operator<<(QDBusArgument& out, const BusPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}
// Qt's type registration needs a reader as well as a writer, and both have to agree on the order
// of the members.
const QDBusArgument& operator>>(const QDBusArgument& in, BusPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}
// Gives (sa(iiay)ss); the nested list is written through the BusPixmap operator, so that type has
// to be registered too.
QDBusArgument& operator<<(QDBusArgument& out, const BusToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, BusToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

}  // namespace

Q_DECLARE_METATYPE(BusPixmap)
Q_DECLARE_METATYPE(BusToolTip)

namespace platform::tray {

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
// Serves both as the bus name to call and watch and as the interface name of the watcher's
// methods.
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// A host may rely on these types, so a change here has to be matched in itemMethods for calls and
// in properties() for values.
const char* const introspection = R"xml(<interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
</interface>
)xml";
// The joined "in" argument types that a call is checked against. "ii" is what lets handleMessage
// read two integers as a point.
const Signatures itemMethods{
    {QStringLiteral("Activate"), QStringLiteral("ii")},
    {QStringLiteral("SecondaryActivate"), QStringLiteral("ii")},
    {QStringLiteral("ContextMenu"), QStringLiteral("ii")},
    {QStringLiteral("Scroll"), QStringLiteral("is")},
};

// Copies the bytes into each QByteArray, so the result does not depend on how long the given
// pixmaps live. An empty list gives an empty array, not an error.
BusPixmaps busPixmaps(const std::vector<Pixmap>& pixmaps) {
    BusPixmaps out;
    for (const Pixmap& pixmap : pixmaps) {
        out.append(BusPixmap{.width = pixmap.width,
                             .height = pixmap.height,
                             .argb = QByteArray(reinterpret_cast<const char*>(pixmap.argb.data()),
                                                static_cast<qsizetype>(pixmap.argb.size()))});
    }
    return out;
}

// Joins the application's view of the item with the bus object a host talks to. setLook and
// setMenu may be called while hidden: the state is kept and served once setVisible puts the item
// on the bus. visible_ is true only while the object, the menu and a bus name are all in place,
// and it gates the change signals and the registration with the watcher.
class BusStatusItem final : public StatusItem, public QDBusVirtualObject {
public:
    // `ownConnection`, when not empty, names a connection the item made and closes.
    BusStatusItem(QDBusConnection bus, QString ownConnection)
        : bus_(std::move(bus)), ownConnection_(std::move(ownConnection)), menu_(bus_) {
        // Has to precede the first property reply, which carries these types inside variants.
        qDBusRegisterMetaType<BusPixmap>();
        qDBusRegisterMetaType<BusPixmaps>();
        qDBusRegisterMetaType<BusToolTip>();
        // A tray host that starts (or starts again) after the item knows nothing of it.
        watcher_ = new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
        // Does nothing while hidden, because setVisible registers the item itself when it is
        // shown. With `this` as context, the connection ends with the item.
        QObject::connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            if (visible_) registerWithWatcher();
        });
    }
    // The order matters: the item leaves the bus while its connection is still open, then the
    // watcher that uses the connection goes, and a private connection is closed last. The shared
    // session connection is left open.
    ~BusStatusItem() override {
        setVisible(false);
        // As a child object it would otherwise live until the QObject base is destroyed, after the
        // connection has been closed.
        delete watcher_;
        watcher_ = nullptr;
        if (!ownConnection_.isEmpty()) QDBusConnection::disconnectFromBus(ownConnection_);
    }

    void setLook(const Look& look) override {
        // The new look is stored before the signals go out: they carry no values, so a host
        // answers them by reading the properties again. While hidden, storing it is enough.
        const Look old = std::exchange(look_, look);
        if (!visible_) return;
        if (old.title != look.title) signal(QStringLiteral("NewTitle"));
        if (old.iconName != look.iconName || old.pixmaps != look.pixmaps) signal(QStringLiteral("NewIcon"));
        if (old.toolTip != look.toolTip) signal(QStringLiteral("NewToolTip"));
    }

    // Repeating the current state does nothing. Showing can fail at any of three steps; each
    // failure undoes the earlier steps and leaves the item hidden, so a caller has to ask
    // isVisible to learn the outcome.
    void setVisible(bool visible) override {
        if (visible == visible_) return;
        if (visible) {
            // The object and its menu are published before the name is claimed and the watcher
            // told, so a host that reacts at once finds both there.
            if (!bus_.registerVirtualObject(itemPath, this)) return;
            if (!menu_.publish()) {
                bus_.unregisterObject(itemPath);
                return;
            }
            // The name the protocol asks for; another item of this process may hold one.
            for (int n = 1; service_.isEmpty() && n < 100; ++n) {
                // When a name is refused the next number is tried: process 4242 tries
                // org.kde.StatusNotifierItem-4242-1, then -2, and gives up after -99.
                const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(n);
                if (bus_.registerService(name)) service_ = name;
            }
            // Without a name there is nothing to register with the watcher, so both objects are
            // taken back.
            if (service_.isEmpty()) {
                menu_.withdraw();
                bus_.unregisterObject(itemPath);
                return;
            }
            visible_ = true;
            registerWithWatcher();
        } else {
            visible_ = false;
            // The watcher forgets an item whose name leaves the bus.
            bus_.unregisterService(service_);
            bus_.unregisterObject(itemPath);
            menu_.withdraw();
            // Cleared only after the name has been released. It has to be empty for the next
            // showing, since the loop above claims a name only while service_ is empty.
            service_.clear();
        }
    }
    bool isVisible() const override { return visible_; }
    // Works in either state: the menu object keeps the entries and signals hosts only while it is
    // published.
    void setMenu(const Menu& menu) override { menu_.setMenu(menu); }

    QString introspect(const QString&) const override { return QString::fromLatin1(introspection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        // The map is built afresh from look_ for each call, so a host reads the current look
        // without any cache to update.
        if (message.interface() == propertiesInterface) return answerProperties(message, connection, properties());
        if (!message.interface().isEmpty() && message.interface() != itemInterface) return false;
        const Admission admission = admit(message, connection, itemMethods);
        if (admission != Admission::admitted) return admission == Admission::answered;
        // A lambda, so that the arguments are read only for methods that carry a point; the second
        // argument of Scroll is a string.
        const auto point = [&] { return Point{.x = arguments.at(0).toInt(), .y = arguments.at(1).toInt()}; };
        if (member == QStringLiteral("Activate")) {
            // Answered before the callback runs, so the host does not wait while the application
            // opens something. The callback may be unset, and the call is still answered.
            connection.send(message.createReply());
            if (onActivate) onActivate(point());
            return true;
        }
        if (member == QStringLiteral("ContextMenu")) {
            // Replied to first, as for Activate, since showing a menu may take as long as the user
            // keeps it open.
            connection.send(message.createReply());
            if (onContextMenu) onContextMenu(point());
            return true;
        }
        if (member == QStringLiteral("SecondaryActivate") || member == QStringLiteral("Scroll")) {
            // A middle click and the wheel do nothing here.
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    // Each value's C++ type has to match the introspection: BusPixmaps gives a(iiay) and
    // QDBusObjectPath gives "o", where a plain string would be sent as "s". The tooltip's text
    // goes in its title field, with the body left empty.
    QVariantMap properties() const {
        // Converted once and used for both the icon and the tooltip.
        const BusPixmaps pixmaps = busPixmaps(look_.pixmaps);
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), QString::fromStdString(look_.id)},
            {QStringLiteral("Title"), QString::fromStdString(look_.title)},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconName"), QString::fromStdString(look_.iconName)},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps)},
            {QStringLiteral("OverlayIconName"), QString()},
            {QStringLiteral("AttentionIconName"), QString()},
            {QStringLiteral("ToolTip"),
             QVariant::fromValue(BusToolTip{.iconName = QString::fromStdString(look_.iconName),
                                            .pixmaps = pixmaps,
                                            .title = QString::fromStdString(look_.toolTip),
                                            .text = QString()})},
            // A click activates the item; its menu comes with ContextMenu, or from Menu for
            // hosts that show it themselves.
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(BusMenu::path))},
        };
    }

    // Fits only signals without arguments, such as NewTitle and NewIcon.
    void signal(const QString& name) const {
        bus_.send(QDBusMessage::createSignal(itemPath, itemInterface, name));
    }

    // Needs a claimed name in service_, so it is called only while visible_ is set: at the end of
    // showing, and when a watcher appears.
    void registerWithWatcher() const {
        QDBusMessage call = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                           watcherService, QStringLiteral("RegisterStatusNotifierItem"));
        call.setArguments({service_});
        // Not waited for: a watcher that does not answer must not hold up the application.
        bus_.asyncCall(call);
    }

    // Declared before menu_ because the constructor initialises menu_ from it, and members are
    // initialised in order of declaration.
    QDBusConnection bus_;
    QString ownConnection_;
    BusMenu menu_;
    QDBusServiceWatcher* watcher_ = nullptr;
    Look look_;
    // The bus name held while shown, and empty while hidden.
    QString service_;
    bool visible_ = false;
};

}  // namespace

// Asks the bus daemon and waits for its answer. No bus counts as no watcher, and so does a failed
// query, since the reply's value is then false.
bool watcherPresent() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    return bus.interface()->isServiceRegistered(watcherService).value();
}

std::unique_ptr<StatusItem> makeBusStatusItem(const std::string& busAddress) {
    if (busAddress.empty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return nullptr;
        // The empty name marks the connection as shared, so the item's destructor does not close
        // it for the rest of the process.
        return std::make_unique<BusStatusItem>(std::move(bus), QString());
    }
    // Qt keeps connections by name and would return an existing one for a repeated name, so the
    // counter gives each item its own. A plain int is enough with main thread use only.
    static int made = 0;
    const QString name = QStringLiteral("orrery-status-item-%1").arg(++made);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(busAddress), name);
    if (!bus.isConnected()) {
        // Qt keeps an entry for the name even when connecting fails; this removes it.
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    return std::make_unique<BusStatusItem>(std::move(bus), name);
}

}  // namespace platform::tray
