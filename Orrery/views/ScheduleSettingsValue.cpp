/*
 * Turns the model's schedule into the values, labels and choices of a settings tab and carries the
 * user's edits back. Binding a model makes read_ follow a small snapshot of it; the getters for
 * the schedule's fields answer from that snapshot. Edits bypass the snapshot: they go to the
 * model's scheduling, and the new values return by the same following. Without a model the
 * schedule getters give false, zero or empty text, and the setters do nothing.
 */
#include "Orrery/views/ScheduleSettingsValue.h"
#include "Orrery/views/QtText.h"

#include "Orrery/model/Destination.h"
#include "Orrery/model/Scheduling.h"
#include "Orrery/views/core/ScheduleSettingsRule.h"
#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsSettings.h"

#include <QLocale>

#include <optional>

namespace orrery::views {

namespace {

// The rule's `stamps` picks the path: changeFromNow also moves the timed schedule's start to now,
// while change stores the schedule without that.
void apply(const hub::Concerns& concerns, const ScheduleSettingsRule::Change& change) {
    hub::Scheduling& scheduling = concerns.scheduling;
    if (change.stamps) {
        scheduling.changeFromNow(change.schedule);
    } else {
        scheduling.change(change.schedule);
    }
}

// Both ends are included, so numbers(0, 23) gives 24 entries; a `from` above `to` gives an empty
// list.
QVariantList numbers(int64_t from, int64_t to) {
    QVariantList list;
    // qint64 is named because int64_t can be a different C++ type of the same width, and the
    // variant would then carry that type.
    for (int64_t n = from; n <= to; ++n) list.append(QVariant::fromValue<qint64>(n));
    return list;
}

}  // namespace

ScheduleSettingsValue::ScheduleSettingsValue(QObject* parent) : QObject(parent) {}

QObject* ScheduleSettingsValue::model() const { return model_.object(); }

void ScheduleSettingsValue::setModel(QObject* model) {
    // When bind returns false, the following stays as it is and no signal goes out.
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // The following is set up before either signal, so a binding that reads back during
    // modelChanged already gets the new model's values.
    read_.follow(concerns, readFrom, [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

// A getter's source must be copied here: snapshots are compared as a whole, so a model value left
// out of Read could change without `changed` being sent.
ScheduleSettingsValue::Read ScheduleSettingsValue::readFrom(const hub::Concerns& concerns) {
    return Read{.hasDestination = concerns.drive.destination().has_value(),
                .onOwnDisk = concerns.drive.sameDisk(),
                .schedule = concerns.scheduling.schedule()};
}

QVariantMap ScheduleSettingsValue::rows() const {
    const Read* read = read_.get();
    // Without a snapshot the rows are the defaults of Rows; the rule is not asked about an empty
    // schedule.
    const ScheduleSettingsRule::Rows rows =
        read ? ScheduleSettingsRule::rows(read->hasDestination, read->onOwnDisk, read->schedule)
             : ScheduleSettingsRule::Rows{};
    return {
        {QStringLiteral("needsFolder"), rows.needsFolder}, {QStringLiteral("onConnect"), rows.onConnect},
        {QStringLiteral("switches"), rows.switches},       {QStringLiteral("repeats"), rows.repeats},
        {QStringLiteral("weekday"), rows.weekday},         {QStringLiteral("day"), rows.day},
        {QStringLiteral("after"), rows.after},             {QStringLiteral("hourlyNote"), rows.hourlyNote},
    };
}

bool ScheduleSettingsValue::onConnect() const { return schedule() && schedule()->onConnect; }
bool ScheduleSettingsValue::nightly() const { return schedule() && schedule()->nightly; }

QString ScheduleSettingsValue::repeats() const {
    return schedule() ? QString::fromUtf8(rawValue(schedule()->repeats)) : QString();
}

// Without a model 0 matches no entry of the weekday or day lists, which start at 1. For the hour,
// 0 is also midnight, so it does not tell the two cases apart.
qint64 ScheduleSettingsValue::weekday() const { return schedule() ? schedule()->weekday : 0; }
qint64 ScheduleSettingsValue::day() const { return schedule() ? schedule()->day : 0; }
qint64 ScheduleSettingsValue::hour() const { return schedule() ? schedule()->hour : 0; }

QString ScheduleSettingsValue::timedTitle() const {
    return schedule() ? text(Words::repeatSwitch(schedule()->repeats)) : QString();
}

QStringList ScheduleSettingsValue::repeatChoices() const {
    QStringList names;
    // These are the same raw names that `repeats` returns, so the current repeat can be found in
    // the list by comparing text.
    for (const Schedule::Repeat repeat : Schedule::allCases) names.append(QString::fromUtf8(rawValue(repeat)));
    return names;
}

QVariantList ScheduleSettingsValue::weekdays() const {
    QVariantList list;
    // Qt counts 1 Monday to 7 Sunday, the schedule 1 Sunday to 7 Saturday, so the locale's day is
    // translated before the order is built. For a week starting on Monday, Qt gives 1 and the list
    // runs 2, 3, 4, 5, 6, 7, 1.
    const int64_t first = ScheduleSettingsRule::firstWeekday(static_cast<int64_t>(QLocale().firstDayOfWeek()));
    for (const int64_t weekday : ScheduleSettingsRule::weekdayOrder(first))
        list.append(QVariant::fromValue<qint64>(weekday));
    return list;
}

// 28 is the last day that occurs in every month, February included.
QVariantList ScheduleSettingsValue::days() const { return numbers(1, 28); }
QVariantList ScheduleSettingsValue::hours() const { return numbers(0, 23); }

QVariantMap ScheduleSettingsValue::texts() const {
    namespace key = Words::key;
    return {
        {QStringLiteral("title"), text(key::settingsScheduleTab())},
        {QStringLiteral("needsFolder"), text(key::settingsNeedsFolder())},
        {QStringLiteral("onConnect"), text(key::settingsOnConnect())},
        {QStringLiteral("repeats"), text(key::repeatLabel())},
        {QStringLiteral("weekday"), text(key::repeatWeekday())},
        {QStringLiteral("day"), text(key::repeatDay())},
        {QStringLiteral("after"), text(key::settingsAfter())},
        {QStringLiteral("hourlyNote"), text(key::repeatHourlyNote())},
        {QStringLiteral("whileOpen"), text(key::settingsWhileOpen())},
    };
}

QString ScheduleSettingsValue::repeatName(const QString& repeats) const {
    const std::optional<Schedule::Repeat> repeat = scheduleRepeat(repeats.toStdString());
    // A text that names no repeat comes back unchanged, so the label is not blank.
    return repeat ? text(Words::repeatName(*repeat)) : repeats;
}

QString ScheduleSettingsValue::weekdayName(qint64 weekday) const { return text(Words::weekdayName(weekday)); }

QString ScheduleSettingsValue::dayName(qint64 day) const { return QLocale().toString(day); }

QString ScheduleSettingsValue::hourName(qint64 hour) const {
    if (!model_) return text(Words::hourLabel(hour));
    // With a model the hour is worded with the calendar its scheduling uses; this is read live,
    // not from the snapshot.
    return text(Words::hourLabel(hour, concerns()->scheduling.calendar(), Words::dateLocale()));
}

void ScheduleSettingsValue::setOnConnect(bool on) {
    if (model_) concerns()->scheduling.setOnConnect(on);
}

void ScheduleSettingsValue::setNightly(bool on) {
    if (model_) concerns()->scheduling.setNightly(on);
}

void ScheduleSettingsValue::setRepeat(const QString& repeats) {
    if (model_) concerns()->scheduling.setRepeat(repeats);
}

void ScheduleSettingsValue::setWeekday(qint64 weekday) {
    // The extra argument selects the static overload, which does the work and can also be called
    // without a QML object.
    if (model_) setWeekday(*concerns(), weekday);
}

void ScheduleSettingsValue::setDay(qint64 day) {
    if (model_) setDay(*concerns(), day);
}

void ScheduleSettingsValue::setHour(qint64 hour) {
    if (model_) setHour(*concerns(), hour);
}

void ScheduleSettingsValue::setWeekday(const hub::Concerns& concerns, int64_t weekday) {
    // The edit starts from the schedule the model holds now, not from the snapshot, so the other
    // fields keep their current values.
    apply(concerns, ScheduleSettingsRule::withWeekday(concerns.scheduling.schedule(), weekday));
}

void ScheduleSettingsValue::setDay(const hub::Concerns& concerns, int64_t day) {
    apply(concerns, ScheduleSettingsRule::withDay(concerns.scheduling.schedule(), day));
}

void ScheduleSettingsValue::setHour(const hub::Concerns& concerns, int64_t hour) {
    apply(concerns, ScheduleSettingsRule::withHour(concerns.scheduling.schedule(), hour));
}

}  // namespace orrery::views
