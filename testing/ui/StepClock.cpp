#include "testing/ui/StepClock.h"

#include <QCoreApplication>

namespace larkspur::ui::test {

StepClock::StepClock() { install(); }

StepClock::~StepClock() { uninstall(); }

void StepClock::start() {
    elapsed_ = 0;
    QAnimationDriver::start();
}

void StepClock::advance(qint64 milliseconds) {
    for (int turn = 0; turn < 2; ++turn) QCoreApplication::processEvents();
    elapsed_ += milliseconds;
    QAnimationDriver::advance();
}

}  // namespace larkspur::ui::test
