#include "LarkspurUI/UndoNote.h"

#include <QQmlEngine>
#include <QUuid>

namespace larkspur::ui {

UndoNote::UndoNote(QObject* parent) : QObject(parent), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

void UndoNote::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
}

void UndoNote::setUndo(const QJSValue& undo) {
    undo_ = undo;
    emit undoChanged();
}

void UndoNote::runUndo() {
    if (!undo_.isCallable()) return;
    // Held by value: the action may replace this note's own action, or drop the note.
    QJSValue action = undo_;
    const QJSValue result = action.call();
    if (result.isError())
        if (QQmlEngine* engine = qmlEngine(this)) engine->throwError(result);
}

}  // namespace larkspur::ui
