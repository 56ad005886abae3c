/*
 * Passes the settings tabs' requests to the MacCalls it holds, turning statuses into strings and
 * failures into plain results that QML can use.
 */
#include "LarkspurUI/SettingsCalls.h"

#include "LarkspurKit/Url.h"

#include <utility>

namespace larkspur::ui {

SettingsCalls::SettingsCalls(QObject* parent) : SettingsCalls(MacCalls::live(), parent) {}

SettingsCalls::SettingsCalls(MacCalls system, QObject* parent) : QObject(parent), system_(std::move(system)) {}

QString SettingsCalls::loginStatus() const {
    switch (system_.loginStatus()) {
        case LoginItem::Status::on:
            return QStringLiteral("on");
        case LoginItem::Status::needsApproval:
            return QStringLiteral("needsApproval");
        case LoginItem::Status::off:
            break;
    }
    return QStringLiteral("off");
}

// Catches everything, because an exception must not travel out through Qt's method call into the
// QML engine.
bool SettingsCalls::setLogin(bool on) const {
    try {
        system_.setLogin(on);
        return true;
    } catch (...) {
        return false;
    }
}

void SettingsCalls::openLoginItems() const { system_.openLoginItems(); }

// The text is parsed first, so system_.open is reached only with a Url the kit could read.
void SettingsCalls::open(const QString& address) const {
    if (const std::optional<Url> url = Url::parse(address.toStdString())) system_.open(*url);
}

}  // namespace larkspur::ui
