/*
 * Answers the list from two sources: rowCount() from the stored count_, data() from the
 * coordinator's current rows. reload() and noteCountChanged() bring count_ up to date, between the
 * begin and end calls that a Qt item model must make around such a change.
 */
#include "LarkspurUI/TickTableModel.h"

namespace larkspur::ui {

int TickTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant TickTableModel::data(const QModelIndex& index, int role) const {
    if (!coordinator_ || !index.isValid()) return {};
    const auto& rows = coordinator_->rows();
    const auto& spec = coordinator_->spec();
    const int row = index.row();
    // Checked against the coordinator's rows and not rowCount(), since count_ may lag behind them
    // until the next reload or count change.
    if (!spec || row < 0 || row >= static_cast<int>(rows.size())) return {};
    switch (role) {
        case RowIdRole:
            return rows[row].id;
        case KindRole:
            return QString::fromStdString(rows[row].kind);
        case RowHeightRole:
            return spec->rowHeight.value_or(rows[row].height);
        case RevisionRole:
            return QVariant::fromValue(spec->revision);
        default:
            return {};
    }
}

QHash<int, QByteArray> TickTableModel::roleNames() const {
    return {{RowIdRole, "rowId"}, {KindRole, "kind"}, {RowHeightRole, "rowHeight"}, {RevisionRole, "revision"}};
}

void TickTableModel::reload() {
    beginResetModel();
    count_ = coordinator_ ? coordinator_->numberOfRows() : 0;
    endResetModel();
}

void TickTableModel::noteCountChanged() {
    const int count = coordinator_ ? coordinator_->numberOfRows() : 0;
    // Qt's row ranges include both ends: going from 3 to 5 inserts rows 3 to 4, going back removes
    // rows 3 to 4.
    if (count > count_) {
        beginInsertRows({}, count_, count - 1);
        count_ = count;
        endInsertRows();
    } else if (count < count_) {
        beginRemoveRows({}, count, count_ - 1);
        count_ = count;
        endRemoveRows();
    }
}

}  // namespace larkspur::ui
