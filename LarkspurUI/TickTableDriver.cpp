/*
 * Connects a QML list view to TickRows::Coordinator. QML sets the inputs; each accepted change
 * goes through changed() to follow(), which packs them into a TickRows value and gives it to the
 * coordinator. In return the coordinator gets this object, whose methods reload the model, select,
 * scroll and visit cells. Keys and clicks go to the coordinator first, which decides what they do.
 * Nothing reaches it before componentComplete() has created it.
 */
#include "LarkspurUI/TickTableDriver.h"


namespace larkspur::ui {
namespace {

constexpr int containMode = 4;  // ListView.Contain: the least scroll that shows the whole row

// QML's undefined arrives as an invalid variant and its null as a null one; both mean no id.
std::optional<QString> idOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}

QVariant variantOf(const std::optional<QString>& id) { return id ? QVariant(*id) : QVariant(); }

TickRows::Key keyOf(int key) {
    switch (key) {
        case Qt::Key_Return:
            return TickRows::Key::returnKey;
        case Qt::Key_Enter:
            return TickRows::Key::enter;
        case Qt::Key_Space:
            return TickRows::Key::space;
        case Qt::Key_Down:
            return TickRows::Key::down;
        case Qt::Key_Up:
            return TickRows::Key::up;
        default:
            return TickRows::Key::other;
    }
}

// A delegate of the view: a TickTableCell, which carries the row's id and revision.
class ItemCell : public TickRows::Cell {
public:
    explicit ItemCell(QQuickItem& item) : item_(item) {}
    void show(const TickRows::Fill& fill) override {
        // Written by property name, so the delegate must declare rowId and revision under these
        // names.
        item_.setProperty("rowId", fill.id);
        item_.setProperty("revision", QVariant::fromValue(static_cast<int>(fill.revision)));
    }

private:
    QQuickItem& item_;
};

}  // namespace

TickTableDriver::TickTableDriver(QObject* parent) : QObject(parent) {}

TickTableDriver::~TickTableDriver() {
    // Detached first, while the members of this object still exist.
    if (coordinator_) coordinator_->detach();
}

void TickTableDriver::setView(QQuickItem* view) {
    if (view_ == view) return;
    view_ = view;
    changed();
}

void TickTableDriver::setRows(const QVariantList& rows) {
    rowsList_ = rows;
    // A new box is built for each assignment, so a holder of the earlier one keeps its rows
    // unchanged.
    auto box = std::make_shared<TickRows::RowsBox>();
    box->rows.reserve(rows.size());
    for (const QVariant& row : rows) {
        const QVariantMap fields = row.toMap();
        box->rows.push_back({.id = fields.value("id").toString(),
                             .kind = fields.value("kind").toString().toStdString(),
                             .height = fields.value("height").toDouble()});
    }
    box_ = std::move(box);
    changed();
}

void TickTableDriver::setRowHeight(const QVariant& height) {
    rowHeight_ = height;
    changed();
}

void TickTableDriver::setRowsKey(const QVariant& key) {
    rowsKey_ = key;
    changed();
}

void TickTableDriver::setRevision(int revision) {
    if (revision_ == revision) return;
    revision_ = revision;
    changed();
}

void TickTableDriver::setChosen(const QVariant& id) {
    // Compared as ids, so going from undefined to null is no change.
    if (idOf(id) == idOf(chosen_)) return;
    chosen_ = id;
    changed();
}

void TickTableDriver::setSelects(bool selects) {
    if (selects_ == selects) return;
    selects_ = selects;
    changed();
}

void TickTableDriver::setScrollTo(const QVariant& id) {
    // Not compared with the old id, so setting the same one again still brings an update.
    scrollTo_ = id;
    changed();
}

void TickTableDriver::componentComplete() {
    const bool fixedHeight = rowHeight_.isValid() && !rowHeight_.isNull();
    // The flag is settled once, from whether a row height is set by now; a later height travels
    // only in value().
    coordinator_ = std::make_unique<TickRows::Coordinator>(!fixedHeight);
    // The model needs its coordinator before follow() can attach the view and cause rows to be
    // asked for.
    model_.setCoordinator(coordinator_.get());
    follow();
}

void TickTableDriver::changed() {
    emit inputsChanged();
    follow();
}

// Brings the coordinator up to date: built on the view once there is one (the first
// update follows the build at once), updated after, and cut off when the view goes.
void TickTableDriver::follow() {
    if (!coordinator_) return;  // the inputs are still coming in
    if (!view_) {
        coordinator_->detach();
        attached_ = false;
        return;
    }
    if (!attached_) {
        // Set before attach(), so that an input changed during that call leads to an update and
        // not to a second attach.
        attached_ = true;
        coordinator_->attach(*this, value());
    }
    coordinator_->update(value());
}

TickRows TickTableDriver::value() {
    TickRows table;
    table.box = box_;
    if (rowHeight_.isValid() && !rowHeight_.isNull()) table.rowHeight = rowHeight_.toDouble();
    if (rowsKey_.isValid() && !rowsKey_.isNull()) table.rowsKey = rowsKey_;
    table.revision = revision_;
    TickTableDriver* self = this;
    // The getter reads chosen_ when it is called, while fields such as revision and selects are
    // copies from the moment value() ran. These closures hold a bare pointer to the driver, so
    // they must not be used after it is gone.
    table.chosen = {.get = [self] { return idOf(self->chosen_); },
                    .set =
                        [self](const std::optional<QString>& id) {
                            // Written directly and not through setChosen(), which would call
                            // follow() and update the coordinator in the middle of its own work.
                            // QML learns of it from chosenWritten().
                            self->chosen_ = variantOf(id);
                            emit self->chosenWritten(self->chosen_);
                        }};
    table.selects = selects_;
    table.scrollTo = idOf(scrollTo_);
    table.onTick = [self](const QString& id) { emit self->tick(id); };
    table.onOpen = [self](const QString& id) { emit self->open(id); };
    return table;
}

bool TickTableDriver::key(int key, int modifiers) {
    if (!coordinator_) return false;
    const auto held = Qt::KeyboardModifiers(modifiers);
    // The false or true that comes back tells the caller whether the key was used.
    return coordinator_->keyDown(keyOf(key), {.shift = held.testFlag(Qt::ShiftModifier),
                                              .control = held.testFlag(Qt::ControlModifier),
                                              .option = held.testFlag(Qt::AltModifier),
                                              .command = held.testFlag(Qt::MetaModifier)});
}

void TickTableDriver::click(int row) {
    // The row comes from QML and may be out of date, so it is checked against the model's present
    // count.
    if (!coordinator_ || !view_ || row < 0 || row >= numberOfRows()) return;
    // The coordinator may refuse the row, and the selection then stays as it was.
    if (coordinator_->shouldSelectRow(row)) selectRow(row);
}

void TickTableDriver::doubleClick(int row) {
    if (!coordinator_) return;
    // The row is held only while doubleClicked() runs, as that call takes no argument; -1 stands
    // for none.
    clicked_ = row;
    coordinator_->doubleClicked();
    clicked_ = -1;
}

int TickTableDriver::numberOfRows() const { return model_.rowCount(); }

void TickTableDriver::reloadData() { model_.reload(); }

void TickTableDriver::noteNumberOfRowsChanged() { model_.noteCountChanged(); }

void TickTableDriver::selectRow(int row) { select(row); }

void TickTableDriver::deselectAll() { select(-1); }

void TickTableDriver::select(int row) {
    // This also ends the recursion when the coordinator selects the same row again from
    // selectionDidChange().
    if (selected_ == row) return;  // an unchanged selection is no change to report
    // Stored before the signal and the callback, so both see the new row. The coordinator must
    // exist by now; click() checks that before it selects.
    selected_ = row;
    emit selectedRowChanged();
    coordinator_->selectionDidChange();
}

void TickTableDriver::scrollRowToVisible(int row) {
    // Called by name because the method belongs to the QML view and QQuickItem has no such
    // function.
    if (view_)
        QMetaObject::invokeMethod(view_, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, containMode));
}

void TickTableDriver::forEachHeldCell(const std::function<void(int, TickRows::Cell*)>& visit) {
    auto* content = view_ ? view_->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content) return;
    // Cells come in the order of the child items, which need not be row order; the row is the
    // index each one carries.
    for (QQuickItem* item : content->childItems()) {
        // Pooled cells wait for reuse and hold no row.
        if (!item->property("tickTableCell").toBool() || !item->property("held").toBool()) continue;
        // The wrapper lives for one round of the loop, so a visitor must not keep the pointer.
        ItemCell cell(*item);
        visit(item->property("index").toInt(), &cell);
    }
}

}  // namespace larkspur::ui
