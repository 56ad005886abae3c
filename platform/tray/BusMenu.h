#pragma once
// The tray item's menu on the session bus, as com.canonical.dbusmenu, for hosts that show the
// menu themselves. It is answered by hand (a virtual object) as the item is, each call's
// argument types checked before they are read. Entry 0 is the menu itself. Main thread only.
#include "platform/tray/StatusItem.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <utility>
#include <vector>

namespace platform::tray {

struct BusMenuLayout;

class BusMenu final : public QDBusVirtualObject {
public:
    // Where the menu is published; the item names it in its "Menu" property.
    static inline const QString path = QStringLiteral("/MenuBar");

    explicit BusMenu(QDBusConnection bus);

    bool publish();
    void withdraw();
    // Hosts showing the menu are told of a change: the new layout's revision, and the
    // properties that changed on entries that stayed.
    void setMenu(const Menu& menu);

    QString introspect(const QString&) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    // Each entry's id with the ids of its children, in order: what LayoutUpdated tells of.
    using Shape = std::vector<std::pair<int, std::vector<int>>>;

    static Shape shapeOf(const std::vector<MenuEntry>& entries);
    void collect(const std::vector<MenuEntry>& entries);
    bool known(int id) const;
    QVariantMap propertiesOf(int id) const;
    // Entry `id` with its children `depth` levels down (-1: all of them).
    BusMenuLayout layout(int id, int depth, const QStringList& names) const;
    // The menu may change while an action runs: the entry is looked up, not held.
    void event(int id, const QString& name) const;

    QDBusConnection bus_;
    Menu menu_;
    std::map<int, QVariantMap> shown_;
    Shape shape_{{0, {}}};
    uint revision_ = 1;
    bool published_ = false;
};

}  // namespace platform::tray
