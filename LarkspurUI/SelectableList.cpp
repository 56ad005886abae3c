/*
 * Turns key events on an item into edits of a selection model. The attached object filters its
 * item's events, translates a key into a ListKeyPress and hands it to handleListKey with the
 * layout, the tickable test and the actions that are set; the outcome says whether the key was
 * handled and which action to run. A key may come twice: first as a shortcut override, tried on a
 * copy, then as the press that makes the edit. Without a selection model the keys pass through.
 */
#include "LarkspurUI/SelectableList.h"

#include "LarkspurUI/core/ListKeys.h"

#include <QKeyEvent>

namespace larkspur::ui {
namespace {

ListKey listKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Up: return ListKey::up;
    case Qt::Key_Down: return ListKey::down;
    case Qt::Key_Left: return ListKey::left;
    case Qt::Key_Right: return ListKey::right;
    case Qt::Key_A: return ListKey::a;
    case Qt::Key_Space: return ListKey::space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ListKey::enter;
    case Qt::Key_Backspace: return ListKey::deleteBackward;
    case Qt::Key_Delete: return ListKey::deleteForward;
    case Qt::Key_Escape: return ListKey::escape;
    default: break;
    }
    // A key that matched no code above but carries the DEL character as its text counts as a
    // backward delete.
    return event.text() == QStringLiteral("\x7f") ? ListKey::deleteBackward : ListKey::other;
}

// A value outside the enum falls back to a column, since QML can write any int to the property.
ListLayout listLayout(int layout, int columns) {
    switch (layout) {
    case SelectableList::Grid: return ListLayouts::Grid{.columns = columns};
    case SelectableList::Row: return ListLayouts::Row{};
    default: break;
    }
    return ListLayouts::Column{};
}

bool isSet(const QJSValue& action) { return action.isCallable(); }

}  // namespace

// Attached to something that is not a QQuickItem, the object stays inert to keys and focus: item_
// is null and no filter is installed.
SelectableListAttached::SelectableListAttached(QObject* parent) : QObject(parent), item_(qobject_cast<QQuickItem*>(parent)) {
    if (item_ == nullptr) return;
    item_->setActiveFocusOnTab(true);
    item_->installEventFilter(this);
    connect(item_, &QQuickItem::activeFocusChanged, this, &SelectableListAttached::focusedChanged);
}

void SelectableListAttached::setSelection(ListSelectionModel* selection) {
    if (selection == selection_) return;
    selection_ = selection;
    emit changed();
}

bool SelectableListAttached::focused() const { return item_ != nullptr && item_->hasActiveFocus(); }

void SelectableListAttached::setFocused(bool focused) {
    if (item_ == nullptr || focused == this->focused()) return;
    if (focused)
        item_->forceActiveFocus(Qt::OtherFocusReason);
    else
        item_->setFocus(false);
}

// Strict equality keeps a rewrite of the same function from emitting `changed`. Two separately
// created functions are unequal, even with the same body.
void SelectableListAttached::set(QJSValue& field, const QJSValue& value) {
    if (field.strictlyEquals(value)) return;
    field = value;
    emit changed();
}

bool SelectableListAttached::accepts(const QString& row) {
    // With no function set every row passes. Otherwise the result is read by JavaScript
    // truthiness, so a function that returns nothing, 0 or an empty string refuses the row.
    if (!tickable_.isCallable()) return true;
    return tickable_.call({QJSValue(row)}).toBool();
}

void SelectableListAttached::selectAll() {
    if (selection_ == nullptr) return;
    selection_->edit([&](ListSelectionModel::Selection& selection) {
        selection.selectAll([&](const QString& row) { return accepts(row); });
    });
}

bool SelectableListAttached::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride before it matches shortcuts; accepting it makes the key arrive as
    // an ordinary press instead of triggering the shortcut.
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (watched != item_ || selection_ == nullptr || (!override && event->type() != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const ListKeyPress press{.key = listKey(*key),
                             .control = key->modifiers().testFlag(Qt::ControlModifier),
                             .shift = key->modifiers().testFlag(Qt::ShiftModifier),
                             .repeat = key->isAutoRepeat()};
    const ListActions actions{.onReturn = isSet(returnAction_), .onDelete = isSet(deleteAction_),
                              .onSpace = isSet(spaceAction_)};
    const std::function<bool(const QString&)> tickable = [&](const QString& row) { return accepts(row); };
    const ListLayout layout = listLayout(layout_, columns_);

    if (override) {
        // Keys this list handles reach it before a window shortcut on the same keys: try
        // the key on a copy, changing nothing.
        ListSelectionModel::Selection trial = selection_->selection();
        if (handleListKey(trial, press, layout, tickable, actions).handled) event->accept();
        // Accepting the event is the answer Qt looks for; returning false still lets the item see
        // the override.
        return false;
    }
    ListKeyOutcome outcome;
    selection_->edit([&](ListSelectionModel::Selection& selection) {
        outcome = handleListKey(selection, press, layout, tickable, actions);
    });
    // Runs after edit has returned, so the host's function is not called from inside the edit and
    // may change the selection itself.
    switch (outcome.run) {
    case ListKeyOutcome::Run::onReturn: returnAction_.call(); break;
    case ListKeyOutcome::Run::onDelete: deleteAction_.call(); break;
    case ListKeyOutcome::Run::onSpace: spaceAction_.call(); break;
    case ListKeyOutcome::Run::none: break;
    }
    if (outcome.handled) event->accept();
    return outcome.handled;
}

// The attached object becomes a child of the object it is attached to and is destroyed with it.
SelectableListAttached* SelectableList::qmlAttachedProperties(QObject* object) { return new SelectableListAttached(object); }

}  // namespace larkspur::ui
