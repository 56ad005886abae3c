#pragma once
// The drop-down panel that hangs under a tray item in place of a classic menu: a
// frameless, always-on-top tool window that takes the keyboard focus, transparent outside
// a rounded rectangle of radius 24 (the content is clipped to it, antialiased, by a
// CornerCut) bordered by a 1-pt Surface.cardStroke line, sized to its content
// (HostedPanel::fittingSize) and shown and hidden with PanelMotion (a fade, and a grow
// from 0.96 about the top centre).
//
// show() places the panel centred under the item's frame, kept 8 pt inside the screen's
// available area, its top 6 pt below the item (above the item when it does not fit
// below); close() hides it and runs onClose once per show. Escape, losing the focus and
// switching to another desktop close it. While shown, the panel keeps its top edge on the
// same line as its content grows or shrinks.
//
// The click on the tray item that takes the focus from the panel reaches the program only
// after the panel closed for the focus loss; so a show() within 0.3 s after such a close
// is that click and leaves the panel closed (a toggle then closes it, as the user meant).
//
// On Wayland the panel cannot stand under the tray item: the compositor places a new
// window where it likes, and a popup needs a parent window of the program's own, which a
// tray item (drawn by the tray's host) is not. There placesItself() is false and show()
// does nothing: the application gives the tray item a menu instead (the context menu of
// its QSystemTrayIcon, which every tray host shows) with the panel's commands.
//
// Reduced motion is the desktop's (DesktopMotion::shared()). On X11 without a compositing
// manager the window cannot be translucent: it gets a rounded shape instead and shows and
// hides without fading (the grow still plays). Main thread only.
#include "LarkspurUI/core/MenuPanelRules.h"
#include "LarkspurUI/core/PanelMotion.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <vector>

namespace larkspur::ui {

class DesktopSwitches;
class QuickPanel;
class TrayItem;

// Who may capture the window's pixels. Linux has no such control: the value is kept and
// has no effect.
enum class WindowSharing { none, readOnly, readWrite };

class MenuBarPanel : public QObject {
    Q_OBJECT
public:
    // Hosts `content` (owned from now on) under `item`, which must outlive the panel.
    MenuBarPanel(TrayItem& item, std::unique_ptr<QQuickItem> content);
    ~MenuBarPanel() override;
    MenuBarPanel(const MenuBarPanel&) = delete;
    MenuBarPanel& operator=(const MenuBarPanel&) = delete;

    // Whether the panel can place itself under its item here (not on Wayland).
    static bool placesItself();
    // Places and presents the panel; does nothing while the item has no frame yet, or
    // where it cannot place itself.
    void show(WindowSharing sharing = WindowSharing::readOnly);
    // Hides the panel and runs onClose; nothing when it is not shown.
    void close();
    void escape() { close(); }

    bool isShown() const { return shown_; }
    // The window while shown, else none.
    QQuickWindow* shownPanel() const;
    std::function<void()> onClose;

    // The window (made once, reused by every show) and the item that holds the content
    // and its border, which the motion fades and grows; for the kit's own tests and
    // gallery, where an appearance can be set on it.
    QQuickWindow& window() const;
    QQuickItem& frame() const { return *frame_; }
    // Whether the window can be translucent here (false on X11 without a compositor).
    bool translucent() const { return translucent_; }

private:
    class Window;

    void fit();
    void layout();
    void keepTop();
    void lostFocus();
    void shape();
    bool reduceMotion() const;

    TrayItem& item_;
    std::unique_ptr<Window> window_;
    QPointer<QQuickItem> frame_;
    QPointer<QQuickItem> content_;
    // The frame, the content's clip, the corners' cut, the border and the content: each as
    // large as the window.
    std::vector<QPointer<QQuickItem>> parts_;
    std::shared_ptr<QuickPanel> panel_;
    PanelMotion motion_;
    MenuPanelRules::FocusLossClick focusLoss_;
    std::unique_ptr<DesktopSwitches> switches_;
    double top_ = 0;
    bool shown_ = false;
    bool translucent_ = true;
    WindowSharing sharing_ = WindowSharing::none;
};

}  // namespace larkspur::ui
