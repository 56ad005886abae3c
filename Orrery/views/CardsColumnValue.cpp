#include "Orrery/views/CardsColumnValue.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/views/core/CardsColumnRule.h"
#include "OrreryCore/texts/WordsKey.h"

namespace orrery::views {
namespace {

using Rule = CardsColumnRule::Facts;

QVariantList actionList(const std::vector<CardsColumnRule::Action>& actions) {
    QVariantList list;
    for (const auto& action : actions)
        list.append(QVariantMap{{"title", QString::fromStdString(action.title)},
                                {"op", QVariant::fromValue(CardOperation{action.op})},
                                {"forgets", action.op == CardsColumnRule::Op::forgetOtherDrive}});
    return list;
}

// The model's facts as the rules read them.
Rule factsOf(const BackupModel& model) {
    // The derived values as the model publishes them, so that the cards agree with every
    // other binding to them.
    return Rule{
        .access = model.library()->access(),
        .privacySettings = model.library()->offersSettings(),
        .hasDestination = model.drive()->destination().has_value(),
        .driveName = model.drive()->driveName(),
        .driveUse = model.drive()->driveUse(),
        .progress = model.photos()->progress(),
        .report = model.photos()->report(),
        .check = model.checking()->check().has_value(),
        .lastBackup = model.drive()->lastBackup().has_value(),
        .otherDrive = model.drive()->otherDrive(),
        .otherDriveHere = model.status()->otherDriveHere().toBool(),
        .filesReport = model.files()->filesReport(),
        .filesRefused = model.files()->filesRefused(),
        .activity = model.rules().activity(),
        .runHadProblems = model.status()->runHadProblems().toBool(),
        .canCheck = model.status()->canCheck().toBool(),
        .canExport = model.status()->canExport().toBool(),
        .hasDriveHistory = !model.status()->driveHistory().toList().isEmpty(),
        .driveCardLines = [&] {
            std::vector<std::string> lines;
            for (const QString& line : model.status()->driveCardLines().toStringList()) lines.push_back(line.toStdString());
            return lines;
        }(),
    };
}

}  // namespace

CardsColumnValue::CardsColumnValue(QObject* parent) : QObject(parent) {}

QObject* CardsColumnValue::model() const { return model_; }

void CardsColumnValue::setModel(QObject* model) {
    auto* given = qobject_cast<BackupModel*>(model);
    if (given == model_) return;
    model_ = given;
    facts_.follow(given, factsOf, [this] { emit changed(); });
    emit modelChanged();
    emit changed();
}

Rule CardsColumnValue::facts() const {
    const Rule* followed = facts_.get();
    Rule facts = followed ? *followed : Rule{};
    facts.dropping = dropping_;
    return facts;
}

void CardsColumnValue::setDropping(bool dropping) {
    if (dropping == dropping_) return;
    dropping_ = dropping;
    emit droppingChanged();
    emit changed();
}


QString CardsColumnValue::lit() const {
    if (!model_) return {};
    const auto lit = CardsColumnRule::lit(facts());
    return lit ? QString::fromStdString(*lit) : QString();
}

QVariantList CardsColumnValue::accessActions() const {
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
    for (const std::string& line : CardsColumnRule::driveLines(facts())) lines.append(QString::fromStdString(line));
    return lines;
}

QVariant CardsColumnValue::driveSwitch() const {
    if (!model_) return {};
    const auto shown = CardsColumnRule::driveSwitch(facts());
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

bool CardsColumnValue::idle() const { return facts_.get() && facts_.get()->activity == Activity::idle; }

QString CardsColumnValue::photosTitle() const { return QString::fromStdString(Words::key::cardPhotos()); }
QString CardsColumnValue::driveTitle() const { return QString::fromStdString(Words::key::cardDrive()); }
QString CardsColumnValue::nextTitle() const { return QString::fromStdString(Words::key::cardNext()); }
QString CardsColumnValue::filesTitle() const { return QString::fromStdString(Words::key::filesCard()); }

void CardsColumnValue::run(const QVariant& op) {
    if (op.metaType() != QMetaType::fromType<CardOperation>()) return;
    perform(op.value<CardOperation>().op);
}

void CardsColumnValue::switchDrive() { perform(CardsColumnRule::Op::switchDrive); }

void CardsColumnValue::perform(CardsColumnRule::Op op) {
    if (runner_) return runner_(op);
    if (model_) run(*model_, op);
}

void CardsColumnValue::run(BackupModel& model, CardsColumnRule::Op op) {
    using Op = CardsColumnRule::Op;
    switch (op) {
    case Op::allowAccess: model.library()->allowAccess(); return;
    case Op::openSettings: model.library()->openSettings(); return;
    case Op::chooseFolder: model.chooseFolder(); return;
    case Op::addSecondDrive: model.addSecondDrive(); return;
    case Op::forgetOtherDrive: model.drive()->setOtherDrive(std::nullopt); return;
    case Op::switchDrive: model.switchToOtherDrive(); return;
    case Op::show: model.drive()->openBackupFolder(); return;
    case Op::moveHeldBack: model.backUpMovingHeldBack(); return;
    case Op::copyAgain: model.checking()->copyAgain(); return;
    case Op::copyMissing: model.backUpApprovingMissing(); return;
    case Op::check: model.checking()->checkBackup(); return;
    case Op::history: model.showHistory(); return;
    case Op::exportDetails: model.exportPhotoDetails(); return;
    case Op::moveGoneFiles: model.files()->moveGoneFilesToRemoved(); return;
    }
}

}  // namespace orrery::views
