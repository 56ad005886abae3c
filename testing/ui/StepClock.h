#pragma once
// A hand-stepped clock for Qt Quick's animations, so that motion tests sample exact
// frames and never wait on real time. Make it after the first window (the render loop
// installs a driver of its own when it starts) and under the basic render loop
// (QSG_RENDER_LOOP=basic, as headless.sh sets), where the GUI thread runs every
// animation. It is the animation driver while it lives.
//
// Qt's animation timer is one per process and outlives every window and clock: the time
// it last ticked at is kept from one test to the next. A clock made while animations run
// first brings that time up to its own start, so that none of the real time before it
// lands in its first step; and freshStartPerTest() makes every test of a program begin
// with the timer stopped, as in a process of its own.
#include <QAnimationDriver>

namespace larkspur::ui::test {

class StepClock : public QAnimationDriver {
public:
    StepClock();
    ~StepClock() override;
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

    // Moves time on by `milliseconds` and runs the animations at the new time. Lets the
    // event loop turn twice first: an animation that just started is registered with the
    // driver only then.
    void advance(qint64 milliseconds);
    // Lets animations that were just started register and run at the current time,
    // without moving time on.
    void settle() {
        advance(0);
        advance(0);
    }

    qint64 elapsed() const override { return elapsed_; }

protected:
    // Like Qt's own drivers, counts from 0 again each time animations start after a pause
    // (all of them stopped): Qt's animation timer starts its count from 0 then too.
    void start() override;

private:
    qint64 elapsed_ = 0;
};

// Registers, once per program, a GoogleTest listener that ends each test by letting the
// event loop delete what the test deleted later and run the calls it queued (the
// animation timer's stop among them), so that nothing of one test acts in the next.
void freshStartPerTest();

}  // namespace larkspur::ui::test
