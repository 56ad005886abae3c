/*
 * Shows the run history as two nested list models: HistoryGroups holds the groups, and each group
 * hands QML a HistoryRows with its runs. A change in the followed data, a new model or a new
 * listsOpen leads to update(), which groups the whole history again. It then edits the lists in
 * place instead of resetting them, so views can keep their delegates. The signal changed goes out
 * last, when groups, run count and header line agree.
 */
#include "Orrery/views/HistoryGroups.h"
#include "Orrery/views/QtText.h"

#include "Orrery/model/Destination.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/Scheduling.h"
#include "Orrery/views/core/HistoryRules.h"
#include "OrreryCore/texts/WordsDates.h"

#include <QStringList>

namespace orrery::views {

// Complete only here, which is why the constructor and destructor of HistoryRows are defined below
// it: a vector cannot destroy elements of an incomplete type.
struct HistoryRows::Row {
    std::string id;
    HistoryRules::RowFace face;
};

HistoryRows::HistoryRows(QObject* parent) : QAbstractListModel(parent) {}

HistoryRows::~HistoryRows() = default;

int HistoryRows::count() const { return static_cast<int>(rows_.size()); }

// Works from the top down: after each step, the rows up to that place have the wanted identifiers
// and faces, and whatever is left over gathers at the end to be removed. From A B C to X A C: X is
// inserted (X A B C), A already stands right, C moves from 3 to 2 (X A C B), and B is cut off. The
// count is 3 before and after, so countChanged stays silent.
void HistoryRows::set(std::vector<Row> rows) {
    const int before = count();
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const int i = static_cast<int>(at);
        // The row of that identifier, at or after this place.
        std::size_t found = at;
        while (found < rows_.size() && rows_[found].id != rows[at].id) ++found;
        // Not found means new. The row is moved out of the argument here, so nothing may read it
        // afterwards, and the step ends at once.
        if (found == rows_.size()) {
            beginInsertRows({}, i, i);
            rows_.insert(rows_.begin() + i, std::move(rows[at]));
            endInsertRows();
            continue;
        }
        if (found != at) {
            // The search starts at this place, so a row can only move upwards and the destination
            // is just its new index. A downward move would need Qt's other way of counting the
            // destination.
            beginMoveRows({}, static_cast<int>(found), static_cast<int>(found), {}, i);
            Row moved = std::move(rows_[found]);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(found));
            rows_.insert(rows_.begin() + i, std::move(moved));
            endMoveRows();
        }
        // Only a changed face is announced, so untouched rows cause no work in the view.
        if (!(rows_[at].face == rows[at].face)) {
            rows_[at].face = std::move(rows[at].face);
            emit dataChanged(index(i), index(i));
        }
    }
    if (rows_.size() > rows.size()) {
        beginRemoveRows({}, static_cast<int>(rows.size()), count() - 1);
        rows_.resize(rows.size());
        endRemoveRows();
    }
    if (count() != before) emit countChanged();
}

int HistoryRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant HistoryRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const HistoryRules::RowFace& face = row.face;
    switch (role) {
    case EntryIdRole: return text(row.id);
    case ProblemRole: return face.problem;
    case DetailsRole: return text(face.details);
    case TimeRole: return text(face.time);
    case OriginSymbolRole: return text(face.originSymbol);
    case OriginRole: return text(face.origin);
    case SkippedRole: return face.skipped.has_value();
    // Without a count the role is still a string, an empty one, rather than an invalid value.
    case SkippedCountRole: return face.skipped && face.skipped->count ? text(*face.skipped->count) : QString();
    case SkippedRowsRole: {
        QStringList lines;
        if (face.skipped)
            for (const std::string& line : face.skipped->rows) lines << text(line);
        return lines;
    }
    case StartsOpenRole: return face.startsOpen;
    default: return {};
    }
}

QHash<int, QByteArray> HistoryRows::roleNames() const {
    return {{EntryIdRole, "entryId"},     {ProblemRole, "problem"},           {DetailsRole, "details"},
            {TimeRole, "time"},           {OriginSymbolRole, "originSymbol"}, {OriginRole, "origin"},
            {SkippedRole, "skipped"},     {SkippedCountRole, "skippedCount"}, {SkippedRowsRole, "skippedRows"},
            {StartsOpenRole, "startsOpen"}};
}

HistoryGroups::HistoryGroups(QObject* parent) : QAbstractListModel(parent) {}

HistoryGroups::~HistoryGroups() = default;

QObject* HistoryGroups::model() const { return model_.object(); }

// The new model is followed before modelChanged is emitted. With no model, update() finds nothing
// to read and empties the list.
void HistoryGroups::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    read_.follow(concerns, readFrom, [this] { update(); });
    emit modelChanged();
    update();
}

// The flag goes into each row's face, so the rows must be built again for startsOpen to follow it.
void HistoryGroups::setListsOpen(bool open) {
    if (open == listsOpen_) return;
    listsOpen_ = open;
    emit listsOpenChanged();
    update();
}

int HistoryGroups::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant HistoryGroups::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Group& group = groups_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TitleRole: return group.title;
    case RowsRole: return QVariant::fromValue<QObject*>(group.rows);
    default: return {};
    }
}

QHash<int, QByteArray> HistoryGroups::roleNames() const { return {{TitleRole, "title"}, {RowsRole, "rows"}}; }

HistoryGroups::Read HistoryGroups::readFrom(const hub::Concerns& concerns) {
    return Read{.entries = concerns.rules.driveHistory(), .driveName = concerns.drive.driveName()};
}

void HistoryGroups::update() {
    std::vector<HistoryEntry> entries;
    std::vector<HistoryRules::Group> grouped;
    std::string locale = Words::dateLocale();
    Calendar calendar;
    std::string driveName;
    if (const Read* read = read_.get(); read && model_) {
        entries = read->entries;
        driveName = read->driveName;
        // The days are counted as the schedule counts its slots.
        const hub::Scheduling& schedule = concerns()->scheduling;
        // The same calendar serves the grouping and the faces below, so a run's time and its day
        // are worked out alike.
        calendar = schedule.calendar();
        grouped = HistoryRules::groups(entries, schedule.now(), calendar, locale);
    }
    const int before = count();
    // Surplus groups go first, from the end, which leaves the remaining positions unchanged. Their
    // row models are noted before the shrink, as the groups hold the pointers, and are released
    // only after the view has been told.
    if (groups_.size() > grouped.size()) {
        beginRemoveRows({}, static_cast<int>(grouped.size()), before - 1);
        std::vector<HistoryRows*> gone;
        for (std::size_t at = grouped.size(); at < groups_.size(); ++at) gone.push_back(groups_[at].rows);
        groups_.resize(grouped.size());
        endRemoveRows();
        for (HistoryRows* rows : gone) rows->deleteLater();
    }
    // Positions are reused whatever day they showed. When Monday, Sunday becomes Tuesday, Monday,
    // Sunday, the first two groups take new titles and runs, and a third is appended for Sunday.
    for (std::size_t at = 0; at < grouped.size(); ++at) {
        std::vector<HistoryRows::Row> rows;
        for (const HistoryEntry& entry : grouped[at].rows)
            rows.push_back({.id = entry.id, .face = HistoryRules::face(entry, calendar, locale, listsOpen_)});
        const int i = static_cast<int>(at);
        const QString title = text(grouped[at].title);
        if (at < groups_.size()) {
            groups_[at].rows->set(std::move(rows));
            if (groups_[at].title != title) {
                groups_[at].title = title;
                emit dataChanged(index(i), index(i), {TitleRole});
            }
            continue;
        }
        beginInsertRows({}, i, i);
        groups_.push_back(Group{.title = title, .rows = new HistoryRows(this)});
        // Filled before the insertion ends, so a delegate made in answer to it finds the runs
        // already there.
        groups_.back().rows->set(std::move(rows));
        endInsertRows();
    }
    runs_ = static_cast<int>(entries.size());
    runsLine_ = text(HistoryRules::runsLine(entries, driveName));
    emit changed();
}

}  // namespace orrery::views
