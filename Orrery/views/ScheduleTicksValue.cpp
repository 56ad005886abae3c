#include "Orrery/views/ScheduleTicksValue.h"
#include "Orrery/views/ModelListening.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/views/core/ScheduleTickRule.h"
#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsFooter.h"

#include <exception>

namespace orrery::views {

ScheduleTicksValue::ScheduleTicksValue(QObject* parent) : QObject(parent) {}

QObject* ScheduleTicksValue::model() const { return model_; }

void ScheduleTicksValue::setModel(QObject* model) {
    auto* given = qobject_cast<BackupModel*>(model);
    if (given == model_) return;
    if (model_) stopListening(*model_, *this);
    model_ = given;
    if (model_) {
        connect(model_->scheduling(), &hub::Schedule::scheduleChanged, this, &ScheduleTicksValue::changed);
        connect(model_->drive(), &hub::Destination::destinationChanged, this, &ScheduleTicksValue::changed);
        connect(model_->drive(), &hub::Destination::driveUseChanged, this, &ScheduleTicksValue::changed);
        connect(model_, &BackupModel::isSetUpChanged, this, &ScheduleTicksValue::changed);
        connect(model_, &BackupModel::hasPhotosAccessChanged, this, &ScheduleTicksValue::changed);
        connect(model_, &BackupModel::scheduleDriveNameChanged, this, &ScheduleTicksValue::changed);
    }
    emit modelChanged();
    emit changed();
}

QString ScheduleTicksValue::timedLabel() const {
    if (!model_) return {};
    return QString::fromStdString(
        Words::nextTick(model_->schedule(), model_->services().calendar, Words::dateLocale()));
}

QString ScheduleTicksValue::connectLabel() const {
    if (!model_) return {};
    const std::optional<std::string> drive = model_->scheduleDriveName();
    return QString::fromStdString(Words::nextTickConnect(drive ? std::optional<std::string_view>(*drive) : std::nullopt));
}

bool ScheduleTicksValue::nightly() const { return model_ && model_->schedule().nightly; }
bool ScheduleTicksValue::onConnect() const { return model_ && model_->schedule().onConnect; }
bool ScheduleTicksValue::usable() const { return model_ && model_->isSetUp(); }

QString ScheduleTicksValue::note() const {
    if (!model_) return {};
    const std::optional<std::string> note = ScheduleTickRule::note(ScheduleTickRule::Facts{
        .setUp = model_->isSetUp(),
        .accessMissing = !model_->hasPhotosAccess(),
        .driveMissing = ScheduleTickRule::driveMissing(model_->destination().has_value(), model_->driveUse()),
        .onConnect = model_->schedule().onConnect,
        .nightly = model_->schedule().nightly,
    });
    return note ? QString::fromStdString(*note) : QString();
}

void ScheduleTicksValue::setNightly(bool on) {
    if (model_) model_->setNightly(on);
}

void ScheduleTicksValue::setOnConnect(bool on) {
    if (model_) setOnConnect(*model_, on);
}

void ScheduleTicksValue::setOnConnect(BackupModel& model, bool on) {
    model.scheduleChanged(ScheduleTickRule::withOnConnect(model.schedule(), on));
    if (!on) return;
    larkspur::MacCalls& mac = model.services().mac;
    try {
        if (ScheduleTickRule::registersLogin(on, mac.loginStatus())) mac.setLogin(true);
    } catch (const std::exception&) {
        // Not opening at login only means the drive is noticed from the next time the
        // user starts the application.
    }
}

}  // namespace orrery::views
