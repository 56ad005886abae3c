#pragma once
// A permission monitor for QML: `granted` follows the monitor's state, and the landing or
// the loss of the permission arrives as the `landed` or `lost` signal. Made by the
// application with the permission it waits for and handed to a view.
#include "LarkspurUI/core/PermissionMonitor.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class QmlPermissionMonitor : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PermissionMonitor)
    QML_UNCREATABLE("A permission monitor is made by the application.")
    Q_PROPERTY(bool granted READ granted NOTIFY grantedChanged)
public:
    // Watches `permission` from now on; see PermissionMonitor for `check` and `memory`.
    explicit QmlPermissionMonitor(Permission permission, PermissionMonitor::Check check = {},
                                  UserDefaults* memory = nullptr, PermissionMonitor::System system = liveSystem(),
                                  QObject* parent = nullptr);

    // Qt's timers on the current thread's event loop. Linux sends no notification when an
    // application's accessibility trust changes and has neither the trust question nor
    // the capture request: nothing is observed and those calls do nothing.
    static PermissionMonitor::System liveSystem();

    bool granted() const { return monitor_.granted(); }
    // Whether a permission granted before has been lost since; true once (see
    // PermissionMonitor::wasRevoked).
    Q_INVOKABLE bool wasRevoked() { return monitor_.wasRevoked(); }
    // Shows the permission's pane through the live desktop calls.
    Q_INVOKABLE void open();

    PermissionMonitor& monitor() { return monitor_; }

signals:
    void grantedChanged();
    void landed();
    void lost();

private:
    PermissionMonitor monitor_;
};

}  // namespace larkspur::ui
