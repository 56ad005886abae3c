/*
 * Carries the permission card's values and texts between QML and LarkspurKit. QML takes a preset
 * or builds a value with permission() or product(), then passes it to a text method, which unwraps
 * it, asks Copy for the text and converts that to a QString. The singleton keeps no state of its
 * own.
 */
#include "LarkspurUI/PermissionSteps.h"

#include "LarkspurKit/Copy.h"

namespace larkspur::ui {
namespace {

QString text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QStringList PermissionValue::pane() const {
    QStringList names;
    for (const std::string& name : permission_.pane) names << QString::fromStdString(name);
    return names;
}

// The pane's names keep their order, and nothing is checked: an empty id or list is taken as
// given.
PermissionValue PermissionSteps::permission(const QString& id, const QStringList& pane) const {
    Permission made{.id = id.toStdString(), .pane = {}};
    for (const QString& name : pane) made.pane.push_back(name.toStdString());
    return PermissionValue(std::move(made));
}

ProductValue PermissionSteps::product(const QString& name, const QString& spurName) const {
    return ProductValue(Product{.name = name.toStdString(), .spurName = spurName.toStdString()});
}

QString PermissionSteps::goTo(const PermissionValue& permission) const {
    return text(Copy::Permission::goTo(permission.permission()));
}

QString PermissionSteps::turnOn(const ProductValue& product) const {
    return text(Copy::Permission::turnOn(product.product()));
}

QString PermissionSteps::notListed(const ProductValue& product) const {
    return text(Copy::Permission::notListed(product.product()));
}

QString PermissionSteps::stuck(const PermissionValue& permission, const ProductValue& product) const {
    // Compared by value, so a permission built in QML that equals the preset gets the same hint;
    // the camera preset, for one, falls through to the text below.
    if (permission.permission() == Permission::screenRecording()) return text(Copy::Permission::stuck(product.product()));
    return text(Copy::Permission::stuckAddAgain(product.product()));
}

// These back CONSTANT properties, which have no notify signal, so a binding does not read them
// again later.
QString PermissionSteps::open() const { return text(Copy::Permission::openSettings()); }
QString PermissionSteps::quitReopen() const { return text(Copy::Permission::quitAndReopen()); }
QString PermissionSteps::granted() const { return text(Copy::Permission::granted()); }
QString PermissionSteps::waiting() const { return text(Copy::Permission::waiting()); }

}  // namespace larkspur::ui
