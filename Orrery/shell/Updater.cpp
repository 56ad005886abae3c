/*
 * Makes and starts a controller when feed, key and maker are all present, then mirrors its
 * can-check value, moved to this object's thread, into a notifying property.
 */
#include "Orrery/shell/Updater.h"

#include <QThread>

namespace orrery {

Updater::Updater(const larkspur::OwnerConfig& config, const UpdateFramework::Make& make, QObject* parent)
    : QObject(parent) {
    const auto feed = config.updateFeed();
    const auto key = config.updateKey();
    if (!feed || !key || !make) return;
    controller_ = make(*feed, *key);
    if (!controller_) return;
    controller_->start(*this);
    stopObserving_ = controller_->observeCanCheck([this](bool canCheck) {
        if (QThread::currentThread() == thread()) {
            setCanCheck(canCheck);
            return;
        }
        // Dropped by Qt should this object be gone before the main thread gets to it.
        QMetaObject::invokeMethod(this, [this, canCheck] { setCanCheck(canCheck); }, Qt::QueuedConnection);
    });
}

Updater::~Updater() {
    // The observer captures this object, so it is stopped before the controller and the other
    // members are destroyed.
    if (stopObserving_) stopObserving_();
}

Updater& Updater::shared() {
    // Never deleted, so the destructor does not run for it at process exit.
    static Updater* const updater = new Updater(larkspur::OwnerConfig::main(), {});
    return *updater;
}

void Updater::checkForUpdates() {
    if (controller_) controller_->checkForUpdates();
}

void Updater::setCanCheck(bool canCheck) {
    if (canCheck == canCheck_) return;
    canCheck_ = canCheck;
    emit canCheckChanged();
}

}  // namespace orrery
