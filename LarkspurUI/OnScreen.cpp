/*
 * Turns the state of the item's window into the `changed` signal. WindowWatch calls report(),
 * which compares the state with the last one reported and queues a signal only when they differ.
 */
#include "LarkspurUI/OnScreen.h"

namespace larkspur::ui {

OnScreen::OnScreen(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // Made inside a window already: the scene change came before this type's override ran.
    if (window()) {
        window_.watch(window());
        report();
    }
}

void OnScreen::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        window_.watch(value.window);
        report();
    }
}

bool OnScreen::seen() const { return window_.shown() && window_.exposed(); }

void OnScreen::report(std::optional<bool> value) {
    const bool now = value.value_or(seen());
    if (now == last_) return;
    last_ = now;
    // The value is captured and `last_` is already updated, so two quick changes arrive as two
    // signals in order, each with its own value.
    QMetaObject::invokeMethod(this, [this, now] { emit changed(now); }, Qt::QueuedConnection);
}

}  // namespace larkspur::ui
