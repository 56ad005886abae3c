#pragma once
// What the tray item and its menu, both objects answered by hand on the session bus, share:
// which calls they serve and the read-only properties interface.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

#include <map>

namespace platform::tray {

inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The argument types of each method answered here, by name. A call is checked against them
// before any argument is read: reading an argument as a type it is not (structures out of
// an array of integers) takes the bus library, and the application, down.
using Signatures = std::map<QString, QString>;

enum class Admission {
    unknown,   // no method of that name here: the bus says so
    answered,  // refused, and the refusal sent
    admitted,  // the caller may be served, and its arguments read as `methods` says
};

// Whether a call of one of `methods` may be served: only the user who runs the application
// may use the item, as its shortcuts, and only with the arguments the method takes.
Admission admit(const QDBusMessage& message, const QDBusConnection& connection, const Signatures& methods);

// Answers Get and GetAll of the properties interface from `all`; the properties are
// read-only. Whether the call was one of the interface's methods.
bool answerProperties(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& all);

}  // namespace platform::tray
