#pragma once
// The glass slider's arithmetic in QML, as the singleton `SliderRule` (SliderRule in the
// core): stepped() and dragCandidate() give undefined where nothing is to be written.
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class SliderRuleQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SliderRule)
    QML_SINGLETON
public:
    Q_INVOKABLE QVariant stepped(double candidate, double lower, double upper, double step) const;
    Q_INVOKABLE QVariant dragCandidate(double pointer, double width, double lower, double upper) const;
    Q_INVOKABLE double knobOffset(double value, double width, double lower, double upper) const;
};

}  // namespace larkspur::ui
