#pragma once
// The corner radii in QML: `Radius.card` and the rest, in points.
#include "LarkspurUI/core/Tokens.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class RadiusTokens : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Radius)
    QML_SINGLETON
    Q_PROPERTY(double panel MEMBER panel CONSTANT)
    Q_PROPERTY(double card MEMBER card CONSTANT)
    Q_PROPERTY(double sheet MEMBER sheet CONSTANT)
    Q_PROPERTY(double small MEMBER small CONSTANT)
public:
    double panel = Radius::panel;
    double card = Radius::card;
    double sheet = Radius::sheet;
    double small = Radius::small;
};

}  // namespace larkspur::ui
