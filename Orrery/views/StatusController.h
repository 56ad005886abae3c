#pragma once
// The application's tray item while it has something to do there: shown while a backup or
// a files run goes on or a schedule (on connect, or timed) is on, hidden otherwise. A
// click on it drops down a panel (the kit's MenuBarPanel hosting qml/StatusMenu.qml) with
// the status, the progress, the next backup and the buttons; a second click closes it.
// Hiding the item closes the panel.
//
// Where a StatusNotifier watcher is on the session bus, the item is the platform's own
// StatusNotifierItem, which passes on the point the host gives with a click; elsewhere it
// is `tray`, the toolkit's tray icon, which tells only that a click happened.
//
// Tray hosts differ: the item carries its themed icon name, "<application id>-symbolic"
// (installed by installSymbolicIcon), for hosts that look names up, and the 18 x 18 glyph
// mask for those that take pixmaps; hosts do not tint masks, which is why the name comes
// first. Several hosts show only the item's menu and never report a click, so the item
// also has a menu with the panel's rows: the status and next-backup lines (disabled), then
// Stop or Back Up Now, then Open, rebuilt as the model changes. It is the toolkit's context
// menu, and the item publishes the same rows for hosts that draw the menu themselves.
//
// The model is held weakly: once it is gone the item keeps what it showed and its buttons
// do nothing. Main thread only.
#include "LarkspurUI/MenuBarPanel.h"
#include "LarkspurUI/TrayItem.h"
#include "Orrery/views/ModelDerived.h"
#include "Orrery/views/StatusMenuValues.h"
#include "Orrery/views/core/StatusRules.h"
#include "OrreryCore/run/Schedule.h"
#include "platform/tray/StatusItem.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <filesystem>
#include <functional>
#include <memory>

class QQmlEngine;

namespace orrery {
class BackupModel;
}

namespace orrery::views {

class StatusController : public QObject {
    Q_OBJECT
    // Whether a tray shows items here (a StatusNotifier host, or an X11 system tray).
    // QSystemTrayIcon::isVisible() answers true even where nothing shows the item.
    Q_PROPERTY(bool available READ available)

public:
    // Builds the item's icon, tooltip and menu on `tray`, the panel (its QML made by
    // `engine`), and the visibility that follows `model`, which takes effect at once.
    // `tray`, `engine` and the model must outlive the controller unless the model goes
    // first. `openWindow` brings the main window forward. `item`, when given, is the tray
    // item in place of `tray`; else the bus's StatusNotifierItem while a watcher is on the
    // bus (chooseItem).
    StatusController(BackupModel& model, QSystemTrayIcon& tray, QQmlEngine& engine,
                     std::function<void()> openWindow, std::unique_ptr<platform::tray::StatusItem> item = nullptr,
                     QObject* parent = nullptr);
    ~StatusController() override;

    static bool available();
    // The StatusNotifierItem over the session bus while a tray watcher is on it; none
    // otherwise, and the toolkit's tray icon stands in.
    static std::unique_ptr<platform::tray::StatusItem> chooseItem();

    // Opens the panel under the item where it was last clicked, or closes it when shown.
    void togglePanel();
    // Shows or hides the item; hiding also closes the panel.
    void setVisible(bool visible);

    // Writes the glyph as "<id>-symbolic.svg" into <dataHome>/icons/hicolor/scalable/apps/
    // (made when missing) unless that file already holds it; false when it cannot be
    // written.
    static bool installSymbolicIcon(const std::filesystem::path& dataHome, const std::string& id);
    // The themed icon name of application `id`.
    static QString iconName(const std::string& id);

    larkspur::ui::MenuBarPanel& panel() { return *panel_; }
    larkspur::ui::TrayItem& item() { return item_; }
    QMenu& menu() { return menu_; }
    // The item in the tray in place of the toolkit's icon; none when that icon is used.
    platform::tray::StatusItem* statusItem() { return statusItem_.get(); }
    StatusMenuValues& values() { return *values_; }

private:
    void follow();
    // The tray menu's rows, read from the panel's values: the one list both the toolkit's
    // context menu and the item's published menu are made from.
    platform::tray::Menu menuEntries() const;
    void rebuildMenu();

    QSystemTrayIcon& tray_;
    std::unique_ptr<platform::tray::StatusItem> statusItem_;
    larkspur::ui::TrayItem item_;
    std::unique_ptr<larkspur::ui::MenuBarPanel> panel_;
    QPointer<StatusMenuValues> values_;
    QMenu menu_;
    StatusRules::Visibility visibility_;
    // What the item's visibility reads of the model.
    struct Shows {
        bool progress = false;
        bool filesRunning = false;
        Schedule schedule;
        friend bool operator==(const Shows&, const Shows&) = default;
    };
    ModelDerived<Shows> shows_;
};

}  // namespace orrery::views
