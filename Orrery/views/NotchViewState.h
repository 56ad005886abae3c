#pragma once
// What the notch views draw, as properties: the notch controller's NotchView, each field a
// property of its own that notifies only when that field changed. Only the controller
// changes it, through the companion that holds both; QML reads it. `motion` is how the latest change of `mode` and `shape`
// plays, and notifies before them, so that a Behavior on the shape's size can read it:
//   Behavior on width { KitAnimation { spec: state.motion } }
// (the controller has already applied the reduced-motion rule).
#include "Orrery/views/core/NotchController.h"

#include "LarkspurUI/AnimValue.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

namespace test {
class NotchViewSeed;
}

class NotchViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the notch companion makes its state")
    // "idle", "live", "moment" or "card".
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QSizeF shape READ shape NOTIFY shapeChanged)
    // 0 x 0 on a screen without a notch.
    Q_PROPERTY(QSizeF notch READ notch NOTIFY notchChanged)
    // A map: `kind` "share", "waiting", "paused" or "still", and `fraction` (a whole percent
    // / 100) for all but still.
    Q_PROPERTY(QVariant live READ live NOTIFY liveChanged)
    Q_PROPERTY(QString line READ line NOTIFY lineChanged)
    // Texts, or undefined.
    Q_PROPERTY(QVariant files READ files NOTIFY filesChanged)
    Q_PROPERTY(QVariant size READ size NOTIFY sizeChanged)
    Q_PROPERTY(QVariant pause READ pause NOTIFY pauseChanged)
    // "start", "finished", "stopped" or "checked"; undefined without a moment.
    Q_PROPERTY(QVariant moment READ moment NOTIFY momentChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(bool look READ look NOTIFY lookChanged)
    // A fraction, or undefined.
    Q_PROPERTY(QVariant share READ share NOTIFY shareChanged)
    Q_PROPERTY(larkspur::ui::AnimValue motion READ motion NOTIFY motionChanged)

public:
    explicit NotchViewState(QObject* parent = nullptr);

    const NotchView& view() const { return view_; }

    QString mode() const;
    QSizeF shape() const { return {view_.shape.width, view_.shape.height}; }
    QSizeF notch() const { return {view_.notch.width, view_.notch.height}; }
    QVariant live() const;
    QString line() const { return QString::fromStdString(view_.line); }
    QVariant files() const;
    QVariant size() const;
    QVariant pause() const;
    QVariant moment() const;
    QString caption() const { return QString::fromStdString(view_.caption); }
    bool look() const { return view_.look; }
    QVariant share() const;
    larkspur::ui::AnimValue motion() const { return larkspur::ui::AnimValue(view_.motion); }

signals:
    void modeChanged();
    void shapeChanged();
    void notchChanged();
    void liveChanged();
    void lineChanged();
    void filesChanged();
    void sizeChanged();
    void pauseChanged();
    void momentChanged();
    void captionChanged();
    void lookChanged();
    void shareChanged();
    void motionChanged();

private:
    friend class NotchCompanion;
    // The views' tests draw seeded states.
    friend class test::NotchViewSeed;

    // Takes the controller's view, announcing each field that differs.
    void take(const NotchView& view);

    NotchView view_;
};

}  // namespace orrery::views
