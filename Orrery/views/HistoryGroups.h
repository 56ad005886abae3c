#pragma once
// The history window's list as the QML list model `HistoryGroups`: the runs of the current
// backup (the central model's driveHistory) in groups of one day (HistoryRules::groups),
// regrouped at every change of that history. A group is known by its position, never by
// its title: runs out of date order (after a clock change) can make two groups of one
// title, and both must show. Inside a group each run's row is known by the run's
// identifier, so that a row keeps its view (and whether its list is open) while runs are
// added around it.
//   HistoryGroups { id: groups; model: window.model; listsOpen: false }
//   ListView { model: groups; delegate: ... rows ... }
// Roles: title, rows (the group's runs, a HistoryRows).
// HistoryRows roles: entryId, problem, details, time, originSymbol, origin, skipped
// (whether the run left files uncopied), skippedCount (the count line, empty when the
// details hold it), skippedRows (a list of lines), startsOpen.
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"
#include "OrreryCore/catalog/HistoryEntry.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace orrery::views {

// The runs of one group.
class HistoryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        ProblemRole,
        DetailsRole,
        TimeRole,
        OriginSymbolRole,
        OriginRole,
        SkippedRole,
        SkippedCountRole,
        SkippedRowsRole,
        StartsOpenRole,
    };

    // A run's identifier and its face (HistoryRules::RowFace).
    struct Row;

    explicit HistoryRows(QObject* parent = nullptr);
    ~HistoryRows() override;

    int count() const;
    // Brings the rows to `rows`: a row whose identifier stays keeps its place in the list
    // model (moved where it now stands, its face updated), others are inserted or removed.
    void set(std::vector<Row> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<Row> rows_;
};

class HistoryGroups : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The central model; none shows no runs.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // Whether rows with skipped names start with their list open.
    Q_PROPERTY(bool listsOpen READ listsOpen WRITE setListsOpen NOTIFY listsOpenChanged)
    // The number of runs, and the header's line about them (empty without runs).
    Q_PROPERTY(int runs READ runs NOTIFY changed)
    Q_PROPERTY(QString runsLine READ runsLine NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    enum Role { TitleRole = Qt::UserRole + 1, RowsRole };

    explicit HistoryGroups(QObject* parent = nullptr);
    ~HistoryGroups() override;

    QObject* model() const;
    void setModel(QObject* model);
    bool listsOpen() const { return listsOpen_; }
    void setListsOpen(bool open);
    int runs() const { return runs_; }
    QString runsLine() const { return runsLine_; }
    int count() const { return static_cast<int>(groups_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void modelChanged();
    void listsOpenChanged();
    void changed();

private:
    struct Group {
        QString title;
        // A child of this object, deleted later when its group goes: its view may still
        // hold it until then.
        HistoryRows* rows;
    };

    // Groups the model's history again and brings the groups to it, position by position.
    void update();

    // What the list shows of the model: the header falls back on the drive's name when the
    // newest run recorded none.
    struct Read {
        std::vector<HistoryEntry> entries;
        std::string driveName;
        bool operator==(const Read&) const = default;
    };
    static Read readFrom(const hub::Concerns& concerns);

    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    ModelDerived<Read> read_;
    bool listsOpen_ = false;
    int runs_ = 0;
    QString runsLine_;
    std::vector<Group> groups_;
};

}  // namespace orrery::views
