#pragma once
// The desktop calls the settings tabs make, for QML: the open-at-login item (its status,
// turning it on or off, the page that lists such items) and opening links. Made in QML
// (`SettingsCalls {}`) it holds the live calls; a test or the application hands its own
// MacCalls through the C++ constructor.
#include "LarkspurKit/MacCalls.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class SettingsCalls : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SettingsCalls(QObject* parent = nullptr);
    SettingsCalls(MacCalls system, QObject* parent = nullptr);

    const MacCalls& system() const { return system_; }

    // The login item's status read now: "on", "off" or "needsApproval".
    Q_INVOKABLE QString loginStatus() const;
    // Asks for the login item on or off; false when the service refused (the error itself
    // is dropped: the tab shows one text for every failure).
    Q_INVOKABLE bool setLogin(bool on) const;
    Q_INVOKABLE void openLoginItems() const;
    // Hands `address` to the desktop; text that is no URL is ignored.
    Q_INVOKABLE void open(const QString& address) const;

private:
    MacCalls system_;
};

}  // namespace larkspur::ui
