#pragma once
// The find notification, "larkspur.find": a process-wide signal that asks the search
// field of a window to take the focus. The standard menus' Find posts it with the window
// to search in, possibly none; a search field listens and takes the focus only when the
// window is its own.
//
// In C++: FindNotification::shared(), with post() and the signal posted(window). In QML,
// the singleton `FindNotification` carries the same signal for the engine's items:
//   Connections { target: FindNotification
//                 function onPosted(window) { if (window === field.Window.window) field.forceActiveFocus() } }
// An item that acts on a post says so with listen(item), for as long as it lives: a window
// takes Find only while a visible listener is in it, and the menus offer Find only there.
// Main thread only.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

namespace larkspur::ui {

class FindNotification : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    // The process's one notification, made on first use; never released.
    static FindNotification& shared();
    // The QML singleton: a relay of the shared notification, one for each engine.
    static FindNotification* create(QQmlEngine*, QJSEngine*);

    // "larkspur.find".
    QString name() const;
    // Posts the notification for `window` (none: for no window in particular).
    Q_INVOKABLE void post(QWindow* window);
    // `item` acts on the posts for its window until it is destroyed.
    Q_INVOKABLE void listen(QQuickItem* item);
    // Whether a visible listener lies in `window`.
    bool listensIn(const QWindow* window) const;

signals:
    void posted(QWindow* window);
    // A listener came, went, or changed its window or visibility.
    void listenersChanged();

private:
    explicit FindNotification(FindNotification* relayOf);

    QPointer<FindNotification> origin_;  // the shared one, for a relay
    QList<QPointer<QQuickItem>> listeners_;  // of the shared one
};

}  // namespace larkspur::ui
