#pragma once
// The undo line's clock in QML (see UndoClock): `appeared(id)` and `disappeared(id)` as
// lines of notes come and go, and `runOut(id)` when the delay armed for note `id` ends.
// Its time is the animation clock (which in a program is the wall clock), so that tests
// step it with their animations. Its end cancels what is pending.
#include "LarkspurUI/core/UndoClock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class OneShot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The note the pending timer is armed for; empty when nothing is pending.
    Q_PROPERTY(QString armedFor READ armedFor NOTIFY armedForChanged)
public:
    explicit OneShot(QObject* parent = nullptr);

    Q_INVOKABLE void appeared(const QString& id);
    Q_INVOKABLE void disappeared(const QString& id);
    QString armedFor() const;

    // A one-shot timer on the animation clock: runs `then` once after `delay` unless
    // cancelled first, or `owner` (when given) is destroyed first.
    static UndoClock::Cancel after(UndoClock::Seconds delay, std::function<void()> then, QObject* owner = nullptr);

signals:
    void runOut(const QString& id);
    void armedForChanged();

private:
    UndoClock clock_;
};

}  // namespace larkspur::ui
