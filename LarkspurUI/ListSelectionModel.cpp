/*
 * Wraps one Selection value for QML. Every mutation goes through edit(), which compares the
 * selection before and after and emits changed() only for a real difference, once the change is
 * complete; the one signal serves all the properties.
 */
#include "LarkspurUI/ListSelectionModel.h"

#include <algorithm>

namespace larkspur::ui {
namespace {

// QML sees this as null; a default QVariant would arrive as undefined.
QVariant optionalRow(const std::optional<QString>& row) { return row ? QVariant(*row) : QVariant::fromValue(nullptr); }

}  // namespace

ListSelectionModel::ListSelectionModel(QObject* parent) : QObject(parent) {}

ListSelectionModel::Kind ListSelectionModel::kind() const {
    return selection_.kind == Selection::Kind::ticks ? Ticks : Highlight;
}

void ListSelectionModel::setKind(Kind kind) {
    if (kind == this->kind()) return;
    edit([&](Selection& selection) {
        // The rows are copied into the new selection before it replaces the old one they belong
        // to.
        Selection fresh(kind == Ticks ? Selection::Kind::ticks : Selection::Kind::highlight);
        fresh.update(selection.rows);
        selection = std::move(fresh);
    });
}

QStringList ListSelectionModel::rows() const { return QStringList(selection_.rows.begin(), selection_.rows.end()); }

void ListSelectionModel::setRows(const QStringList& rows) {
    edit([&](Selection& selection) { selection.update(std::vector<QString>(rows.begin(), rows.end())); });
}

QVariant ListSelectionModel::current() const { return optionalRow(selection_.current); }

QStringList ListSelectionModel::selected() const {
    const std::vector<QString> shown = selection_.ordered();
    QStringList list(shown.begin(), shown.end());
    QStringList hidden;
    for (const QString& row : selection_.selected)
        if (std::ranges::find(selection_.rows, row) == selection_.rows.end()) hidden.append(row);
    // Sorted for a steady order: with rows a, b, c and a, c, z, y selected, the result is a, c, y,
    // z.
    hidden.sort();
    return list + hidden;
}

QVariant ListSelectionModel::anchor() const { return optionalRow(selection_.anchor); }

bool ListSelectionModel::isSelected(const QString& row) const { return selection_.selected.contains(row); }

void ListSelectionModel::click(const QString& row, bool shift, bool command) {
    edit([&](Selection& selection) { selection.click(row, shift, command); });
}

void ListSelectionModel::edit(const std::function<void(Selection&)>& edit) {
    Selection before = selection_;
    edit(selection_);
    if (!(selection_ == before)) emit changed();
}

}  // namespace larkspur::ui
