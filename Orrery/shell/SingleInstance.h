#pragma once
// One instance of the application per user: the first process owns the application's
// identifier as a name on the session bus and serves org.freedesktop.Application there;
// a later process finds the name taken and asks the first to reopen instead.
#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <string>

namespace orrery {

// The object the first instance serves: Activate is the desktop's request to reopen.
class ApplicationBus final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationBus(std::function<void()> reopen, QObject* parent = nullptr)
        : QObject(parent), reopen_(std::move(reopen)) {}

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

private:
    std::function<void()> reopen_;
};

namespace SingleInstance {

// The object path of the application `id`: "/" and the identifier with "." as "/" and "-"
// as "_" ("/org/orrery/Orrery").
QString objectPath(const std::string& id);

enum class Claim {
    owned,  // this process is the instance
    taken,      // another process owns the name
    failed,     // no bus, or the bus refused or ended
    unanswered  // the bus is there but gave no answer in time
};

// How long the claim waits for the bus to answer. A session bus answers in milliseconds; one
// that ends or stalls while it is asked must not hold the start, with the termination
// signals not yet read, for as long as it takes.
inline constexpr std::chrono::milliseconds answerWithin{5000};

// Serves `object` at the application's path, then asks for the name `id`, without queueing.
// The object is withdrawn again unless the name was owned. A bus that has not answered
// within `patience` leaves the claim unanswered, one that ended meanwhile failed.
Claim claim(QDBusConnection bus, const std::string& id, ApplicationBus* object,
            std::chrono::milliseconds patience = answerWithin);

// Asks the instance that owns `id` to reopen; false when it did not answer.
bool askReopen(QDBusConnection bus, const std::string& id);

// Gives the name `id` up, waiting at most `patience` for the bus to take it back.
void release(QDBusConnection bus, const std::string& id, std::chrono::milliseconds patience);
// A round trip to the bus, so that every answer this process sent before has reached it;
// waits at most `patience`.
void reachBus(QDBusConnection bus, std::chrono::milliseconds patience);

}  // namespace SingleInstance
}  // namespace orrery
