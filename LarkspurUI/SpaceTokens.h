/*
 * Copies the core's spacing constants into a QML singleton, so QML and C++ use the same numbers.
 */
#pragma once
// The spacings in QML: `Space.m` and the rest, in points.
#include "LarkspurUI/core/Tokens.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class SpaceTokens : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Space)
    QML_SINGLETON
    Q_PROPERTY(double xs MEMBER xs CONSTANT)
    Q_PROPERTY(double s MEMBER s CONSTANT)
    Q_PROPERTY(double m MEMBER m CONSTANT)
    Q_PROPERTY(double l MEMBER l CONSTANT)
    Q_PROPERTY(double xl MEMBER xl CONSTANT)
    Q_PROPERTY(double xxl MEMBER xxl CONSTANT)
public:
    // The MEMBER properties read these copies. They are declared CONSTANT and have no change
    // signal, so bindings would miss a later change.
    double xs = Space::xs;
    double s = Space::s;
    double m = Space::m;
    double l = Space::l;
    double xl = Space::xl;
    double xxl = Space::xxl;
};

}  // namespace larkspur::ui
