#pragma once
// The boxes of the year strip as the QML list model `YearStripBoxes`, one row per box shown
// at `width`, read from the central model `model` (the hub) and kept up to date with
// it. Each row is a box's face (YearStripRules::faces) plus `drew`, whether the box draws
// its check in. A row is known by its box's key: a year that stays shown keeps its row, and
// its delegate, across every change, so its drawn check lives as long as the year shows.
//   YearStripBoxes { id: boxes; model: window.model; width: grid.width }
//   Repeater { model: boxes; delegate: YearBoxView { ... } }
// Roles: box (the box as a map, as the model's years give it), key, title, itemsLine,
// complete, quiet, partlyDone, progress, label, hint, opens, drew.
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"
#include "Orrery/views/core/YearStripRules.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace orrery::views {

class YearStripBoxes : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The central model; none shows no boxes.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // The strip's measured width; 0 (not measured yet) shows no boxes.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int columns READ columns NOTIFY widthChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY widthChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        BoxRole = Qt::UserRole + 1,
        KeyRole,
        TitleRole,
        ItemsLineRole,
        CompleteRole,
        QuietRole,
        PartlyDoneRole,
        ProgressRole,
        LabelRole,
        HintRole,
        OpensRole,
        DrewRole,
    };

    explicit YearStripBoxes(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    double width() const { return width_; }
    void setWidth(double width);
    int columns() const;
    double columnWidth() const;
    int count() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void modelChanged();
    void widthChanged();
    void countChanged();

private:
    struct Row {
        YearStripRules::BoxFace face;
        YearStripRules::CheckWatch watch;
    };

    // Reads the model again and brings the rows to its boxes: rows of boxes gone are
    // removed, rows of boxes still shown are updated in place, new boxes get new rows.
    void update();

    // What the boxes are made of, read from the model.
    struct Read {
        std::vector<YearBox> years;
        std::string driveName;
        bool running = false;
        bool driveJudged = false;
        bool operator==(const Read&) const = default;
    };
    static Read readFrom(const hub::Concerns& concerns);

    BoundHub model_;
    ModelDerived<Read> read_;
    double width_ = 0;
    std::vector<Row> rows_;
};

}  // namespace orrery::views
