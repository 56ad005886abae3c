/*
 * Presents a PermissionMonitor to QML by turning its two callbacks into signals, and supplies the
 * system calls it runs on. liveSystem() builds the repeating and the single delays from Qt timers,
 * so they fire only while an event loop runs. The trust and capture entries are empty functions,
 * which can still be called.
 */
#include "LarkspurUI/QmlPermissionMonitor.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <utility>

namespace larkspur::ui {
namespace {

// Rounds to the nearest millisecond where a duration_cast would cut off: 2.7 ms becomes 3.
std::chrono::milliseconds milliseconds(PermissionMonitor::Seconds seconds) {
    return std::chrono::round<std::chrono::milliseconds>(seconds);
}

}  // namespace

QmlPermissionMonitor::QmlPermissionMonitor(Permission permission, PermissionMonitor::Check check,
                                           UserDefaults* memory, PermissionMonitor::System system, QObject* parent)
    : QObject(parent), monitor_(std::move(permission), std::move(check), memory, std::move(system)) {
    // The flag is not passed on, as QML reads `granted` through its getter. Whatever the monitor
    // does while it is being constructed comes before these callbacks are set and gives no signal.
    monitor_.onGrantedChanged = [this](bool) { emit grantedChanged(); };
    monitor_.onChange = [this](GrantWatch::Change change) {
        if (change == GrantWatch::Change::landed)
            emit landed();
        else
            emit lost();
    };
}

void QmlPermissionMonitor::open() { monitor_.open(MacCalls::live()); }

PermissionMonitor::System QmlPermissionMonitor::liveSystem() {
    return {
        .repeat =
            [](PermissionMonitor::Seconds interval, std::function<void()> tick) -> PermissionMonitor::Stop {
            // The timer has no parent, so it ticks until the returned function is called. That
            // function holds a plain pointer and must not be called again once the timer is
            // deleted.
            auto* timer = new QTimer();
            timer->setInterval(milliseconds(interval));
            QObject::connect(timer, &QTimer::timeout, timer, std::move(tick));
            timer->start();
            // Stopped from inside its own tick as often as not: deleted once that is over.
            return [timer] {
                timer->stop();
                timer->deleteLater();
            };
        },
        .after =
            [](PermissionMonitor::Seconds delay, std::function<void()> then) {
                // The application object is the context: the callback runs in its thread and is
                // dropped if it is gone. There is no handle to cancel it with.
                QTimer::singleShot(milliseconds(delay), QCoreApplication::instance(), std::move(then));
            },
        .observeTrust = [](std::function<void()>) -> PermissionMonitor::Stop { return [] {}; },
        .askTrust = [](bool) {},
        .requestScreenCapture = [] {},
    };
}

}  // namespace larkspur::ui
