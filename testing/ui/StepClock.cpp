#include "testing/ui/StepClock.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace larkspur::ui::test {
namespace {

// Ends each test with what it deleted later deleted, and the queued calls it left
// (timers' queued stops among them) made.
class FreshStart : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (QCoreApplication::instance() == nullptr) return;
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

}  // namespace

StepClock::StepClock() {
    install();
    // The timer was running under Qt's own driver, and kept the time of its last tick,
    // which may be several milliseconds before now: tick once at 0 so that the difference
    // goes to the animations that were already running and not to the first step.
    if (isRunning()) QAnimationDriver::advance();
}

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

void freshStartPerTest() {
    static const bool registered = [] {
        testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
        return true;
    }();
    (void)registered;
}

}  // namespace larkspur::ui::test
