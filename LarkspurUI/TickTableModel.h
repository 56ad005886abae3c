#pragma once
// The rows of a tick table as a list model, read from its coordinator. The count is the
// one the list was last told: a reload resets the model, a count change in place adds or
// drops rows at the end, and nothing else tells the list of a change (the coordinator
// redraws the row views the list holds itself).
#include "LarkspurUI/core/TickTable.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

namespace larkspur::ui {

using TickRows = TickTable<QString, QVariant>;

class TickTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowIdRole = Qt::UserRole + 1, KindRole, RowHeightRole, RevisionRole };

    using QAbstractListModel::QAbstractListModel;

    // The coordinator whose rows the model shows; it has none before.
    void setCoordinator(const TickRows::Coordinator* coordinator) { coordinator_ = coordinator; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Forgets every row and takes the coordinator's count.
    void reload();
    // Takes the coordinator's count, adding or dropping rows at the end.
    void noteCountChanged();

private:
    const TickRows::Coordinator* coordinator_ = nullptr;
    int count_ = 0;
};

}  // namespace larkspur::ui
