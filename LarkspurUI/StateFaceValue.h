#pragma once
// A state symbol's face as a QML value (`stateFace`), made by the StateFaces singleton:
//   StateSymbol { face: StateFaces.found(3) }      StateSymbol { face: StateFaces.working }
// `name` tells the case ("found", "waiting", "working", "done", "needsAction", "off") and
// `count` the number a `found` face carries (0 for the others).
#include "LarkspurUI/core/StateFace.h"
#include "LarkspurUI/core/StateSymbolRules.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class StateFaceValue {
    Q_GADGET
    QML_VALUE_TYPE(stateFace)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint64 count READ count CONSTANT)
public:
    StateFaceValue() : face_(StateFace::waiting()) {}
    explicit StateFaceValue(StateFace face) : face_(std::move(face)) {}

    const StateFace& face() const { return face_; }
    QString name() const;
    qint64 count() const;

    bool operator==(const StateFaceValue& other) const { return face_ == other.face_; }

private:
    StateFace face_;
};

class StateFaces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(larkspur::ui::StateFaceValue waiting READ waiting CONSTANT)
    Q_PROPERTY(larkspur::ui::StateFaceValue working READ working CONSTANT)
    Q_PROPERTY(larkspur::ui::StateFaceValue done READ done CONSTANT)
    Q_PROPERTY(larkspur::ui::StateFaceValue needsAction READ needsAction CONSTANT)
    Q_PROPERTY(larkspur::ui::StateFaceValue off READ off CONSTANT)
public:
    Q_INVOKABLE larkspur::ui::StateFaceValue found(qint64 count) const { return StateFaceValue(StateFace::found(count)); }
    StateFaceValue waiting() const { return StateFaceValue(StateFace::waiting()); }
    StateFaceValue working() const { return StateFaceValue(StateFace::working()); }
    StateFaceValue done() const { return StateFaceValue(StateFace::done()); }
    StateFaceValue needsAction() const { return StateFaceValue(StateFace::needsAction()); }
    StateFaceValue off() const { return StateFaceValue(StateFace::off()); }
};

// Follows the faces a state symbol is given (FaceTracker): `shown` changes only when a
// different face comes, and `drawDone` tells whether the done face is to be drawn in.
class QmlFaceTracker : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FaceTracker)
    Q_PROPERTY(larkspur::ui::StateFaceValue face READ face WRITE setFace)
    Q_PROPERTY(larkspur::ui::StateFaceValue shown READ face NOTIFY shownChanged)
    Q_PROPERTY(bool drawDone READ drawDone NOTIFY shownChanged)
public:
    using QObject::QObject;

    StateFaceValue face() const { return StateFaceValue(tracker_.face().value_or(StateFace::waiting())); }
    void setFace(const StateFaceValue& face) {
        if (tracker_.show(face.face())) emit shownChanged();
    }
    bool drawDone() const { return tracker_.drawDone(); }

signals:
    void shownChanged();

private:
    FaceTracker tracker_;
};

}  // namespace larkspur::ui
