/*
 * Serves a menu tree over D-Bus to a tray host that draws the menu itself. setMenu stores the
 * tree, flattens it into a map from id to protocol properties, and compares that map and the
 * tree's shape with the previous ones to decide what to signal. Host calls arrive in
 * handleMessage, which has the argument types checked first, then answers from the stored tree and
 * map and passes clicks to event. The constructor registers the D-Bus types, which has to happen
 * before a reply or signal carries them. Signals go out only between a successful publish and
 * withdraw.
 */
#include "platform/tray/BusMenu.h"

#include "platform/tray/BusCalls.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLocale>

#include <functional>

namespace platform::tray {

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

// Declared early and defined further down, after the metatype declarations, because writing a
// child puts the layout type itself into a QVariant.
QDBusArgument& operator<<(QDBusArgument& out, const BusMenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& in, BusMenuLayout& layout);
// The order of the members written here makes the wire signature (ia{sv}), so the reader below has
// to take them in the same order.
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

}  // namespace platform::tray

// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed around it.
Q_DECLARE_METATYPE(platform::tray::BusMenuLayout)
Q_DECLARE_METATYPE(platform::tray::BusMenuProperties)
Q_DECLARE_METATYPE(platform::tray::BusMenuRemoved)

namespace platform::tray {

QDBusArgument& operator<<(QDBusArgument& out, const BusMenuLayout& layout) {
    out.beginStructure();
    out << layout.id << layout.properties;
    // The element type is given explicitly so that an entry without children still writes an empty
    // array with the signature av.
    out.beginArray(qMetaTypeId<QDBusVariant>());
    // Wrapping the child in a variant makes Qt marshal it through this same operator, so the
    // recursion runs down the tree and ends at entries without children.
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
        // The variant holds a child still in its marshalled form; the cast calls this operator
        // again to read it.
        layout.children.append(qdbus_cast<BusMenuLayout>(child.variant()));
    }
    in.endArray();
    in.endStructure();
    return in;
}

namespace {

const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// These declarations have to agree with menuMethods and with the types handleMessage sends,
// because hosts may rely on them to build calls and read replies.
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

// Each string joins the types of a method's "in" arguments from the XML above: GetLayout takes i,
// i and as, which gives iias. A call is held against this table before handleMessage reads its
// arguments by index.
const Signatures menuMethods{
    {QStringLiteral("GetLayout"), QStringLiteral("iias")},
    {QStringLiteral("GetGroupProperties"), QStringLiteral("aias")},
    {QStringLiteral("GetProperty"), QStringLiteral("is")},
    {QStringLiteral("Event"), QStringLiteral("isvu")},
    {QStringLiteral("EventGroup"), QStringLiteral("a(isvu)")},
    {QStringLiteral("AboutToShow"), QStringLiteral("i")},
    {QStringLiteral("AboutToShowGroup"), QStringLiteral("ai")},
};

// What the protocol shows of an entry. Defaults the protocol assumes (type "standard", no
// toggle) are left out, as hosts expect; enabled and visible are always sent.
QVariantMap entryProperties(const MenuEntry& entry) {
    // A separator returns early with these two properties, so a label, check or children set on it
    // do not reach the host.
    if (entry.separator)
        return {{QStringLiteral("type"), QStringLiteral("separator")}, {QStringLiteral("visible"), true}};
    // A single "_" marks the mnemonic's letter; the entry's own underscores are doubled.
    QString label = QString::fromStdString(entry.label);
    // For example, "my_file" is sent as "my__file" and shown with one underscore and no mnemonic.
    label.replace(QLatin1Char('_'), QStringLiteral("__"));
    QVariantMap properties{{QStringLiteral("label"), label},
                           {QStringLiteral("enabled"), entry.enabled},
                           {QStringLiteral("visible"), true}};
    // Three cases: unset sends no toggle at all, false sends a checkmark with state 0, true sends
    // one with state 1.
    if (entry.checked) {
        properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), *entry.checked ? 1 : 0);
    }
    // The key is absent without children, so an entry that loses its last child has it listed
    // among the removed properties in setMenu.
    if (!entry.children.empty()) properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

// Keeps the properties a host asked for by name. An empty list means all of them, and a name the
// entry lacks is skipped without an error.
QVariantMap only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) return properties;
    QVariantMap kept;
    for (const QString& name : names)
        if (properties.contains(name)) kept.insert(name, properties.value(name));
    return kept;
}

// Qt hands over an array of integers still marshalled, unlike a string list, so it needs
// qdbus_cast rather than a plain QVariant conversion.
QList<int> intList(const QVariant& argument) {
    return qdbus_cast<QList<int>>(argument);
}

}  // namespace

// Registration gives Qt the operators and signatures for these types; a reply or signal holding an
// unregistered type could not be marshalled. QList<int> is here for the id lists in replies.
BusMenu::BusMenu(QDBusConnection bus) : bus_(std::move(bus)) {
    qDBusRegisterMetaType<BusMenuLayout>();
    qDBusRegisterMetaType<BusMenuProperties>();
    qDBusRegisterMetaType<BusMenuPropertiesList>();
    qDBusRegisterMetaType<BusMenuRemoved>();
    qDBusRegisterMetaType<BusMenuRemovedList>();
    qDBusRegisterMetaType<QList<int>>();
}

// The result is stored as well as returned: published_ decides whether setMenu signals and whether
// withdraw has anything to unregister.
bool BusMenu::publish() { return published_ = bus_.registerVirtualObject(path, this); }

// May be called when nothing is published. The menu and revision are kept, so a later publish
// serves the current state.
void BusMenu::withdraw() {
    if (published_) bus_.unregisterObject(path);
    published_ = false;
}

void BusMenu::setMenu(const Menu& menu) {
    // Emptying shown_ while keeping the old map matters because collect only adds: entries that
    // are gone would otherwise stay known.
    std::map<int, QVariantMap> before = std::exchange(shown_, {});
    menu_ = menu;
    collect(menu_.entries);
    Shape shape = shapeOf(menu_.entries);
    // The `activate` callbacks are not compared, but menu_ has already been replaced, so new
    // callbacks take effect even when the host is told nothing.
    if (shown_ == before && shape == shape_) return;
    shape_ = std::move(shape);
    // Counted even while unpublished, so that GetLayout later reports a revision that reflects the
    // change.
    ++revision_;
    if (!published_) return;
    BusMenuPropertiesList updated;
    BusMenuRemovedList removed;
    for (const auto& [id, properties] : shown_) {
        const auto old = before.find(id);
        // Only entries present both before and after are compared. New and vanished entries show
        // up in the layout, which the host is told of below.
        if (old == before.end() || old->second == properties) continue;
        QVariantMap changed;
        // A key the old map lacks yields an invalid QVariant, which differs from the new value, so
        // added properties count as changed.
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            if (old->second.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
        // For example, when `checked` goes from set to unset, toggle-type and toggle-state are
        // listed here.
        QStringList gone;
        for (auto it = old->second.cbegin(); it != old->second.cend(); ++it)
            if (!properties.contains(it.key())) gone.append(it.key());
        if (!changed.isEmpty()) updated.append({.id = id, .properties = changed});
        if (!gone.isEmpty()) removed.append({.id = id, .names = gone});
    }
    if (!updated.isEmpty() || !removed.isEmpty()) {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, menuInterface, QStringLiteral("ItemsPropertiesUpdated"));
        signal.setArguments({QVariant::fromValue(updated), QVariant::fromValue(removed)});
        bus_.send(signal);
    }
    // Sent for every visible change, even if only a label differs. Parent 0 tells the host that
    // the whole menu may have changed.
    QDBusMessage signal = QDBusMessage::createSignal(path, menuInterface, QStringLiteral("LayoutUpdated"));
    signal.setArguments({QVariant::fromValue(revision_), 0});
    bus_.send(signal);
}

QString BusMenu::introspect(const QString&) const { return QString::fromLatin1(menuIntrospection); }

// Returns true once the call has been answered, with a reply or an error. False leaves it to Qt to
// send an error.
bool BusMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    const auto reply = [&](const QVariantList& values) { connection.send(message.createReply(values)); };
    const auto fail = [&](const QString& why) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, why));
    };
    if (message.interface() == propertiesInterface) {
        // The C++ types decide the wire types, so the version is unsigned to match "u" in the
        // introspection.
        const QVariantMap all{{QStringLiteral("Version"), 3u},
                              {QStringLiteral("TextDirection"),
                               QLocale().textDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                            : QStringLiteral("ltr")},
                              {QStringLiteral("Status"), QStringLiteral("normal")},
                              {QStringLiteral("IconThemePath"), QStringList()}};
        return answerProperties(message, connection, all);
    }
    // D-Bus allows a method call without an interface; the member name alone then decides.
    if (!message.interface().isEmpty() && message.interface() != menuInterface) return false;
    // Everything below reads arguments by index and type, which relies on this check having
    // passed.
    const Admission admission = admit(message, connection, menuMethods);
    if (admission != Admission::admitted) return admission == Admission::answered;

    if (member == QStringLiteral("GetLayout")) {
        const int parent = arguments.at(0).toInt();
        if (!known(parent)) {
            fail(QStringLiteral("no menu entry %1").arg(parent));
            return true;
        }
        // The revision goes out with the layout it belongs to, so a host can match it with the one
        // in LayoutUpdated.
        reply({QVariant::fromValue(revision_),
               QVariant::fromValue(layout(parent, arguments.at(1).toInt(), arguments.at(2).toStringList()))});
        return true;
    }
    if (member == QStringLiteral("GetGroupProperties")) {
        // No ids asks for every entry.
        QList<int> ids = intList(arguments.at(0));
        if (ids.isEmpty())
            for (const auto& [id, properties] : shown_) ids.append(id);
        // Unknown ids are left out of the reply rather than failing the call. Entry 0 is included
        // only when asked for by id, since shown_ does not hold it.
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
        // The extra wrapper makes the reply a variant, "v", instead of the bare type of the value.
        reply({QVariant::fromValue(QDBusVariant(properties.value(name)))});
        return true;
    }
    if (member == QStringLiteral("Event")) {
        const int id = arguments.at(0).toInt();
        if (!known(id)) {
            fail(QStringLiteral("no menu entry %1").arg(id));
            return true;
        }
        // The reply goes first so that the host is not kept waiting while the action runs.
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
            // All four fields are read, although data and timestamp are not used, because a
            // structure has to be consumed in order before it can be closed.
            group >> id >> name >> data >> timestamp;
            group.endStructure();
            if (known(id)) {
                events.emplace_back(id, name);
            } else {
                errors.append(id);
            }
        }
        group.endArray();
        // Fails only when every event names an unknown entry. With events for 4 and 9 and only 4
        // known, the reply lists 9 and the event for 4 is run.
        if (events.empty() && !errors.isEmpty()) {
            fail(QStringLiteral("no such menu entries"));
            return true;
        }
        reply({QVariant::fromValue(errors)});
        // Run after the whole group is read and answered. An action may change the menu, so event
        // looks each id up again and ignores one that has gone.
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
        // The first list, of entries needing an update, is empty. Unknown ids are reported in the
        // second, even when no id was known.
        reply({QVariant::fromValue(QList<int>()), QVariant::fromValue(errors)});
        return true;
    }
    return false;
}

// Lists each entry with its children's ids, parents first. Entries 1 and 2, with 3 inside 2, give
// (0: 1, 2), (1: none), (2: 3), (3: none). This catches reordering and moves, which the map by id
// cannot show.
BusMenu::Shape BusMenu::shapeOf(const std::vector<MenuEntry>& entries) {
    Shape shape;
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(int, const std::vector<MenuEntry>&)> walk = [&](int parent, const auto& children) {
        std::vector<int> ids;
        for (const MenuEntry& child : children) ids.push_back(child.id);
        shape.emplace_back(parent, ids);
        for (const MenuEntry& child : children) walk(child.id, child.children);
    };
    walk(0, entries);
    return shape;
}

// Flattens the tree into shown_ without clearing it first. Should two entries share an id, the
// later one visited overwrites the earlier.
void BusMenu::collect(const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        shown_[entry.id] = entryProperties(entry);
        collect(entry.children);
    }
}

bool BusMenu::known(int id) const { return id == 0 || shown_.contains(id); }

// The root has no MenuEntry, so its one property is made up here. An unknown id gives an empty
// map.
QVariantMap BusMenu::propertiesOf(int id) const {
    if (id == 0) return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    const auto found = shown_.find(id);
    return found == shown_.end() ? QVariantMap() : found->second;
}

// The id must be known, since the result of find is dereferenced; handleMessage checks the first
// id and the others come from menu_ itself. Depth 0 gives the entry alone and 1 adds its direct
// children. Starting from -1 the count only moves away from 0, so the walk ends at the leaves.
BusMenuLayout BusMenu::layout(int id, int depth, const QStringList& names) const {
    BusMenuLayout out{.id = id, .properties = only(propertiesOf(id), names), .children = {}};
    if (depth == 0) return out;
    const std::vector<MenuEntry>& children = id == 0 ? menu_.entries : menu_.find(id)->children;
    for (const MenuEntry& child : children) out.children.append(layout(child.id, depth - 1, names));
    return out;
}

// Other events a host reports are accepted and ignored. An entry that is gone, disabled, a
// separator or without an action does nothing.
void BusMenu::event(int id, const QString& name) const {
    if (name != QStringLiteral("clicked")) return;
    const MenuEntry* entry = menu_.find(id);
    if (entry == nullptr || !entry->enabled || entry->separator || !entry->activate) return;
    // Copied because the action may call setMenu, which replaces menu_ and would destroy the
    // function while it runs.
    const std::function<void()> activate = entry->activate;
    activate();
}

}  // namespace platform::tray
