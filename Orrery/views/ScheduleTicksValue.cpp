#include "Orrery/views/ScheduleTicksValue.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/views/core/ScheduleTickRule.h"
#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsFooter.h"

namespace orrery::views {

ScheduleTicksValue::ScheduleTicksValue(QObject* parent) : QObject(parent) {}

QObject* ScheduleTicksValue::model() const { return model_; }

void ScheduleTicksValue::setModel(QObject* model) {
    auto* given = qobject_cast<BackupModel*>(model);
    if (given == model_) return;
    model_ = given;
    shown_.follow(given, shownBy, [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

ScheduleTicksValue::Shown ScheduleTicksValue::shownBy(const BackupModel& model) {
    const std::optional<std::string> drive = model.rules().scheduleDriveName();
    const hub::Schedule& scheduling = *model.scheduling();
    const Schedule& schedule = scheduling.schedule();
    const std::optional<std::string> note = ScheduleTickRule::note(ScheduleTickRule::Facts{
        .setUp = model.rules().isSetUp(),
        .accessMissing = !model.rules().hasPhotosAccess(),
        .driveMissing = ScheduleTickRule::driveMissing(model.drive()->destination().has_value(), model.drive()->driveUse()),
        .onConnect = schedule.onConnect,
        .nightly = schedule.nightly,
    });
    return Shown{
        .timedLabel = QString::fromStdString(Words::nextTick(schedule, scheduling.calendar(), Words::dateLocale())),
        .connectLabel = QString::fromStdString(
            Words::nextTickConnect(drive ? std::optional<std::string_view>(*drive) : std::nullopt)),
        .nightly = schedule.nightly,
        .onConnect = schedule.onConnect,
        .usable = model.rules().isSetUp(),
        .note = note ? QString::fromStdString(*note) : QString(),
    };
}

const ScheduleTicksValue::Shown& ScheduleTicksValue::shown() const {
    static const Shown none;
    const Shown* followed = shown_.get();
    return followed ? *followed : none;
}

QString ScheduleTicksValue::timedLabel() const { return shown().timedLabel; }
QString ScheduleTicksValue::connectLabel() const { return shown().connectLabel; }
bool ScheduleTicksValue::nightly() const { return shown().nightly; }
bool ScheduleTicksValue::onConnect() const { return shown().onConnect; }
bool ScheduleTicksValue::usable() const { return shown().usable; }
QString ScheduleTicksValue::note() const { return shown().note; }

void ScheduleTicksValue::setNightly(bool on) {
    if (model_) model_->scheduling()->setNightly(on);
}

void ScheduleTicksValue::setOnConnect(bool on) {
    if (model_) model_->scheduling()->setOnConnect(on);
}

}  // namespace orrery::views
