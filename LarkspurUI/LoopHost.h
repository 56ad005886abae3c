#pragma once
// The host of an endless decorative animation: it runs `loop` only while somebody can
// see it (LoopGate): with reduced motion off, before its time limit, in a window that is
// shown, not minimised and exposed. Every attach restarts the loop from its start; a
// detach stops it. It owns no more than this one animation:
//   LoopHost { reduceMotion: Kit.reduceMotion
//              loop: NumberAnimation { target: dot; property: "pulse"; loops: Animation.Infinite; ... } }
// The pieces that use it show their still values while `attached` is false.
//
// Desktops seldom tell a window that it is fully covered, so a covered window usually
// still counts as seen and its loops run; they stop when it is hidden, minimised or
// closed. The host takes no clicks and assistive technologies do not see it.
#include "LarkspurUI/WindowWatch.h"
#include "LarkspurUI/core/LoopGate.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace larkspur::ui {

class LoopHost : public QQuickItem, private LoopGate::Host, private LoopGate::Deadline {
    Q_OBJECT
    QML_ELEMENT
    // A QML animation (anything with `running` and restart()), or null.
    Q_PROPERTY(QObject* loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Seconds from the first attach after which the loop stops until it is set again; 0 or
    // less means no limit. The limit runs on the animation clock, which in a program is
    // the wall clock, so that tests can step it as they step the loop.
    Q_PROPERTY(double stopsAfter READ stopsAfter WRITE setStopsAfter NOTIFY stopsAfterChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)
public:
    explicit LoopHost(QQuickItem* parent = nullptr);
    ~LoopHost() override;

    QObject* loop() const { return loop_; }
    void setLoop(QObject* loop);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    double stopsAfter() const { return stopsAfter_; }
    void setStopsAfter(double seconds);
    bool attached() const { return gate_.attached(); }

    // The same as setting the loop again: clears the time limit's latch and restarts the
    // loop from its start (when it may run). For a loop whose settings changed.
    Q_INVOKABLE void renew();

signals:
    void loopChanged();
    void reduceMotionChanged();
    void stopsAfterChanged();
    void attachedChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void attach() override;
    void detach() override;
    void arm(double seconds, std::function<void()> fired) override;
    void cancel() override;

    void windowFactsChanged();

    QPointer<QObject> loop_;
    bool reduceMotion_ = false;
    double stopsAfter_ = 0;
    WindowWatch window_{[this] { windowFactsChanged(); }};
    // Runs for the time limit and animates nothing.
    QVariantAnimation deadline_;
    std::function<void()> fired_;
    LoopGate gate_{*this, *this};
};

}  // namespace larkspur::ui
