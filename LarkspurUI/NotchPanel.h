#pragma once
// The panels that float above the top bar beside the notch (or its stand-in).
//
// NotchContainer holds a panel's content and reports the pointer: onHover(true) when it
// enters, onHover(false) when it leaves, and onMove with each position in the container's
// own coordinates with the origin at its bottom left (y up). It listens with a passive
// hover handler over the whole content, so the content's own controls take hovers and
// clicks as usual.
//
// NotchPanel is a frameless, always-on-top tool window that never takes the keyboard
// focus (typing stays where it was), transparent, without a shadow and not movable by the
// user. A window that takes no focus still gets the first click, so a click acts at once.
// Panels of a higher level offset are stacked above those of a lower one each time one is
// shown. `joinsAllSpaces` puts the window on every virtual desktop on X11 (its
// _NET_WM_DESKTOP is "all"); elsewhere it has no effect.
//
// On Wayland a window cannot stand at a place of its choosing, so the panels are off
// there: available() is false and show() does nothing; the application leaves its notch
// companion off. Main thread only.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>

namespace larkspur::ui {

class NotchContainer : public QObject {
    Q_OBJECT
public:
    // Hosts `content` (owned from now on).
    explicit NotchContainer(std::unique_ptr<QQuickItem> content);
    ~NotchContainer() override;

    std::function<void(bool)> onHover;
    std::function<void(QPointF)> onMove;
    bool inside() const { return inside_; }
    // Forgets that the pointer is inside, so that its next entry is reported afresh.
    void resetHover() { inside_ = false; }

    // The container's item, which the panel puts in its window.
    QQuickItem& item() const { return *root_; }

private slots:
    void hovered(bool inside);
    void moved(qreal x, qreal y);

private:
    QQmlEngine engine_;
    QPointer<QQuickItem> root_;
    QPointer<QQuickItem> content_;
    bool inside_ = false;
};

class NotchPanel {
public:
    NotchPanel(std::unique_ptr<QQuickItem> content, int levelOffset, bool joinsAllSpaces);
    ~NotchPanel();
    NotchPanel(const NotchPanel&) = delete;
    NotchPanel& operator=(const NotchPanel&) = delete;

    NotchContainer& container() { return container_; }
    QQuickWindow& window() { return window_; }
    int levelOffset() const { return levelOffset_; }

    // Whether notch panels can show here (not on Wayland).
    static bool available();
    // Places the window at `frame` (Qt screen coordinates), shows it without taking the
    // focus, and restacks the live panels by level; does nothing where panels are not
    // available.
    void show(const QRect& frame);
    void hide() { window_.hide(); }

private:
    QQuickWindow window_;
    NotchContainer container_;
    int levelOffset_;
    bool joinsAllSpaces_;
    QPointer<QWindow> previousFocus_;  // the last focus window that is no notch panel
};

}  // namespace larkspur::ui
