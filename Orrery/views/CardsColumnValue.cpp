/*
 * Turns the model's facts into what the cards show, and an action picked on a card into a call on
 * the model. The followed facts are copied, the window's drop state is added, and the rules decide
 * each getter's answer from that copy. On the way back, an operation wrapped as a CardOperation is
 * unwrapped by run and goes through perform, which gives it to the runner when one is set and
 * otherwise to the switch over the model's concerns. The drop state is kept outside the followed
 * facts, so its setter emits `changed` itself.
 */
#include "Orrery/views/CardsColumnValue.h"

#include "Orrery/model/PhotosRun.h"
#include "Orrery/model/LibraryFacts.h"
#include "Orrery/model/Destination.h"
#include "Orrery/model/Checking.h"
#include "Orrery/model/FilesRun.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/Status.h"
#include "Orrery/model/Operations.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/views/core/CardsColumnRule.h"
#include "OrreryCore/texts/WordsKey.h"

namespace orrery::views {
namespace {

using Rule = CardsColumnRule::Facts;

// Keeps the rules' order, which is the order the card shows. Each op is wrapped in a CardOperation
// because run accepts exactly that type back; a bare enum value would be ignored there.
QVariantList actionList(const std::vector<CardsColumnRule::Action>& actions) {
    QVariantList list;
    for (const auto& action : actions)
        list.append(QVariantMap{{"title", QString::fromStdString(action.title)},
                                {"op", QVariant::fromValue(CardOperation{action.op})},
                                {"forgets", action.op == CardsColumnRule::Op::forgetOtherDrive}});
    return list;
}

// The model's facts as the rules read them.
Rule factsOf(const hub::Concerns& concerns) {
    // The derived values as the model publishes them, so that the cards agree with every
    // other binding to them.
    return Rule{
        .access = concerns.library.access(),
        .privacySettings = concerns.library.offersSettings(),
        .missingHoldsSomething = concerns.library.missingHoldsSomething(),
        .hasDestination = concerns.drive.destination().has_value(),
        .driveName = concerns.drive.driveName(),
        .driveUse = concerns.drive.driveUse(),
        .progress = concerns.photos.progress(),
        .report = concerns.photos.report(),
        .check = concerns.checking.check().has_value(),
        .lastBackup = concerns.drive.lastBackup().has_value(),
        .otherDrive = concerns.drive.otherDrive(),
        .otherDriveHere = concerns.status.otherDriveHere(),
        .filesReport = concerns.files.filesReport(),
        .filesRefused = concerns.files.filesRefused(),
        .activity = concerns.rules.activity(),
        .runHadProblems = concerns.status.runHadProblems(),
        .canCheck = concerns.status.canCheck(),
        .canExport = concerns.status.canExport(),
        .hasDriveHistory = !concerns.status.driveHistory().isEmpty(),
        .driveCardLines = [&] {
            // The lambda is called on the spot, so the facts own converted copies of the lines and
            // can be kept and compared later without going back to the model.
            std::vector<std::string> lines;
            for (const QString& line : concerns.status.driveCardLines()) lines.push_back(line.toStdString());
            return lines;
        }(),
    };
}

}  // namespace

CardsColumnValue::CardsColumnValue(QObject* parent) : QObject(parent) {}

QObject* CardsColumnValue::model() const { return model_.object(); }

void CardsColumnValue::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // The following is switched before the signals, so that handlers reading the getters meet the
    // new model's facts. After unbinding, the concerns passed here are null.
    facts_.follow(concerns, factsOf, [this] { emit changed(); });
    emit modelChanged();
    emit changed();
}

// Returns a fresh copy each time, with default facts when nothing is followed. factsOf leaves
// `dropping` out, so it must be filled in here before the facts reach a rule.
Rule CardsColumnValue::facts() const {
    const Rule* followed = facts_.get();
    Rule facts = followed ? *followed : Rule{};
    facts.dropping = dropping_;
    return facts;
}

void CardsColumnValue::setDropping(bool dropping) {
    // An unchanged state emits nothing. A real change needs both signals: one for the property
    // itself, and `changed` because the rules' answers may depend on the drop state.
    if (dropping == dropping_) return;
    dropping_ = dropping;
    emit droppingChanged();
    emit changed();
}


QString CardsColumnValue::lit() const {
    // Without a model nothing is lit, even while a folder hovers over the window: the default
    // facts with `dropping` set never reach the rule.
    if (!model_) return {};
    const auto lit = CardsColumnRule::lit(facts());
    return lit ? QString::fromStdString(*lit) : QString();
}

QVariantList CardsColumnValue::accessActions() const {
    // This and the three getters below give an empty list without a model, instead of the actions
    // the rules would pick for default facts, since there would be no model to run them on.
    return model_ ? actionList(CardsColumnRule::accessActions(facts())) : QVariantList();
}
QVariantList CardsColumnValue::driveActions() const {
    return model_ ? actionList(CardsColumnRule::driveActions(facts())) : QVariantList();
}
QVariantList CardsColumnValue::doneActions() const {
    return model_ ? actionList(CardsColumnRule::doneActions(facts())) : QVariantList();
}
QVariantList CardsColumnValue::filesActions() const {
    return model_ ? actionList(CardsColumnRule::filesActions(facts())) : QVariantList();
}

QStringList CardsColumnValue::driveLines() const {
    QStringList lines;
    // No model check here, nor in footnote and skipped: without a model the rules answer from
    // default facts.
    for (const std::string& line : CardsColumnRule::driveLines(facts())) lines.append(QString::fromStdString(line));
    return lines;
}

QVariant CardsColumnValue::driveSwitch() const {
    if (!model_) return {};
    const auto shown = CardsColumnRule::driveSwitch(facts());
    // An empty QVariant reaches QML as undefined, so a binding can test for the switch before
    // reading its fields.
    if (!shown) return {};
    return QVariantMap{{"shown", QString::fromStdString(shown->shown)},
                       {"other", QString::fromStdString(shown->other)},
                       {"otherHere", shown->otherHere},
                       {"enabled", shown->enabled}};
}

QString CardsColumnValue::footnote() const { return QString::fromStdString(CardsColumnRule::footnote(facts())); }

QVariantList CardsColumnValue::skipped() const {
    QVariantList rows;
    for (const auto& row : CardsColumnRule::skipped(facts()))
        rows.append(QVariantMap{{"name", QString::fromStdString(row.name)}, {"reason", QString::fromStdString(row.reason)}});
    return rows;
}

// False while there are no facts, so the actions that wait for idle stay unusable until a model
// has been read.
bool CardsColumnValue::idle() const { return facts_.get() && facts_.get()->activity == Activity::idle; }

QString CardsColumnValue::photosTitle() const { return QString::fromStdString(Words::key::cardPhotos()); }
QString CardsColumnValue::driveTitle() const { return QString::fromStdString(Words::key::cardDrive()); }
QString CardsColumnValue::nextTitle() const { return QString::fromStdString(Words::key::cardNext()); }
QString CardsColumnValue::filesTitle() const { return QString::fromStdString(Words::key::filesCard()); }

void CardsColumnValue::run(const QVariant& op) {
    // The type must match exactly. For another type, such as a string or undefined from QML,
    // value() could return a default CardOperation, and its op could then run as if it had been
    // picked.
    if (op.metaType() != QMetaType::fromType<CardOperation>()) return;
    perform(op.value<CardOperation>().op);
}

// Needs no wrapped operation from QML, but still goes through perform, so a runner sees this pick
// as well.
void CardsColumnValue::switchDrive() { perform(CardsColumnRule::Op::switchDrive); }

void CardsColumnValue::perform(CardsColumnRule::Op op) {
    // The runner comes first and does not need a model, so operations can be recorded with none
    // bound. With neither a runner nor a model, the operation is dropped.
    if (runner_) return runner_(op);
    if (model_) run(*concerns(), op);
}

void CardsColumnValue::run(const hub::Concerns& concerns, CardsColumnRule::Op op) {
    using Op = CardsColumnRule::Op;
    // There is no default case, so compilers that check enum switches can point out an operation
    // added to Op but not handled here.
    switch (op) {
    case Op::allowAccess: concerns.library.allowAccess(); return;
    case Op::openSettings: concerns.library.openSettings(); return;
    case Op::chooseFolder: concerns.operations.chooseFolder(); return;
    case Op::addSecondDrive: concerns.operations.addSecondDrive(); return;
    // Forgetting is done by storing no second drive; nothing else is called for it.
    case Op::forgetOtherDrive: concerns.drive.setOtherDrive(std::nullopt); return;
    case Op::switchDrive: concerns.operations.switchToOtherDrive(); return;
    case Op::show: concerns.drive.openBackupFolder(); return;
    case Op::moveHeldBack: concerns.operations.backUpMovingHeldBack(); return;
    case Op::copyAgain: concerns.checking.copyAgain(); return;
    case Op::copyMissing: concerns.operations.backUpApprovingMissing(); return;
    case Op::check: concerns.checking.checkBackup(); return;
    case Op::history: concerns.operations.showHistory(); return;
    case Op::exportDetails: concerns.operations.exportPhotoDetails(); return;
    case Op::moveGoneFiles: concerns.files.moveGoneFilesToRemoved(); return;
    case Op::backUpAsItIs:
        // The library is taken as it is first, so that the backup started on the next line already
        // runs under that decision.
        concerns.library.takeAsItIs();
        concerns.operations.backUpNow();
        return;
    }
}

}  // namespace orrery::views
