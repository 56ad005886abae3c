/*
 * Works out what the two schedule ticks show and passes their switching on to the model. setModel
 * binds the hub and follows shownBy, which gathers labels, states and note into one value that the
 * getters read through shown(). A setter does not touch that value: it changes the model's
 * scheduling, and the new state comes back through the following.
 */
#include "Orrery/views/ScheduleTicksValue.h"

#include "Orrery/model/Destination.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/Scheduling.h"
#include "Orrery/views/core/ScheduleTickRule.h"
#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsFooter.h"

namespace orrery::views {

ScheduleTicksValue::ScheduleTicksValue(QObject* parent) : QObject(parent) {}

QObject* ScheduleTicksValue::model() const { return model_.object(); }

void ScheduleTicksValue::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // Following starts before the signals, so bindings that read during modelChanged get the new
    // model's ticks.
    shown_.follow(concerns, shownBy, [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

ScheduleTicksValue::Shown ScheduleTicksValue::shownBy(const hub::Concerns& concerns) {
    const std::optional<std::string> drive = concerns.rules.scheduleDriveName();
    const hub::Scheduling& scheduling = concerns.scheduling;
    const Schedule& schedule = scheduling.schedule();
    // The note depends on both switches as well as on setup, access and drive, so switching a tick
    // can change it. Its facts and the states below are read in the same pass and therefore agree.
    const std::optional<std::string> note = ScheduleTickRule::note(ScheduleTickRule::Facts{
        .setUp = concerns.rules.isSetUp(),
        .accessMissing = !concerns.rules.hasPhotosAccess(),
        .driveMissing = ScheduleTickRule::driveMissing(concerns.drive.destination().has_value(), concerns.drive.driveUse()),
        .onConnect = schedule.onConnect,
        .nightly = schedule.nightly,
    });
    return Shown{
        .timedLabel = QString::fromStdString(Words::nextTick(schedule, scheduling.calendar(), Words::dateLocale())),
        .connectLabel = QString::fromStdString(
            Words::nextTickConnect(drive ? std::optional<std::string_view>(*drive) : std::nullopt)),
        .nightly = schedule.nightly,
        .onConnect = schedule.onConnect,
        .connectShown = ScheduleTickRule::offersOnConnect(concerns.drive.sameDisk()),
        .usable = concerns.rules.isSetUp(),
        .note = note ? QString::fromStdString(*note) : QString(),
    };
}

const ScheduleTicksValue::Shown& ScheduleTicksValue::shown() const {
    // Without a model the labels and note are empty and the ticks off and unusable, yet
    // connectShown is true by default. The object is static because a reference to it is returned.
    static const Shown none;
    const Shown* followed = shown_.get();
    return followed ? *followed : none;
}

QString ScheduleTicksValue::timedLabel() const { return shown().timedLabel; }
QString ScheduleTicksValue::connectLabel() const { return shown().connectLabel; }
bool ScheduleTicksValue::nightly() const { return shown().nightly; }
bool ScheduleTicksValue::onConnect() const { return shown().onConnect; }
bool ScheduleTicksValue::connectShown() const { return shown().connectShown; }
bool ScheduleTicksValue::usable() const { return shown().usable; }
QString ScheduleTicksValue::note() const { return shown().note; }

void ScheduleTicksValue::setNightly(bool on) {
    if (const hub::Concerns* concerns = model_.concerns()) concerns->scheduling.setNightly(on);
}

void ScheduleTicksValue::setOnConnect(bool on) {
    if (const hub::Concerns* concerns = model_.concerns()) concerns->scheduling.setOnConnect(on);
}

}  // namespace orrery::views
