#pragma once
// The texts of the block shown when a search finds nothing, from the kit's text table, as
// the singleton `FindTexts`: `FindTexts.nothing`, `FindTexts.nothingLine`, `FindTexts.clear`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class FindTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString nothing READ nothing CONSTANT)
    Q_PROPERTY(QString nothingLine READ nothingLine CONSTANT)
    Q_PROPERTY(QString clear READ clear CONSTANT)
public:
    QString nothing() const;
    QString nothingLine() const;
    QString clear() const;
};

}  // namespace larkspur::ui
