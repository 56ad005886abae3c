#pragma once
// The standard commands for an application that builds its own menus, as the QML type
// `StandardCommands`: `commands`, four MenuItemEntry values in order (Settings, Quit,
// Find, Close), each with the `placement` that says where among the application's menus
// it goes. Settings signals settingsChosen(); Quit calls the live MacCalls' quit; Find
// posts "larkspur.find" with the active window, else the last input event's; Close closes
// the active window, else the last input event's, else does nothing. The application
// menu's Quit text names `name`; a change of it makes the commands anew.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class StandardCommandSet : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StandardCommands)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY commandsChanged)
    Q_PROPERTY(QVariantList commands READ commands NOTIFY commandsChanged)
public:
    explicit StandardCommandSet(QObject* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QVariantList commands() const { return commands_; }

signals:
    void commandsChanged();
    void settingsChosen();

private:
    void rebuild();

    QString name_;
    QVariantList commands_;
    QObject* entries_ = nullptr;
};

}  // namespace larkspur::ui
