#pragma once
// The history window's fixed texts in QML, as the singleton `HistoryTexts`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class HistoryTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "History".
    Q_PROPERTY(QString title READ title CONSTANT)
    // "No backups yet" and the line under it.
    Q_PROPERTY(QString empty READ empty CONSTANT)
    Q_PROPERTY(QString emptyLine READ emptyLine CONSTANT)
    // "Show the List" and "Hide the List".
    Q_PROPERTY(QString showList READ showList CONSTANT)
    Q_PROPERTY(QString hideList READ hideList CONSTANT)

public:
    QString title() const;
    QString empty() const;
    QString emptyLine() const;
    QString showList() const;
    QString hideList() const;
};

}  // namespace orrery::views
