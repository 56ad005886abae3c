#pragma once
// The tray icon card's texts from the kit's text table, as the singleton `MenuBarTexts`:
// `MenuBarTexts.showIcon`, `MenuBarTexts.showIconDetail(app)`, `MenuBarTexts.quit(app)`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class MenuBarTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString showIcon READ showIcon CONSTANT)
public:
    QString showIcon() const;
    Q_INVOKABLE QString showIconDetail(const QString& app) const;
    Q_INVOKABLE QString quit(const QString& app) const;
};

}  // namespace larkspur::ui
