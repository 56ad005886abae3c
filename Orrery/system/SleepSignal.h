#pragma once
// logind's PrepareForSleep signal on a bus, behind WakeWatch: with false (the system has
// resumed) every installed callback is called on the main thread; with true (it is about
// to sleep) none. Made and used on the main thread.
#include "Orrery/system/Installed.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace orrery {

class SleepSignal final : public QObject {
    Q_OBJECT

public:
    explicit SleepSignal(QDBusConnection bus);
    ~SleepSignal() override;

    // Calls `woke` after each resume until the returned closure runs.
    std::function<void()> watch(std::function<void()> woke);

private slots:
    void prepareForSleep(bool sleeping);

private:
    QDBusConnection bus_;
    Installed<std::function<void()>> watchers_;
};

}  // namespace orrery
