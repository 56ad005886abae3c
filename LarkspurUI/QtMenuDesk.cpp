/*
 * Serves menu commands from Qt's windows and focus. An event filter on the application records the
 * window that last got input, and focus changes record the last focused object outside a popup.
 * commandTarget() uses the second to find who takes a command; focusTakes() and sendToFocus() both
 * go through it, so the question and the sending agree on the target. `changed` goes out when the
 * focus or the set of find listeners changes.
 */
#include "LarkspurUI/QtMenuDesk.h"

#include "LarkspurUI/FindNotification.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickItem>

namespace larkspur::ui {
namespace {

// The cast checks nothing, so a Window passed in has to be a QWindow pointer or null.
QWindow* windowOf(MenuDesk::Window window) { return static_cast<QWindow*>(window); }

// Whether `focus` lies in a popup, such as an open menu: popups live in their window's
// overlay.
bool inPopup(const QObject* focus) {
    // Climbs from the focused item through its parents, matching the popup types by class name. A
    // null focus, or one that is no item, counts as outside.
    for (auto* item = qobject_cast<const QQuickItem*>(focus); item != nullptr; item = item->parentItem())
        if (item->inherits("QQuickOverlay") || item->inherits("QQuickPopupItem")) return true;
    return false;
}

QWindow* windowOfObject(const QObject* object) {
    if (auto* item = qobject_cast<const QQuickItem*>(object)) return item->window();
    return nullptr;
}

}  // namespace

QtMenuDesk::QtMenuDesk(QObject* application) : QObject(application) {
    application->installEventFilter(this);
    connect(&FindNotification::shared(), &FindNotification::listenersChanged, this, &QtMenuDesk::changed);
    if (auto* gui = qobject_cast<QGuiApplication*>(application)) {
        connect(gui, &QGuiApplication::focusObjectChanged, this, &QtMenuDesk::focusMoved);
        // focusObjectChanged tells only of later moves, so the present focus is taken in here.
        focusMoved(gui->focusObject());
    }
}

// The desk is a child of the application and goes with it; the QPointer then turns null and the
// next call makes a new one. An application object has to exist by then.
QtMenuDesk& QtMenuDesk::shared() {
    static QPointer<QtMenuDesk> desk;
    if (desk == nullptr) desk = new QtMenuDesk(QCoreApplication::instance());
    return *desk;
}

MenuDesk::Window QtMenuDesk::activeWindow() const { return QGuiApplication::focusWindow(); }

MenuDesk::Window QtMenuDesk::lastInputWindow() const { return lastInput_.data(); }

void QtMenuDesk::postFind(Window window) { FindNotification::shared().post(windowOf(window)); }

bool QtMenuDesk::findsIn(Window window) const { return FindNotification::shared().listensIn(windowOf(window)); }

QObject* QtMenuDesk::commandTarget(std::string_view name) const {
    QObject* target = QGuiApplication::focusObject();
    if (inPopup(target)) {
        // An open menu holds the focus itself, so the command is meant for what had it before, but
        // only within the same window; otherwise there is no target.
        QObject* before = focusBeforeMenu_.data();
        target = before != nullptr && windowOfObject(before) == windowOfObject(target) ? before : nullptr;
    }
    if (target == nullptr) return nullptr;
    // indexOfMethod() looks up a full signature: "copy" becomes "copy()", which matches only a
    // method without parameters.
    const QByteArray method = QByteArray(name.data(), qsizetype(name.size())) + "()";
    const auto has = [&](const QObject* object) { return object->metaObject()->indexOfMethod(method) >= 0; };
    if (has(target)) return target;
    // A behaviour attached to the focused item (a keyboard-driven list) takes the commands
    // its item does not have.
    QObject* attached = nullptr;
    // Only direct children marked with the `commandTarget` class info count, and the last match
    // wins.
    for (QObject* child : target->children())
        if (child->metaObject()->indexOfClassInfo("commandTarget") >= 0 && has(child)) attached = child;
    return attached;
}

void QtMenuDesk::sendToFocus(std::string_view name) {
    // invokeMethod() takes the bare name, without the parentheses used in the lookup.
    if (QObject* target = commandTarget(name))
        QMetaObject::invokeMethod(target, QByteArray(name.data(), qsizetype(name.size())).constData());
}

bool QtMenuDesk::focusTakes(std::string_view name) const { return commandTarget(name) != nullptr; }

void QtMenuDesk::minimize(Window window) {
    if (QWindow* shown = windowOf(window)) shown->showMinimized();
}

void QtMenuDesk::requestClose(Window window) {
    // close() sends a close event, which the window may refuse.
    if (QWindow* shown = windowOf(window)) shown->close();
}

// Sees the events of the application's objects and returns false, so they are delivered as usual.
// Only presses, wheel turns and touches that reach a QWindow count as input; pointer moves and
// releases leave the record alone.
bool QtMenuDesk::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        if (auto* window = qobject_cast<QWindow*>(watched)) lastInput_ = window;
        break;
    default:
        break;
    }
    return false;
}

void QtMenuDesk::focusMoved(QObject* focus) {
    // A popup or an empty focus does not overwrite the record, which is what lets commandTarget()
    // look behind an open menu.
    if (focus != nullptr && !inPopup(focus)) focusBeforeMenu_ = focus;
    emit changed();
}

}  // namespace larkspur::ui
