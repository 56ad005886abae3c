#pragma once
// One operation that can be taken back, for the undo line (UndoLine): its sentence and
// its undo action. Every note gets a fresh random id when it is made; two notes are the
// same note exactly when their ids are equal, whatever their texts and actions.
//   Component { id: notes; UndoNote {} }
//   undoHost.note = notes.createObject(undoHost, { text: "Moved 3 photos", undo: () => moveBack() })
// The text is shown as plain text.
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class UndoNote : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // A function without arguments; its result is ignored.
    Q_PROPERTY(QJSValue undo READ undo WRITE setUndo NOTIFY undoChanged)
public:
    explicit UndoNote(QObject* parent = nullptr);

    QString id() const { return id_; }
    QString text() const { return text_; }
    void setText(const QString& text);
    QJSValue undo() const { return undo_; }
    void setUndo(const QJSValue& undo);

    // Whether `other` is this same note (by id).
    Q_INVOKABLE bool equals(larkspur::ui::UndoNote* other) const { return other && other->id_ == id_; }
    // Calls the undo action, when it is a function.
    Q_INVOKABLE void runUndo();

signals:
    void textChanged();
    void undoChanged();

private:
    QString id_;
    QString text_;
    QJSValue undo_;
};

}  // namespace larkspur::ui
