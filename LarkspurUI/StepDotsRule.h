#pragma once
// The step dots' layout in QML, as the singleton `StepDotsRule` (StepDotsLayout in the
// core): dots() gives one {x, width, fill} per step, fill being "accent", "secondary" or
// "washHover"; label() what assistive technologies read; animation() the spring of a
// change, none under reduced motion.
#include "LarkspurUI/AnimValue.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class StepDotsRule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE QVariantList dots(int count, int current) const;
    Q_INVOKABLE double width(int count, int current) const;
    Q_INVOKABLE QString label(int count, int current) const;
    Q_INVOKABLE larkspur::ui::AnimValue animation(bool reduce) const;
};

}  // namespace larkspur::ui
