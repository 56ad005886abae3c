#pragma once
// The done card's texts from the kit's text table, as the singleton `FlowTexts`:
// `FlowTexts.skipped(250)` ("Skipped: 250"), `FlowTexts.copy`, `FlowTexts.changedMind`,
// `FlowTexts.putBack`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class FlowTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString copy READ copy CONSTANT)
    Q_PROPERTY(QString changedMind READ changedMind CONSTANT)
    Q_PROPERTY(QString putBack READ putBack CONSTANT)
public:
    QString copy() const;
    QString changedMind() const;
    QString putBack() const;
    Q_INVOKABLE QString skipped(double count) const;
};

}  // namespace larkspur::ui
