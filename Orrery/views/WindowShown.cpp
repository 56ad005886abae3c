#include "Orrery/views/WindowShown.h"

#include "LarkspurUI/JsCall.h"

namespace orrery::views {

WindowShown::WindowShown(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void WindowShown::setShown(const QJSValue& action) { take(shown_, action); }
void WindowShown::setClosing(const QJSValue& action) { take(closing_, action); }
void WindowShown::setShownAgain(const QJSValue& action) { take(shownAgain_, action); }

void WindowShown::take(QJSValue& slot, const QJSValue& action) {
    if (!fixed_) slot = action;
}

void WindowShown::componentComplete() {
    QQuickItem::componentComplete();
    // The actions are what QML gave while making the item; the reports start now, also for
    // a window the item entered while it was being made.
    fixed_ = true;
    watch(window());
}

void WindowShown::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && fixed_) watch(value.window);
}

void WindowShown::watch(QQuickWindow* window) {
    window_.watch(window);
    report(window != nullptr && seen());
}

void WindowShown::report(bool visible) {
    if (visible && last_ != true) larkspur::ui::callFromQml(*this, shownAgain_);
    last_ = visible;
    larkspur::ui::callFromQml(*this, shown_, {QJSValue(visible)});
}

void WindowShown::willClose() {
    report(false);
    larkspur::ui::callFromQml(*this, closing_);
    // A close the window refuses leaves it on screen: say so once the close is over.
    QMetaObject::invokeMethod(
        this, [this] {
            if (window_.window() != nullptr && seen()) report(true);
        },
        Qt::QueuedConnection);
}

}  // namespace orrery::views
