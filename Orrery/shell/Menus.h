#pragma once
// The application's menu commands as data the views draw: the main window's menu bar places
// them among the kit's standard menus, and the tray item's menu can list the same rows.
// Three groups, in this order:
//   replacingSettings  Settings…                           Ctrl+,
//   afterNew           Check My Backup, Export Photo Details…, History (Ctrl+Y), a divider,
//                      Pause or Resume Backup (Ctrl+Shift+P), Stop Backup or Stop Checking
//                      (Ctrl+.)
//   afterHelp          Make a Diagnostic File
// Their titles and enabled states follow the delegate's model: each change of a value they
// read evaluates the table again, and a row's object changes only what differs. A disabled
// row cannot be chosen. Main thread only.
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <string>
#include <vector>

namespace orrery {

class AppDelegate;

// One row of the table as a window sees it: `title`, `shortcut` (Qt's portable form,
// empty for none), `enabled`, `separator` (a divider, which is never chosen) and
// `placement`, and trigger(), which does what choosing the row does.
class MenuCommand : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString shortcut READ shortcut CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool separator READ separator CONSTANT)
    Q_PROPERTY(QString placement READ placement CONSTANT)
public:
    using Trigger = std::function<void()>;
    MenuCommand(QString shortcut, bool separator, QString placement, Trigger trigger, QObject* parent);

    QString title() const { return title_; }
    QString shortcut() const { return shortcut_; }
    bool enabled() const { return enabled_; }
    bool separator() const { return separator_; }
    QString placement() const { return placement_; }
    // Takes a row's new title and state; signals only when either differs.
    void update(QString title, bool enabled);

    Q_INVOKABLE void trigger();

signals:
    void changed();

private:
    QString title_;
    QString shortcut_;
    bool enabled_ = false;
    bool separator_;
    QString placement_;
    Trigger trigger_;
};

class Menus : public QObject {
    Q_OBJECT
    // The groups in order, each a map: `placement` ("replacingSettings", "afterNew" or
    // "afterHelp"), `title` (the menu that holds the group on this desktop, which has no
    // application menu of its own: none for the settings row, which replaces the standard
    // one, else File or Help) and `items`, its MenuCommand rows.
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)
    // The application's name, which titles the application menu.
    Q_PROPERTY(QString appName READ appName CONSTANT)
public:
    enum class Placement { replacingSettings, afterNew, afterHelp };

    struct Item {
        Placement placement;
        std::string title;  // empty for a divider
        std::string keys;   // Qt's portable form; empty for none
        bool enabled = false;
        std::function<void()> action;  // none for a divider
        bool divider = false;
    };

    // Observes the delegate's model (made now when it is not yet) and evaluates the table
    // once; `openWindow` opens a new main window.
    Menus(AppDelegate& delegate, std::function<void()> openWindow, QObject* parent = nullptr);

    // The table for the model as it is now. Each evaluation first stores in the delegate's
    // openMainWindow a callback that opens a main window.
    std::vector<Item> body();

    QVariantList groups() const { return groups_; }
    QString appName() const;
    // The rows in the table's order, as the views have them.
    const std::vector<MenuCommand*>& commands() const { return commands_; }

private:
    // Evaluates the table and hands each row its title and state.
    std::vector<Item> evaluate();
    // Chooses the row at `row` of a fresh evaluation, when it is enabled.
    void choose(std::size_t row);

    AppDelegate& delegate_;
    std::function<void()> openWindow_;
    std::vector<MenuCommand*> commands_;
    QVariantList groups_;
};

}  // namespace orrery
