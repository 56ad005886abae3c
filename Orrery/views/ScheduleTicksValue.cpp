#include "Orrery/views/ScheduleTicksValue.h"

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
    model_ = given;
    shown_.follow(given, shownBy, [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

ScheduleTicksValue::Shown ScheduleTicksValue::shownBy(const BackupModel& model) {
    const std::optional<std::string> drive = model.scheduleDriveName();
    const std::optional<std::string> note = ScheduleTickRule::note(ScheduleTickRule::Facts{
        .setUp = model.isSetUp(),
        .accessMissing = !model.hasPhotosAccess(),
        .driveMissing = ScheduleTickRule::driveMissing(model.destination().has_value(), model.driveUse()),
        .onConnect = model.schedule().onConnect,
        .nightly = model.schedule().nightly,
    });
    return Shown{
        .timedLabel = QString::fromStdString(Words::nextTick(model.schedule(), model.services().calendar, Words::dateLocale())),
        .connectLabel = QString::fromStdString(
            Words::nextTickConnect(drive ? std::optional<std::string_view>(*drive) : std::nullopt)),
        .nightly = model.schedule().nightly,
        .onConnect = model.schedule().onConnect,
        .usable = model.isSetUp(),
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
