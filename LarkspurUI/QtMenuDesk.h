#pragma once
// The desktop as the standard menus reach it, on Qt: the active window is the one with the
// keyboard focus; the last input window is the one that received the last key, button,
// wheel, touch or tablet press event (watched from the first use of the desk on); Find
// posts FindNotification; Minimize minimises; Close asks the window to close, which it
// may refuse.
//
// The editing items call a method of the same name (copy, paste, ...) on the object with
// the keyboard focus when it has one, as text inputs do. An open menu holds the focus
// while its item is chosen, so the call then goes to what had the focus in that window
// before the menu opened. A window takes Find while a visible item in it listens for the
// find notification (FindNotification::listen). `changed` tells when what the focus takes,
// or which windows take Find, may have changed.
#include "LarkspurUI/core/StandardMenus.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace larkspur::ui {

class QtMenuDesk : public QObject, public MenuDesk {
    Q_OBJECT
public:
    // The process's desk, made on first use with the application object as its parent.
    static QtMenuDesk& shared();

    Window activeWindow() const override;
    Window lastInputWindow() const override;
    void postFind(Window window) override;
    bool findsIn(Window window) const override;
    void sendToFocus(std::string_view name) override;
    bool focusTakes(std::string_view name) const override;
    void minimize(Window window) override;
    void requestClose(Window window) override;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit QtMenuDesk(QObject* application);
    void focusMoved(QObject* focus);
    // The object the editing command `name` goes to; none where nothing takes it.
    QObject* commandTarget(std::string_view name) const;

    QPointer<QWindow> lastInput_;
    QPointer<QObject> focusBeforeMenu_;  // the last focus that was not in an open menu
};

}  // namespace larkspur::ui
