#pragma once
// The cards column's decisions over the central model, for QML:
//   CardsColumnValue { id: cards; model: column.model; dropping: column.dropping }
// the lit action, each card's actions ({title, op, forgets} maps, in the order the card shows
// them: `op` the action's operation, which QML hands back to `run` as it is, `forgets` true
// for the one that forgets the second drive),
// the Drive card's lines and second-drive switch, the backup card's footnote and skipped
// rows, each announced by `changed` once a turn when the model's facts they read differ,
// or when the drop state changes (CardsColumnRule decides them). `run(action.op)` runs an
// action's operation on the model, `switchDrive()` the drive switch's pick.
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"
#include "Orrery/views/core/CardsColumnRule.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orrery::views {

// An action's operation as it travels through QML: a value QML keeps and hands back, never
// reads.
struct CardOperation {
    CardsColumnRule::Op op;
};

class CardsColumnValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The central model (the hub); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // A folder hovers over the window.
    Q_PROPERTY(bool dropping READ dropping WRITE setDropping NOTIFY droppingChanged)
    // The title the first row's cards light; empty for none.
    Q_PROPERTY(QString lit READ lit NOTIFY changed)
    Q_PROPERTY(QVariantList accessActions READ accessActions NOTIFY changed)
    Q_PROPERTY(QVariantList driveActions READ driveActions NOTIFY changed)
    Q_PROPERTY(QVariantList doneActions READ doneActions NOTIFY changed)
    Q_PROPERTY(QVariantList filesActions READ filesActions NOTIFY changed)
    Q_PROPERTY(QStringList driveLines READ driveLines NOTIFY changed)
    // {shown, other, otherHere, enabled}, or undefined while no second drive is remembered.
    Q_PROPERTY(QVariant driveSwitch READ driveSwitch NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    // [{name, reason}], as the card lists them.
    Q_PROPERTY(QVariantList skipped READ skipped NOTIFY changed)
    // Nothing runs: the Drive and Files cards' actions can be used.
    Q_PROPERTY(bool idle READ idle NOTIFY changed)
    // The titles of the cards whose title does not change.
    Q_PROPERTY(QString photosTitle READ photosTitle CONSTANT)
    Q_PROPERTY(QString driveTitle READ driveTitle CONSTANT)
    Q_PROPERTY(QString nextTitle READ nextTitle CONSTANT)
    Q_PROPERTY(QString filesTitle READ filesTitle CONSTANT)

public:
    explicit CardsColumnValue(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    bool dropping() const { return dropping_; }
    void setDropping(bool dropping);
    QString lit() const;
    QVariantList accessActions() const;
    QVariantList driveActions() const;
    QVariantList doneActions() const;
    QVariantList filesActions() const;
    QStringList driveLines() const;
    QVariant driveSwitch() const;
    QString footnote() const;
    QVariantList skipped() const;
    bool idle() const;
    QString photosTitle() const;
    QString driveTitle() const;
    QString nextTitle() const;
    QString filesTitle() const;

    // Runs an action's operation (its `op`) on the model; anything else does nothing.
    Q_INVOKABLE void run(const QVariant& op);
    // The drive switch's pick: the second drive becomes the destination.
    Q_INVOKABLE void switchDrive();

    // What runs an operation: by default run(model, op) below; a test records instead.
    using Runner = std::function<void(CardsColumnRule::Op)>;
    void setRunner(Runner runner) { runner_ = std::move(runner); }

    // Runs `op` on the model.
    static void run(const hub::Concerns& concerns, CardsColumnRule::Op op);

signals:
    void modelChanged();
    void droppingChanged();
    void changed();

private:
    // The model's facts and the window's drop state, as the rules read them.
    CardsColumnRule::Facts facts() const;
    // Runs `op` through the runner, else on the model.
    void perform(CardsColumnRule::Op op);

    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    // The model's facts, the drop state left out.
    ModelDerived<CardsColumnRule::Facts> facts_;
    bool dropping_ = false;
    Runner runner_;
};

}  // namespace orrery::views

Q_DECLARE_METATYPE(orrery::views::CardOperation)
