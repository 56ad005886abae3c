#pragma once
// A list's selection for QML, as the type `ListSelectionModel`: the kit's ListSelection
// over string row identifiers, held by the host and shared with whatever edits it (the
// SelectableList keys, the host's own mouse handling):
//   ListSelectionModel { id: picks; kind: ListSelectionModel.Ticks; rows: model.names }
// Setting `rows` repairs the rest as ListSelection::update does. `selected` lists the
// selected rows in row order, then those not shown. Every change signals changed().
#include "LarkspurKit/ListSelection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace larkspur::ui {

class ListSelectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QStringList rows READ rows WRITE setRows NOTIFY changed)
    // The current row, or null.
    Q_PROPERTY(QVariant current READ current NOTIFY changed)
    Q_PROPERTY(QStringList selected READ selected NOTIFY changed)
    // Where a Shift range starts, or null.
    Q_PROPERTY(QVariant anchor READ anchor NOTIFY changed)
public:
    enum Kind { Highlight, Ticks };
    Q_ENUM(Kind)
    using Selection = ListSelection<QString>;

    explicit ListSelectionModel(QObject* parent = nullptr);

    Kind kind() const;
    // A new kind starts an empty selection over the same rows.
    void setKind(Kind kind);
    QStringList rows() const;
    void setRows(const QStringList& rows);
    QVariant current() const;
    QStringList selected() const;
    QVariant anchor() const;

    Q_INVOKABLE bool isSelected(const QString& row) const;
    // A click with modifiers, as ListSelection::click.
    Q_INVOKABLE void click(const QString& row, bool shift, bool command);

    const Selection& selection() const { return selection_; }
    // Changes the selection through `edit`; signals when it changed.
    void edit(const std::function<void(Selection&)>& edit);

signals:
    void changed();

private:
    Selection selection_{Selection::Kind::highlight};
};

}  // namespace larkspur::ui
