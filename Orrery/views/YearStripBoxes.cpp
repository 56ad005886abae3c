/*
 * Keeps a flat list model in step with the year boxes computed from the central model and the
 * strip's width. A change of either leads to update(), which computes the faces anew and edits
 * rows_ by removals, moves, insertions and in-place changes instead of a reset, so that views can
 * keep their delegates. Rows are matched by the face's key, which therefore has to be unique among
 * the faces. Each row also carries a CheckWatch, whose state builds up from one update to the next
 * and would be lost if the row were made again.
 */
#include "Orrery/views/YearStripBoxes.h"

#include "Orrery/model/Destination.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/model/ModelValues.h"

#include <algorithm>

namespace orrery::views {

YearStripBoxes::YearStripBoxes(QObject* parent) : QAbstractListModel(parent) {}

QObject* YearStripBoxes::model() const { return model_.object(); }

void YearStripBoxes::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    read_.follow(concerns, readFrom, [this] { update(); });
    emit modelChanged();
    update();
}

void YearStripBoxes::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    // columns and columnWidth are computed from width_ and share this signal, so width_ is set
    // before it is emitted.
    emit widthChanged();
    update();
}

int YearStripBoxes::columns() const { return static_cast<int>(YearStripRules::columns(width_)); }

double YearStripBoxes::columnWidth() const { return YearStripRules::columnWidth(width_); }

// A valid parent is a row of this flat list, and rows have no children.
int YearStripBoxes::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant YearStripBoxes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const YearStripRules::BoxFace& face = row.face;
    switch (role) {
    case BoxRole: return qml::toQml(face.box);
    case KeyRole: return QString::fromStdString(face.key);
    case TitleRole: return QString::fromStdString(face.title);
    case ItemsLineRole: return QString::fromStdString(face.itemsLine);
    case CompleteRole: return face.complete;
    case QuietRole: return face.quiet;
    case PartlyDoneRole: return face.partlyDone;
    case ProgressRole: return face.progress;
    case LabelRole: return QString::fromStdString(face.label);
    case HintRole: return QString::fromStdString(face.hint);
    case OpensRole: return face.opens;
    // Comes from the row's watch, not its face, so it can change while the face stays equal.
    case DrewRole: return row.watch.drew();
    default: return {};
    }
}

QHash<int, QByteArray> YearStripBoxes::roleNames() const {
    return {{BoxRole, "box"},       {KeyRole, "key"},           {TitleRole, "title"},     {ItemsLineRole, "itemsLine"},
            {CompleteRole, "complete"}, {QuietRole, "quiet"},   {PartlyDoneRole, "partlyDone"}, {ProgressRole, "progress"},
            {LabelRole, "label"},   {HintRole, "hint"},         {OpensRole, "opens"},     {DrewRole, "drew"}};
}

// Progress and drive use are reduced to whether they hold a value, so a step in a run's progress
// does not by itself make two Reads differ.
YearStripBoxes::Read YearStripBoxes::readFrom(const hub::Concerns& concerns) {
    return Read{.years = concerns.rules.shownYears(),
                .driveName = concerns.drive.driveName(),
                .running = concerns.photos.progress().has_value(),
                .driveJudged = concerns.drive.driveUse().has_value()};
}

// Afterwards rows_ matches faces in number and order. For example, rows A, B, C and faces C, A, D:
// B is removed, C moves from 1 to 0, A is found in place at 1, and D is inserted at 2.
void YearStripBoxes::update() {
    const Read* read = read_.get();
    const bool running = read && read->running;
    // Without a read there are no faces, and the loop below removes each row.
    const std::vector<YearStripRules::BoxFace> faces =
        read ? YearStripRules::faces(read->years, width_, read->driveName, running, read->driveJudged)
             : std::vector<YearStripRules::BoxFace>{};
    const int before = count();
    const auto shown = [&](const std::string& key) {
        return std::ranges::any_of(faces, [&](const auto& face) { return face.key == key; });
    };
    // Runs from the end so that a removal does not shift the rows still to be checked.
    for (int at = count() - 1; at >= 0; --at) {
        if (shown(rows_[static_cast<std::size_t>(at)].face.key)) continue;
        beginRemoveRows({}, at, at);
        rows_.erase(rows_.begin() + at);
        endRemoveRows();
    }
    for (int at = 0; at < static_cast<int>(faces.size()); ++at) {
        const YearStripRules::BoxFace& face = faces[static_cast<std::size_t>(at)];
        // Rows before `at` are already settled, so the search starts there and a match can only
        // lie at `at` or further down.
        const auto found = std::find_if(rows_.begin() + at, rows_.end(), [&](const Row& row) { return row.face.key == face.key; });
        if (found == rows_.end()) {
            beginInsertRows({}, at, at);
            Row row{.face = face, .watch = {}};
            // The new row's watch sees its first state before the row is announced, so a delegate
            // reading `drew` on creation gets a settled value.
            row.watch.see(face.complete, running);
            rows_.insert(rows_.begin() + at, std::move(row));
            endInsertRows();
            continue;
        }
        if (const int from = static_cast<int>(found - rows_.begin()); from != at) {
            // The row moves up, so the destination is simply `at`; the rotation shifts the rows
            // between down by one and keeps their order.
            beginMoveRows({}, from, from, {}, at);
            std::rotate(rows_.begin() + at, found, found + 1);
            endMoveRows();
        }
        Row& row = rows_[static_cast<std::size_t>(at)];
        // Taken before see(), which may change it; the watch is told of each update, even when the
        // face is unchanged.
        const bool drew = row.watch.drew();
        row.watch.see(face.complete, running);
        // Views hear of a row only when its face or its `drew` differs.
        if (row.face == face && row.watch.drew() == drew) continue;
        row.face = face;
        emit dataChanged(index(at), index(at));
    }
    // Compared over the whole update: one box gone and one new leave the count as it was, and no
    // signal is sent.
    if (count() != before) emit countChanged();
}

}  // namespace orrery::views
