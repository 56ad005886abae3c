/*
 * Fixes the note's id at construction and announces its changes: setting an equal text stays
 * silent, while setting the undo action signals each time.
 */
#include "LarkspurUI/UndoNote.h"

#include "LarkspurUI/JsCall.h"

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

void UndoNote::runUndo() { callFromQml(*this, undo_); }

}  // namespace larkspur::ui
