// The StatusNotifierItem over the session bus. The object is answered by hand (a virtual
// object) rather than through an adaptor: the item is small, and this library runs no
// meta-object compiler.
#include "platform/tray/StatusItem.h"

#include "platform/bus/OwnUser.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QLocale>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <unistd.h>

#include <functional>
#include <map>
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

// The menu protocol's entry with its children, each child in a variant: (ia{sv}av).
struct BusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<BusMenuLayout> children;
};
// An entry's properties, (ia{sv}), and the names of properties an entry no longer has, (ias).
struct BusMenuProperties {
    int id = 0;
    QVariantMap properties;
};
using BusMenuPropertiesList = QList<BusMenuProperties>;
struct BusMenuRemoved {
    int id = 0;
    QStringList names;
};
using BusMenuRemovedList = QList<BusMenuRemoved>;

QDBusArgument& operator<<(QDBusArgument& out, const BusPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, BusPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}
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

QDBusArgument& operator<<(QDBusArgument& out, const BusMenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& in, BusMenuLayout& layout);
QDBusArgument& operator<<(QDBusArgument& out, const BusMenuProperties& item) {
    out.beginStructure();
    out << item.id << item.properties;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, BusMenuProperties& item) {
    in.beginStructure();
    in >> item.id >> item.properties;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const BusMenuRemoved& item) {
    out.beginStructure();
    out << item.id << item.names;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, BusMenuRemoved& item) {
    in.beginStructure();
    in >> item.id >> item.names;
    in.endStructure();
    return in;
}

}  // namespace

Q_DECLARE_METATYPE(BusPixmap)
Q_DECLARE_METATYPE(BusToolTip)
Q_DECLARE_METATYPE(BusMenuLayout)
Q_DECLARE_METATYPE(BusMenuProperties)
Q_DECLARE_METATYPE(BusMenuRemoved)

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const BusMenuLayout& layout) {
    out.beginStructure();
    out << layout.id << layout.properties;
    out.beginArray(qMetaTypeId<QDBusVariant>());
    for (const BusMenuLayout& child : layout.children) out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}
// Only the item's own replies are read back (by Qt, to learn the type's signature).
const QDBusArgument& operator>>(const QDBusArgument& in, BusMenuLayout& layout) {
    in.beginStructure();
    in >> layout.id >> layout.properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        layout.children.append(qdbus_cast<BusMenuLayout>(child.variant()));
    }
    in.endArray();
    in.endStructure();
    return in;
}

}  // namespace

namespace platform::tray {

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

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

const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString menuPath = QStringLiteral("/MenuBar");

const char* const menuIntrospection = R"xml(<interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
    <arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/>
    <arg name="propertyNames" type="as" direction="in"/>
    <arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/>
  </method>
  <method name="GetGroupProperties">
    <arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/>
    <arg name="properties" type="a(ia{sv})" direction="out"/>
  </method>
  <method name="GetProperty">
    <arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/>
    <arg name="value" type="v" direction="out"/>
  </method>
  <method name="Event">
    <arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/>
    <arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/>
  </method>
  <method name="EventGroup">
    <arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <method name="AboutToShow">
    <arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
    <arg name="ids" type="ai" direction="in"/>
    <arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
    <arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/>
  </signal>
  <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
  <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
</interface>
)xml";

// The argument types of each method answered here, by name. A call is checked against them
// before any argument is read: reading an argument as a type it is not (structures out of
// an array of integers) takes the bus library, and the application, down.
using Signatures = std::map<QString, QString>;

const Signatures propertiesMethods{
    {QStringLiteral("Get"), QStringLiteral("ss")},
    {QStringLiteral("GetAll"), QStringLiteral("s")},
    {QStringLiteral("Set"), QStringLiteral("ssv")},
};
const Signatures itemMethods{
    {QStringLiteral("Activate"), QStringLiteral("ii")},
    {QStringLiteral("SecondaryActivate"), QStringLiteral("ii")},
    {QStringLiteral("ContextMenu"), QStringLiteral("ii")},
    {QStringLiteral("Scroll"), QStringLiteral("is")},
};
const Signatures menuMethods{
    {QStringLiteral("GetLayout"), QStringLiteral("iias")},
    {QStringLiteral("GetGroupProperties"), QStringLiteral("aias")},
    {QStringLiteral("GetProperty"), QStringLiteral("is")},
    {QStringLiteral("Event"), QStringLiteral("isvu")},
    {QStringLiteral("EventGroup"), QStringLiteral("a(isvu)")},
    {QStringLiteral("AboutToShow"), QStringLiteral("i")},
    {QStringLiteral("AboutToShowGroup"), QStringLiteral("ai")},
};

enum class Admission {
    unknown,   // no method of that name here: the bus says so
    answered,  // refused, and the refusal sent
    admitted,  // the caller may be served, and its arguments read as `methods` says
};

// Whether a call of one of `methods` may be served: only the user who runs the application
// may use the item, as its shortcuts, and only with the arguments the method takes.
Admission admit(const QDBusMessage& message, const QDBusConnection& connection, const Signatures& methods) {
    const auto method = methods.find(message.member());
    if (method == methods.end()) return Admission::unknown;
    if (!platform::bus::fromOwnUser(connection, message)) {
        connection.send(message.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("only the user who runs the application may use its tray item")));
        return Admission::answered;
    }
    if (message.signature() != method->second) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes (%2), not (%3)")
                                                                              .arg(method->first, method->second,
                                                                                   message.signature())));
        return Admission::answered;
    }
    return Admission::admitted;
}

// What the protocol shows of an entry. Defaults the protocol assumes (type "standard", no
// toggle) are left out, as hosts expect; enabled and visible are always sent.
QVariantMap entryProperties(const MenuEntry& entry) {
    if (entry.separator)
        return {{QStringLiteral("type"), QStringLiteral("separator")}, {QStringLiteral("visible"), true}};
    // A single "_" marks the mnemonic's letter; the entry's own underscores are doubled.
    QString label = QString::fromStdString(entry.label);
    label.replace(QLatin1Char('_'), QStringLiteral("__"));
    QVariantMap properties{{QStringLiteral("label"), label},
                           {QStringLiteral("enabled"), entry.enabled},
                           {QStringLiteral("visible"), true}};
    if (entry.checked) {
        properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), *entry.checked ? 1 : 0);
    }
    if (!entry.children.empty()) properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

QVariantMap only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) return properties;
    QVariantMap kept;
    for (const QString& name : names)
        if (properties.contains(name)) kept.insert(name, properties.value(name));
    return kept;
}

// Answers Get and GetAll of the properties interface from `all`; the properties are
// read-only. Whether the call was one of the interface's methods.
bool answerProperties(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& all) {
    const Admission admission = admit(message, connection, propertiesMethods);
    if (admission != Admission::admitted) return admission == Admission::answered;
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    if (member == QStringLiteral("Get")) {
        const QString name = arguments.at(1).toString();
        if (!all.contains(name)) {
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, name));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
    } else if (member == QStringLiteral("GetAll")) {
        connection.send(message.createReply(QVariant::fromValue(all)));
    } else {
        connection.send(message.createErrorReply(QDBusError::PropertyReadOnly, member));
    }
    return true;
}

QList<int> intList(const QVariant& argument) {
    return qdbus_cast<QList<int>>(argument);
}

// The item's menu at menuPath, answered by hand as the item is. Entry 0 is the menu itself.
class BusMenu final : public QDBusVirtualObject {
public:
    explicit BusMenu(QDBusConnection bus) : bus_(std::move(bus)) {
        qDBusRegisterMetaType<BusMenuLayout>();
        qDBusRegisterMetaType<BusMenuProperties>();
        qDBusRegisterMetaType<BusMenuPropertiesList>();
        qDBusRegisterMetaType<BusMenuRemoved>();
        qDBusRegisterMetaType<BusMenuRemovedList>();
        qDBusRegisterMetaType<QList<int>>();
    }

    bool publish() { return published_ = bus_.registerVirtualObject(menuPath, this); }
    void withdraw() {
        if (published_) bus_.unregisterObject(menuPath);
        published_ = false;
    }

    // Hosts showing the menu are told of a change: the new layout's revision, and the
    // properties that changed on entries that stayed.
    void setMenu(const Menu& menu) {
        std::map<int, QVariantMap> before = std::exchange(shown_, {});
        menu_ = menu;
        collect(menu_.entries);
        Shape shape = shapeOf(menu_.entries);
        if (shown_ == before && shape == shape_) return;
        shape_ = std::move(shape);
        ++revision_;
        if (!published_) return;
        BusMenuPropertiesList updated;
        BusMenuRemovedList removed;
        for (const auto& [id, properties] : shown_) {
            const auto old = before.find(id);
            if (old == before.end() || old->second == properties) continue;
            QVariantMap changed;
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                if (old->second.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
            QStringList gone;
            for (auto it = old->second.cbegin(); it != old->second.cend(); ++it)
                if (!properties.contains(it.key())) gone.append(it.key());
            if (!changed.isEmpty()) updated.append({.id = id, .properties = changed});
            if (!gone.isEmpty()) removed.append({.id = id, .names = gone});
        }
        if (!updated.isEmpty() || !removed.isEmpty()) {
            QDBusMessage signal =
                QDBusMessage::createSignal(menuPath, menuInterface, QStringLiteral("ItemsPropertiesUpdated"));
            signal.setArguments({QVariant::fromValue(updated), QVariant::fromValue(removed)});
            bus_.send(signal);
        }
        QDBusMessage signal = QDBusMessage::createSignal(menuPath, menuInterface, QStringLiteral("LayoutUpdated"));
        signal.setArguments({QVariant::fromValue(revision_), 0});
        bus_.send(signal);
    }

    QString introspect(const QString&) const override { return QString::fromLatin1(menuIntrospection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        const auto reply = [&](const QVariantList& values) { connection.send(message.createReply(values)); };
        const auto fail = [&](const QString& why) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, why));
        };
        if (message.interface() == propertiesInterface) {
            const QVariantMap all{{QStringLiteral("Version"), 3u},
                                  {QStringLiteral("TextDirection"),
                                   QLocale().textDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                                : QStringLiteral("ltr")},
                                  {QStringLiteral("Status"), QStringLiteral("normal")},
                                  {QStringLiteral("IconThemePath"), QStringList()}};
            return answerProperties(message, connection, all);
        }
        if (!message.interface().isEmpty() && message.interface() != menuInterface) return false;
        const Admission admission = admit(message, connection, menuMethods);
        if (admission != Admission::admitted) return admission == Admission::answered;

        if (member == QStringLiteral("GetLayout")) {
            const int parent = arguments.at(0).toInt();
            if (!known(parent)) {
                fail(QStringLiteral("no menu entry %1").arg(parent));
                return true;
            }
            reply({QVariant::fromValue(revision_),
                   QVariant::fromValue(layout(parent, arguments.at(1).toInt(), arguments.at(2).toStringList()))});
            return true;
        }
        if (member == QStringLiteral("GetGroupProperties")) {
            // No ids asks for every entry.
            QList<int> ids = intList(arguments.at(0));
            if (ids.isEmpty())
                for (const auto& [id, properties] : shown_) ids.append(id);
            BusMenuPropertiesList found;
            for (const int id : ids)
                if (known(id)) found.append({.id = id, .properties = only(propertiesOf(id), arguments.at(1).toStringList())});
            reply({QVariant::fromValue(found)});
            return true;
        }
        if (member == QStringLiteral("GetProperty")) {
            const QString name = arguments.at(1).toString();
            const QVariantMap properties = propertiesOf(arguments.at(0).toInt());
            if (!known(arguments.at(0).toInt()) || !properties.contains(name)) {
                fail(QStringLiteral("no property %1 of menu entry %2").arg(name).arg(arguments.at(0).toInt()));
                return true;
            }
            reply({QVariant::fromValue(QDBusVariant(properties.value(name)))});
            return true;
        }
        if (member == QStringLiteral("Event")) {
            const int id = arguments.at(0).toInt();
            if (!known(id)) {
                fail(QStringLiteral("no menu entry %1").arg(id));
                return true;
            }
            reply({});
            event(id, arguments.at(1).toString());
            return true;
        }
        if (member == QStringLiteral("EventGroup")) {
            std::vector<std::pair<int, QString>> events;
            QList<int> errors;
            const QDBusArgument group = arguments.at(0).value<QDBusArgument>();
            group.beginArray();
            while (!group.atEnd()) {
                int id = 0;
                QString name;
                QDBusVariant data;
                uint timestamp = 0;
                group.beginStructure();
                group >> id >> name >> data >> timestamp;
                group.endStructure();
                if (known(id)) {
                    events.emplace_back(id, name);
                } else {
                    errors.append(id);
                }
            }
            group.endArray();
            if (events.empty() && !errors.isEmpty()) {
                fail(QStringLiteral("no such menu entries"));
                return true;
            }
            reply({QVariant::fromValue(errors)});
            for (const auto& [id, name] : events) event(id, name);
            return true;
        }
        // The menu is kept current as the application changes: nothing to update on showing.
        if (member == QStringLiteral("AboutToShow")) {
            if (!known(arguments.at(0).toInt())) {
                fail(QStringLiteral("no menu entry %1").arg(arguments.at(0).toInt()));
                return true;
            }
            reply({false});
            return true;
        }
        if (member == QStringLiteral("AboutToShowGroup")) {
            QList<int> errors;
            for (const int id : intList(arguments.at(0)))
                if (!known(id)) errors.append(id);
            reply({QVariant::fromValue(QList<int>()), QVariant::fromValue(errors)});
            return true;
        }
        return false;
    }

private:
    // Each entry's id with the ids of its children, in order: what LayoutUpdated tells of.
    using Shape = std::vector<std::pair<int, std::vector<int>>>;

    static Shape shapeOf(const std::vector<MenuEntry>& entries) {
        Shape shape;
        const std::function<void(int, const std::vector<MenuEntry>&)> walk = [&](int parent, const auto& children) {
            std::vector<int> ids;
            for (const MenuEntry& child : children) ids.push_back(child.id);
            shape.emplace_back(parent, ids);
            for (const MenuEntry& child : children) walk(child.id, child.children);
        };
        walk(0, entries);
        return shape;
    }

    void collect(const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& entry : entries) {
            shown_[entry.id] = entryProperties(entry);
            collect(entry.children);
        }
    }

    bool known(int id) const { return id == 0 || shown_.contains(id); }

    QVariantMap propertiesOf(int id) const {
        if (id == 0) return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
        const auto found = shown_.find(id);
        return found == shown_.end() ? QVariantMap() : found->second;
    }

    // Entry `id` with its children `depth` levels down (-1: all of them).
    BusMenuLayout layout(int id, int depth, const QStringList& names) const {
        BusMenuLayout out{.id = id, .properties = only(propertiesOf(id), names), .children = {}};
        if (depth == 0) return out;
        const std::vector<MenuEntry>& children = id == 0 ? menu_.entries : menu_.find(id)->children;
        for (const MenuEntry& child : children) out.children.append(layout(child.id, depth - 1, names));
        return out;
    }

    // The menu may change while an action runs: the entry is looked up, not held.
    void event(int id, const QString& name) const {
        if (name != QStringLiteral("clicked")) return;
        const MenuEntry* entry = menu_.find(id);
        if (entry == nullptr || !entry->enabled || entry->separator || !entry->activate) return;
        const std::function<void()> activate = entry->activate;
        activate();
    }

    QDBusConnection bus_;
    Menu menu_;
    std::map<int, QVariantMap> shown_;
    Shape shape_{{0, {}}};
    uint revision_ = 1;
    bool published_ = false;
};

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

class BusStatusItem final : public StatusItem, public QDBusVirtualObject {
public:
    // `ownConnection`, when not empty, names a connection the item made and closes.
    BusStatusItem(QDBusConnection bus, QString ownConnection)
        : bus_(std::move(bus)), ownConnection_(std::move(ownConnection)), menu_(bus_) {
        qDBusRegisterMetaType<BusPixmap>();
        qDBusRegisterMetaType<BusPixmaps>();
        qDBusRegisterMetaType<BusToolTip>();
        // A tray host that starts (or starts again) after the item knows nothing of it.
        watcher_ = new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
        QObject::connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            if (visible_) registerWithWatcher();
        });
    }
    ~BusStatusItem() override {
        setVisible(false);
        delete watcher_;
        watcher_ = nullptr;
        if (!ownConnection_.isEmpty()) QDBusConnection::disconnectFromBus(ownConnection_);
    }

    void setLook(const Look& look) override {
        const Look old = std::exchange(look_, look);
        if (!visible_) return;
        if (old.title != look.title) signal(QStringLiteral("NewTitle"));
        if (old.iconName != look.iconName || old.pixmaps != look.pixmaps) signal(QStringLiteral("NewIcon"));
        if (old.toolTip != look.toolTip) signal(QStringLiteral("NewToolTip"));
    }

    void setVisible(bool visible) override {
        if (visible == visible_) return;
        if (visible) {
            if (!bus_.registerVirtualObject(itemPath, this)) return;
            if (!menu_.publish()) {
                bus_.unregisterObject(itemPath);
                return;
            }
            // The name the protocol asks for; another item of this process may hold one.
            for (int n = 1; service_.isEmpty() && n < 100; ++n) {
                const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(n);
                if (bus_.registerService(name)) service_ = name;
            }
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
            service_.clear();
        }
    }
    bool isVisible() const override { return visible_; }
    void setMenu(const Menu& menu) override { menu_.setMenu(menu); }

    QString introspect(const QString&) const override { return QString::fromLatin1(introspection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == propertiesInterface) return answerProperties(message, connection, properties());
        if (!message.interface().isEmpty() && message.interface() != itemInterface) return false;
        const Admission admission = admit(message, connection, itemMethods);
        if (admission != Admission::admitted) return admission == Admission::answered;
        const auto point = [&] { return Point{.x = arguments.at(0).toInt(), .y = arguments.at(1).toInt()}; };
        if (member == QStringLiteral("Activate")) {
            connection.send(message.createReply());
            if (onActivate) onActivate(point());
            return true;
        }
        if (member == QStringLiteral("ContextMenu")) {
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
    QVariantMap properties() const {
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
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(menuPath))},
        };
    }

    void signal(const QString& name) const {
        bus_.send(QDBusMessage::createSignal(itemPath, itemInterface, name));
    }

    void registerWithWatcher() const {
        QDBusMessage call = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                           watcherService, QStringLiteral("RegisterStatusNotifierItem"));
        call.setArguments({service_});
        // Not waited for: a watcher that does not answer must not hold up the application.
        bus_.asyncCall(call);
    }

    QDBusConnection bus_;
    QString ownConnection_;
    BusMenu menu_;
    QDBusServiceWatcher* watcher_ = nullptr;
    Look look_;
    QString service_;
    bool visible_ = false;
};

}  // namespace

bool watcherPresent() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    return bus.interface()->isServiceRegistered(watcherService).value();
}

std::unique_ptr<StatusItem> makeBusStatusItem(const std::string& busAddress) {
    if (busAddress.empty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return nullptr;
        return std::make_unique<BusStatusItem>(std::move(bus), QString());
    }
    static int made = 0;
    const QString name = QStringLiteral("orrery-status-item-%1").arg(++made);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(busAddress), name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    return std::make_unique<BusStatusItem>(std::move(bus), name);
}

}  // namespace platform::tray
