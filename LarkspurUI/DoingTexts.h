#pragma once
// The undo line's, the notice card's and the confirmation card's texts from the kit's text table, as the singleton
// `DoingTexts`: `DoingTexts.undo`, `DoingTexts.showFolder(name)`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class DoingTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString undo READ undo CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
public:
    QString undo() const;
    QString cancel() const;
    // "Show <name> in File Manager", in the user's language.
    Q_INVOKABLE QString showFolder(const QString& name) const;
};

}  // namespace larkspur::ui
