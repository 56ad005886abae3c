#pragma once
// The permission card's values and texts in QML. A permission (`permission`) and the
// application's names (`product`) are QML values made by the singleton `PermissionSteps`,
// which also holds the card's texts in the user's language:
//   PermissionStep { permission: PermissionSteps.screenRecording
//                    product: PermissionSteps.product("Lens", "Larkspur") ... }
#include "LarkspurKit/Permission.h"
#include "LarkspurKit/Product.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class PermissionValue {
    Q_GADGET
    QML_VALUE_TYPE(permission)
    Q_PROPERTY(QString id READ id CONSTANT)
    // The names the user follows in Settings, outermost first.
    Q_PROPERTY(QStringList pane READ pane CONSTANT)
public:
    PermissionValue() = default;
    explicit PermissionValue(Permission permission) : permission_(std::move(permission)) {}

    const Permission& permission() const { return permission_; }
    QString id() const { return QString::fromStdString(permission_.id); }
    QStringList pane() const;

    bool operator==(const PermissionValue& other) const { return permission_ == other.permission_; }

private:
    Permission permission_;
};

class ProductValue {
    Q_GADGET
    QML_VALUE_TYPE(product)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString spurName READ spurName CONSTANT)
public:
    ProductValue() = default;
    explicit ProductValue(Product product) : product_(std::move(product)) {}

    const Product& product() const { return product_; }
    QString name() const { return QString::fromStdString(product_.name); }
    QString spurName() const { return QString::fromStdString(product_.spurName); }

    bool operator==(const ProductValue& other) const { return product_ == other.product_; }

private:
    Product product_;
};

class PermissionSteps : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(larkspur::ui::PermissionValue screenRecording READ screenRecording CONSTANT)
    Q_PROPERTY(larkspur::ui::PermissionValue accessibility READ accessibility CONSTANT)
    Q_PROPERTY(larkspur::ui::PermissionValue fullDiskAccess READ fullDiskAccess CONSTANT)
    Q_PROPERTY(larkspur::ui::PermissionValue photos READ photos CONSTANT)
    Q_PROPERTY(larkspur::ui::PermissionValue microphone READ microphone CONSTANT)
    Q_PROPERTY(larkspur::ui::PermissionValue camera READ camera CONSTANT)
    Q_PROPERTY(larkspur::ui::PermissionValue inputMonitoring READ inputMonitoring CONSTANT)
    Q_PROPERTY(QString open READ open CONSTANT)
    Q_PROPERTY(QString quitReopen READ quitReopen CONSTANT)
    Q_PROPERTY(QString granted READ granted CONSTANT)
    Q_PROPERTY(QString waiting READ waiting CONSTANT)
public:
    PermissionValue screenRecording() const { return PermissionValue(Permission::screenRecording()); }
    PermissionValue accessibility() const { return PermissionValue(Permission::accessibility()); }
    PermissionValue fullDiskAccess() const { return PermissionValue(Permission::fullDiskAccess()); }
    PermissionValue photos() const { return PermissionValue(Permission::photos()); }
    PermissionValue microphone() const { return PermissionValue(Permission::microphone()); }
    PermissionValue camera() const { return PermissionValue(Permission::camera()); }
    PermissionValue inputMonitoring() const { return PermissionValue(Permission::inputMonitoring()); }

    // A permission of the caller's own, and the application's names.
    Q_INVOKABLE larkspur::ui::PermissionValue permission(const QString& id, const QStringList& pane) const;
    Q_INVOKABLE larkspur::ui::ProductValue product(const QString& name, const QString& spurName) const;

    // "Go to Settings > Privacy & Security > Screen Recording."
    Q_INVOKABLE QString goTo(const larkspur::ui::PermissionValue& permission) const;
    Q_INVOKABLE QString turnOn(const larkspur::ui::ProductValue& product) const;
    Q_INVOKABLE QString notListed(const larkspur::ui::ProductValue& product) const;
    // The hint for a switch that is on but not seen: press Open Settings again for screen
    // recording (the screen recording preset, by id and pane), remove and add the
    // application again for every other permission.
    Q_INVOKABLE QString stuck(const larkspur::ui::PermissionValue& permission,
                              const larkspur::ui::ProductValue& product) const;
    QString open() const;
    QString quitReopen() const;
    QString granted() const;
    QString waiting() const;
};

}  // namespace larkspur::ui
