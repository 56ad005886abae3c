#pragma once
// What the QML TickTable (qml/TickTable.qml) runs on: it holds the table's coordinator
// and serves it as the list, through the ListView it is given as `view` and the model it
// hands that view. Each change of an input (rows, row height, rows key, revision, chosen
// row, whether rows select, scroll target) is an update of the coordinator.
//
// `rows` is a list of {id, kind, height} objects (height only counts without
// `rowHeight`); ids are texts. `rowHeight` is a number for one height for every row, or
// undefined. `chosen` and `scrollTo` are ids or undefined. The row views are the
// TickTableCell delegates the view holds.
#include "LarkspurUI/TickTableModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace larkspur::ui {

class TickTableDriver : public QObject, public QQmlParserStatus, private TickRows::TableOps {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY inputsChanged)
    Q_PROPERTY(QVariant rowHeight READ rowHeight WRITE setRowHeight NOTIFY inputsChanged)
    Q_PROPERTY(QVariant rowsKey READ rowsKey WRITE setRowsKey NOTIFY inputsChanged)
    Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY inputsChanged)
    Q_PROPERTY(QVariant chosen READ chosen WRITE setChosen NOTIFY inputsChanged)
    Q_PROPERTY(bool selects READ selects WRITE setSelects NOTIFY inputsChanged)
    Q_PROPERTY(QVariant scrollTo READ scrollTo WRITE setScrollTo NOTIFY inputsChanged)
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
public:
    explicit TickTableDriver(QObject* parent = nullptr);
    ~TickTableDriver() override;

    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    QVariantList rows() const { return rowsList_; }
    void setRows(const QVariantList& rows);
    QVariant rowHeight() const { return rowHeight_; }
    void setRowHeight(const QVariant& height);
    QVariant rowsKey() const { return rowsKey_; }
    void setRowsKey(const QVariant& key);
    int revision() const { return revision_; }
    void setRevision(int revision);
    QVariant chosen() const { return chosen_; }
    void setChosen(const QVariant& id);
    bool selects() const { return selects_; }
    void setSelects(bool selects);
    QVariant scrollTo() const { return scrollTo_; }
    void setScrollTo(const QVariant& id);
    QAbstractItemModel* model() { return &model_; }
    int selectedRow() const override { return selected_; }

    // A key pressed in the list (Qt's key and modifiers); true when the table took it.
    Q_INVOKABLE bool key(int key, int modifiers);
    // A click on `row`: selects it when rows select.
    Q_INVOKABLE void click(int row);
    // A double click on `row` (-1 for the area below the rows): opens it.
    Q_INVOKABLE void doubleClick(int row);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void inputsChanged();
    void selectedRowChanged();
    // The user chose another row (or none): the owner writes it back into its `chosen`.
    void chosenWritten(const QVariant& id);
    void tick(const QVariant& id);
    void open(const QVariant& id);

private:
    // The list's side.
    int numberOfRows() const override;
    void reloadData() override;
    void noteNumberOfRowsChanged() override;
    void selectRow(int row) override;
    void deselectAll() override;
    void scrollRowToVisible(int row) override;
    int clickedRow() const override { return clicked_; }
    void forEachHeldCell(const std::function<void(int, TickRows::Cell*)>& visit) override;

    TickRows value();
    void changed();
    void follow();
    void select(int row);

    QPointer<QQuickItem> view_;
    QVariantList rowsList_;
    std::shared_ptr<TickRows::RowsBox> box_ = std::make_shared<TickRows::RowsBox>();
    QVariant rowHeight_, rowsKey_, chosen_, scrollTo_;
    int revision_ = 0;
    bool selects_ = true;
    int selected_ = -1;
    int clicked_ = -1;
    bool attached_ = false;
    std::unique_ptr<TickRows::Coordinator> coordinator_;  // made once the inputs are in
    TickTableModel model_;
};

}  // namespace larkspur::ui
