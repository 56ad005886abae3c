#pragma once
// Looking for newer versions of the application: the thin wrapper around the update
// framework. One per process (shared()), made on first use; the delegate reads it when
// launching has finished, so that a configured framework starts with the application.
//
// Only when the configuration sets both the update feed ("LKUpdateFeed") and its signing
// key ("LKUpdateKey"), by the configuration's unset rule, and a framework is at hand is the
// framework's controller made and started, with this object as its delegate; `canCheck`
// then follows the framework's can-check value from its current one on, each value moved
// to this object's thread before it is stored. Otherwise there is no controller for the
// life of the process: `canCheck` stays false and a check does nothing. The shipped
// configuration sets neither key and this build has no framework, so nothing is ever
// contacted. Main thread only.
#include "LarkspurKit/OwnerConfig.h"
#include "Orrery/shell/UpdateFramework.h"

#include <QObject>

#include <memory>

namespace orrery {

class Updater : public QObject {
    Q_OBJECT
    // The framework's updater can start a check now; false at first.
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    // Whether there is a controller at all.
    Q_PROPERTY(bool configured READ configured CONSTANT)

public:
    // The framework is made by `make` (none: no framework) only when `config` sets both keys.
    Updater(const larkspur::OwnerConfig& config, const UpdateFramework::Make& make, QObject* parent = nullptr);
    ~Updater() override;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // The process's updater over the application's configuration and this build's
    // framework (none), made on the first call.
    static Updater& shared();

    bool canCheck() const { return canCheck_; }
    bool configured() const { return controller_ != nullptr; }
    // The framework's controller; none when unconfigured.
    UpdateFramework* controller() const { return controller_.get(); }

    // A check on the user's behalf when there is a controller; otherwise nothing.
    Q_INVOKABLE void checkForUpdates();

signals:
    void canCheckChanged();

private:
    void setCanCheck(bool canCheck);

    bool canCheck_ = false;
    std::unique_ptr<UpdateFramework> controller_;
    UpdateFramework::Stop stopObserving_;
};

}  // namespace orrery
