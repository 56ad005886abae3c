/*
 * One shared object holds the listeners and is the source of each post; relays forward post,
 * listen and listensIn to it and repeat its posted signal to their engine. listenersChanged is
 * emitted on the shared object, so code that follows it connects there.
 */
#include "LarkspurUI/FindNotification.h"

#include "LarkspurUI/core/StandardMenus.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace larkspur::ui {

FindNotification::FindNotification(FindNotification* relayOf) : origin_(relayOf) {
    if (relayOf != nullptr) connect(relayOf, &FindNotification::posted, this, &FindNotification::posted);
}

FindNotification& FindNotification::shared() {
    static auto* const notification = new FindNotification(nullptr);
    return *notification;
}

// The QML engine takes ownership of the returned object, so it gets a relay it can delete, not the
// shared one.
FindNotification* FindNotification::create(QQmlEngine*, QJSEngine*) { return new FindNotification(&shared()); }

QString FindNotification::name() const {
    return QString::fromUtf8(StandardMenus::findName.data(), qsizetype(StandardMenus::findName.size()));
}

void FindNotification::post(QWindow* window) {
    if (origin_ != nullptr)
        origin_->post(window);
    else
        emit posted(window);
}

void FindNotification::listen(QQuickItem* item) {
    if (origin_ != nullptr) return origin_->listen(item);
    // A second listen for the same item would double its connections and signals.
    if (item == nullptr || listeners_.contains(item)) return;
    listeners_.append(item);
    connect(item, &QQuickItem::visibleChanged, this, &FindNotification::listenersChanged);
    connect(item, &QQuickItem::windowChanged, this, &FindNotification::listenersChanged);
    connect(item, &QObject::destroyed, this, [this] {
        // Qt clears QPointers before it emits destroyed, so the dying item's entry is already null
        // and can be found that way.
        listeners_.removeIf([](const QPointer<QQuickItem>& listener) { return listener.isNull(); });
        emit listenersChanged();
    });
    emit listenersChanged();
}

bool FindNotification::listensIn(const QWindow* window) const {
    if (origin_ != nullptr) return origin_->listensIn(window);
    if (window == nullptr) return false;
    for (const QPointer<QQuickItem>& item : listeners_)
        if (item != nullptr && item->window() == window && item->isVisible()) return true;
    return false;
}

}  // namespace larkspur::ui
