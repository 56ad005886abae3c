#pragma once
// The standard main menu as data for a menu bar (StandardMenuBar shows it): `menus`, a
// list of {title, items}, each item a MenuItemEntry. The application menu is titled
// `appName`; the Help menu is there while `showsHelp` is true. Settings and Help signal
// settingsChosen() and helpChosen(); Quit calls the live MacCalls' quit; the other items
// reach the desktop through QtMenuDesk. A change of `appName` or `showsHelp` builds the
// menus anew; the entries of the old ones go with them.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class StandardMainMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY menusChanged)
    Q_PROPERTY(bool showsHelp READ showsHelp WRITE setShowsHelp NOTIFY menusChanged)
    Q_PROPERTY(QVariantList menus READ menus NOTIFY menusChanged)
public:
    explicit StandardMainMenu(QObject* parent = nullptr);

    QString appName() const { return appName_; }
    void setAppName(const QString& name);
    bool showsHelp() const { return showsHelp_; }
    void setShowsHelp(bool shows);
    QVariantList menus() const { return menus_; }

signals:
    void menusChanged();
    void settingsChosen();
    void helpChosen();

private:
    void rebuild();

    QString appName_;
    bool showsHelp_ = false;
    QVariantList menus_;
    QObject* entries_ = nullptr;  // the parent of the current entries
};

}  // namespace larkspur::ui
