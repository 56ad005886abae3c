#pragma once
// The notch claim's messages as D-Bus signals on a bus (the session bus for the family's
// applications). A signal's member cannot hold dots, so each of the names
// "<prefix>.wickerby.notch.claim", ".release" and ".query" travels as interface
// "<prefix>.wickerby.notch" (NotchClaim::interface()) with member "claim", "release" or
// "query", on object path "/<prefix's parts>/wickerby/notch", with one string argument:
// the sender's process identifier as decimal text. Queries are taken from any sender.
#include "LarkspurUI/core/NotchClaimer.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace larkspur::ui {

class NotchClaimBus : public QObject, public NotchClaimer::Bus {
    Q_OBJECT
public:
    explicit NotchClaimBus(const QDBusConnection& bus, QObject* parent = nullptr);
    ~NotchClaimBus() override;

    // "/org/larkspur/wickerby/notch" for the prefix "org.larkspur".
    static QString path();
    static QString interface();

    void send(Message message, const std::string& pidText) override;
    void watchQueries(std::function<void()> query) override;
    void stopQueries() override;

private slots:
    void queried();

private:
    QDBusConnection bus_;
    std::function<void()> query_;
};

}  // namespace larkspur::ui
