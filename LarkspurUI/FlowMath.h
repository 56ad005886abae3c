#pragma once
// The numbers of the hero illustration's loops and of dock flights in QML, as the
// singleton `FlowMath` (FlowLoops and DockFlight in the core):
//  - streamLoop(size, gap): {loops, milliseconds, from, to, steps} of a stream's dashes;
//    `loops` is false when size + gap is 0 or less (the dashes then stand still);
//  - stepped(progress, steps): progress held at the start of its frame step;
//  - breath(progress): where a breath stands (0 at rest, 1 at its top) at `progress`
//    (0 to 1) of one full breath there and back, stepped to frames, eased in and out;
//  - flight(from, to, tag, back): a new flight {id, from, to, tag, back} with a fresh id;
//    appending(flight, flights, skip) and place(flight, t) {x, y, scale, opacity}.
#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class FlowMath : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // One full breath, there and back, in milliseconds.
    Q_PROPERTY(int breathMilliseconds READ breathMilliseconds CONSTANT)
    Q_PROPERTY(double breathRise READ breathRise CONSTANT)
    Q_PROPERTY(double breathOpacity READ breathOpacity CONSTANT)
public:
    int breathMilliseconds() const;
    double breathRise() const;
    double breathOpacity() const;

    Q_INVOKABLE QVariantMap streamLoop(double size, double gap) const;
    Q_INVOKABLE double stepped(double progress, int steps) const;
    Q_INVOKABLE double breath(double progress) const;

    Q_INVOKABLE QVariantMap flight(const QRectF& from, const QRectF& to, const QString& tag, bool back) const;
    Q_INVOKABLE QVariantList appending(const QVariantMap& flight, const QVariantList& flights, bool skip) const;
    Q_INVOKABLE QVariantMap place(const QVariantMap& flight, double t) const;
};

}  // namespace larkspur::ui
