/*
 * Runs delays on Qt's animation clock and ties an UndoClock to QML with them. The constructor
 * gives the clock after() as its timer and a handler for the end of a delay, which emits the
 * signals; appeared() and disappeared() pass note ids on to the clock.
 */
#include "LarkspurUI/OneShot.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QThread>

#include <cassert>
#include <cmath>

namespace larkspur::ui {
namespace {

// A do-nothing animation of a set length. Not a QPauseAnimation: while only pauses run, Qt
// times them with a wall-clock timer of its own instead of the animation clock.
class Delay : public QAbstractAnimation {
public:
    Delay(int milliseconds, QObject* owner) : QAbstractAnimation(owner), milliseconds_(milliseconds) {}
    int duration() const override { return milliseconds_; }

protected:
    void updateCurrentTime(int) override {}

private:
    int milliseconds_;
};

}  // namespace

UndoClock::Cancel OneShot::after(UndoClock::Seconds delay, std::function<void()> then, QObject* owner) {
    auto* timer = new Delay(int(std::lround(delay.count() * 1000)), owner);
    QObject::connect(timer, &QAbstractAnimation::finished, timer, [timer, then = std::move(then)] {
        assert(QThread::currentThread() == timer->thread());
        // Deleted later, because the animation is still inside its own finished signal here.
        timer->deleteLater();
        then();
    });
    timer->start();
    // The guard turns null once the animation is deleted, after running out or with its owner, so
    // a late cancel does nothing.
    QPointer<QAbstractAnimation> guard(timer);
    return [guard] {
        if (guard.isNull()) return;
        // Disconnected before stop(), so that `then` cannot run whatever stopping emits.
        guard->disconnect();
        guard->stop();
        guard->deleteLater();
    };
}

OneShot::OneShot(QObject* parent)
    : QObject(parent),
      clock_([](UndoClock::Seconds delay, std::function<void()> then) { return after(delay, std::move(then)); },
             [this](const std::string& id) {
          // Goes out before runOut, so that bindings on armedFor are read again before a runOut
          // handler acts.
          emit armedForChanged();
          emit runOut(QString::fromStdString(id));
      }) {}

void OneShot::appeared(const QString& id) {
    clock_.appeared(id.toStdString());
    emit armedForChanged();
}

void OneShot::disappeared(const QString& id) {
    clock_.disappeared(id.toStdString());
    emit armedForChanged();
}

QString OneShot::armedFor() const { return QString::fromStdString(clock_.armedFor().value_or(std::string())); }

}  // namespace larkspur::ui
