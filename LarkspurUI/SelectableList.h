#pragma once
// Makes any list, grid or strip of items keyboard-driven over a ListSelectionModel, as
// the attached behaviour `SelectableList`:
//   GridView {
//       SelectableList.selection: picks
//       SelectableList.layout: SelectableList.Grid
//       SelectableList.columns: 4
//       SelectableList.tickable: row => !model.locked(row)
//       SelectableList.returnAction: () => open(picks.current)
//   }
// While the item has the keyboard focus, the arrows move the current row as the layout
// says (Control to the first or last row, Shift extending), Control+A selects the
// tickable rows and Control+Shift+A deselects, Space ticks, Escape collapses a multiple
// highlight, and Return, Space, Backspace and Delete run the host's actions when set
// (ListKeys). A handled key is consumed; the others pass on. Select All from the Edit
// menu reaches `selectAll()`. `focused` is the item's keyboard focus, which the host can
// give (true) or take (false). Qt Quick draws no focus ring: the host's own look of the
// current row shows where the keys act. The host draws the rows and handles the mouse.
#include "LarkspurUI/ListSelectionModel.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class SelectableListAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The standard menus send their commands to the focused item's attached behaviour.
    Q_CLASSINFO("commandTarget", "true")
    Q_PROPERTY(larkspur::ui::ListSelectionModel* selection READ selection WRITE setSelection NOTIFY changed)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    // A function of a row: whether Space, Control+A and Select All may select it; when
    // not set every row may.
    Q_PROPERTY(QJSValue tickable READ tickable WRITE setTickable NOTIFY changed)
    // Functions without arguments; a key whose action is not set passes on.
    Q_PROPERTY(QJSValue returnAction READ returnAction WRITE setReturnAction NOTIFY changed)
    Q_PROPERTY(QJSValue deleteAction READ deleteAction WRITE setDeleteAction NOTIFY changed)
    Q_PROPERTY(QJSValue spaceAction READ spaceAction WRITE setSpaceAction NOTIFY changed)
    Q_PROPERTY(int layout MEMBER layout_ NOTIFY changed)
    // The columns of a Grid layout.
    Q_PROPERTY(int columns MEMBER columns_ NOTIFY changed)
public:
    explicit SelectableListAttached(QObject* parent);

    ListSelectionModel* selection() const { return selection_; }
    void setSelection(ListSelectionModel* selection);
    bool focused() const;
    void setFocused(bool focused);

    QJSValue tickable() const { return tickable_; }
    void setTickable(const QJSValue& tickable) { set(tickable_, tickable); }
    QJSValue returnAction() const { return returnAction_; }
    void setReturnAction(const QJSValue& action) { set(returnAction_, action); }
    QJSValue deleteAction() const { return deleteAction_; }
    void setDeleteAction(const QJSValue& action) { set(deleteAction_, action); }
    QJSValue spaceAction() const { return spaceAction_; }
    void setSpaceAction(const QJSValue& action) { set(spaceAction_, action); }

    // Selects every tickable row: the Select All command.
    Q_INVOKABLE void selectAll();

signals:
    void changed();
    void focusedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool accepts(const QString& row);
    void set(QJSValue& field, const QJSValue& value);

    QQuickItem* item_ = nullptr;
    QPointer<ListSelectionModel> selection_;
    QJSValue tickable_;
    QJSValue returnAction_;
    QJSValue deleteAction_;
    QJSValue spaceAction_;
    int layout_ = 1;  // SelectableList.Column
    int columns_ = 1;
};

class SelectableList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SelectableList is attached to a list")
    QML_ATTACHED(SelectableListAttached)
public:
    enum Layout { Grid, Column, Row };
    Q_ENUM(Layout)

    static SelectableListAttached* qmlAttachedProperties(QObject* object);
};

}  // namespace larkspur::ui
