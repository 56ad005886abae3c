/*
 * Sends claims and releases as broadcast signals and hands incoming queries to one stored
 * callback. That callback also stands for the bus subscription: stopQueries() does nothing while
 * it is empty, which lets the destructor call it at any time.
 */
#include "LarkspurUI/NotchClaimBus.h"

#include "LarkspurKit/NotchClaim.h"

#include <QDBusMessage>

namespace larkspur::ui {

NotchClaimBus::NotchClaimBus(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

NotchClaimBus::~NotchClaimBus() { stopQueries(); }

QString NotchClaimBus::interface() { return QString::fromStdString(NotchClaim::interface()); }

QString NotchClaimBus::path() { return QLatin1Char('/') + interface().replace(QLatin1Char('.'), QLatin1Char('/')); }

void NotchClaimBus::send(Message message, const std::string& pidText) {
    auto signal = QDBusMessage::createSignal(path(), interface(),
                                             message == Message::claim ? QStringLiteral("claim") : QStringLiteral("release"));
    signal << QString::fromStdString(pidText);
    bus_.send(signal);
}

void NotchClaimBus::watchQueries(std::function<void()> query) {
    // Ends an earlier subscription first, so that connects and disconnects stay paired when the
    // callback is replaced.
    stopQueries();
    query_ = std::move(query);
    bus_.connect(QString(), path(), interface(), QStringLiteral("query"), this, SLOT(queried()));
}

void NotchClaimBus::stopQueries() {
    if (!query_) return;
    bus_.disconnect(QString(), path(), interface(), QStringLiteral("query"), this, SLOT(queried()));
    query_ = nullptr;
}

void NotchClaimBus::queried() {
    // The callback is tested again in case a query arrives after it was cleared.
    if (query_) query_();
}

}  // namespace larkspur::ui
