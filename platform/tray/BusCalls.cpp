/*
 * Screens calls arriving on the session bus and answers the properties interface from a map the
 * caller supplies. Each call passes through admit first, and its arguments are read only once
 * name, sender and signature have passed.
 */
#include "platform/tray/BusCalls.h"

#include "platform/bus/OwnUser.h"

#include <QDBusVariant>

namespace platform::tray {

namespace {

// Set is listed although it is refused, so that it gets a read-only error instead of counting as
// unknown.
const Signatures propertiesMethods{
    {QStringLiteral("Get"), QStringLiteral("ss")},
    {QStringLiteral("GetAll"), QStringLiteral("s")},
    {QStringLiteral("Set"), QStringLiteral("ssv")},
};

}  // namespace

Admission admit(const QDBusMessage& message, const QDBusConnection& connection, const Signatures& methods) {
    const auto method = methods.find(message.member());
    // Nothing is sent here, so the caller still owes the bus an answer.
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

bool answerProperties(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& all) {
    const Admission admission = admit(message, connection, propertiesMethods);
    // True means a reply has already gone out; an unknown method gives false.
    if (admission != Admission::admitted) return admission == Admission::answered;
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    if (member == QStringLiteral("Get")) {
        // Index 1 exists because admit matched "ss"; a Get with signature "s" was refused there.
        // The interface name at index 0 is ignored.
        const QString name = arguments.at(1).toString();
        if (!all.contains(name)) {
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, name));
            return true;
        }
        // The QDBusVariant wrapper makes the reply's signature "v", which Get must return whatever
        // the property's own type.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
    } else if (member == QStringLiteral("GetAll")) {
        connection.send(message.createReply(QVariant::fromValue(all)));
    } else {
        // Only Set reaches this branch.
        connection.send(message.createErrorReply(QDBusError::PropertyReadOnly, member));
    }
    return true;
}

}  // namespace platform::tray
