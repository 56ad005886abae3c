/*
 * Chooses and fills the status line and next-backup texts that depend on a value. Each function
 * branches on its input to pick one text and lets the functions in key fill it; byte amounts,
 * hours and weekdays are turned into words before that. The forms without a calendar and a locale
 * look up the current ones and call the full form, so a change of wording belongs in the full
 * form. Several names exist here and in key alike, such as nextConnect, and the key:: prefix
 * decides which one runs.
 */
#include "OrreryCore/texts/WordsFooter.h"

#include "OrreryCore/Overloaded.h"
#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include "LarkspurKit/Formatting.h"

#include <variant>

namespace orrery::Words {

namespace {

// The day of a weekly or monthly run: the date's own when it is known.
std::string dayText(const Schedule& schedule, std::optional<Date> next, const Calendar& calendar,
                    std::string_view locale) {
    if (next) return dayLabel(*next, calendar, locale);
    // Only weekly and monthly runs come here, so what is not weekly is taken as monthly: day 15
    // becomes the text "15". It has to be text because nextDated has one place for a date label, a
    // weekday or a day number.
    if (schedule.repeats == Schedule::Repeat::weekly) return weekdayName(schedule.weekday, locale);
    return std::to_string(schedule.day);
}

}  // namespace

std::string footNeedsDrive(bool another) { return another ? key::footNeedsAnotherDrive() : key::footNeedsDrive(); }

std::string footProgress(int64_t percent, std::optional<double> secondsLeft, bool carries) {
    // Built from the percent outwards: the continuing text goes in front, the time left behind.
    // The full stops are added here, so the texts joined must not bring their own.
    std::string line = key::footCopied(percent);
    if (carries) line = key::cardContinuing() + ". " + line;
    // When timeLeft gives nothing, nothing is added, not even the full stop that would close the
    // percent.
    if (const auto left = timeLeft(secondsLeft)) line += ". " + *left + ".";
    return line;
}

std::string footWaitingNetwork(int64_t percent) {
    return key::footCopied(percent) + ". " + key::progressWaitingNetwork() + ".";
}

std::string footStop(const StopReason& reason, int64_t done, int64_t total, std::string_view drive) {
    using larkspur::Formatting::bytes;
    // There is one lambda for each case and no catch-all, so a case added to StopReason does not
    // compile until it has a text here. The visit ends before this function returns, so the
    // captured view of the drive name stays valid.
    return std::visit(Overloaded{
                          [drive](const StopReason::NotEnoughRoom& r) {
                              return key::footRoom(bytes(r.need), drive, bytes(r.free));
                          },
                          [=](const StopReason::Failed&) { return key::footFailed(done, total); },
                          [=](const StopReason::DriveFull&) { return key::footFull(drive, done, total); },
                          [=](const StopReason::Offline&) { return key::footOffline(done, total); },
                          [=](const StopReason::Ejected&) { return key::footStoppedEject(done, total); },
                          [](const StopReason::CatalogDamaged&) { return key::footCatalogDamaged(); },
                          // The drive card says why: the folder is another library's now.
                          [](const StopReason::OtherLibrary&) { return key::footNeedsAnotherDrive(); },
                          // Both end the same way: Back Up Now carries on once the drive is there.
                          [=](const StopReason::User&) { return key::footStopped(done, total); },
                          [=](const StopReason::DriveLeft&) { return key::footStopped(done, total); },
                      },
                      reason.value);
}

std::string footPlugIn(std::string_view drive, std::optional<ResumeCounts> counts) {
    // Without counts this is the same text hero shows for its PlugIn step, so rewording driveAway
    // changes both.
    if (!counts) return key::driveAway(drive);
    return key::footPlugIn(drive, counts->done, counts->total);
}

std::string nextConnect(std::optional<std::string_view> drive) {
    return drive ? key::nextConnect(*drive) : key::nextConnectAny();
}

std::string nextTickConnect(std::optional<std::string_view> drive) {
    return drive ? key::nextTickConnect(*drive) : key::nextTickConnectAny();
}

std::string nextTimed(const Schedule& schedule, std::optional<Date> next, const Calendar& calendar,
                      std::string_view locale) {
    // The date in next matters only to weekly and monthly runs. A weekly run at hour 22 reads as
    // the label of next and the label of 22; without next, the weekday's name takes the first
    // place.
    switch (schedule.repeats) {
        case Schedule::Repeat::hourly: return key::nextHourly();
        case Schedule::Repeat::daily: return nextNightly(schedule.hour, calendar, locale);
        case Schedule::Repeat::weekly:
        case Schedule::Repeat::monthly:
            return key::nextDated(dayText(schedule, next, calendar, locale),
                                  hourLabel(schedule.hour, calendar, locale));
    }
    // Reached only by a value outside the four enumerators, which an enum can hold; it reads as
    // hourly.
    return key::nextHourly();
}

std::string nextTimed(const Schedule& schedule, std::optional<Date> next) {
    return nextTimed(schedule, next, Calendar::current(), dateLocale());
}

std::string nextTick(const Schedule& schedule, const Calendar& calendar, std::string_view locale) {
    switch (schedule.repeats) {
        case Schedule::Repeat::hourly: return key::nextTickHourly();
        case Schedule::Repeat::daily: return nextTickNightly(schedule.hour, calendar, locale);
        case Schedule::Repeat::weekly:
            return key::nextTickWeekly(weekdayName(schedule.weekday, locale),
                                       hourLabel(schedule.hour, calendar, locale));
        case Schedule::Repeat::monthly:
            // The day goes in as a number here, while nextTimed passes it as text.
            return key::nextTickMonthly(schedule.day, hourLabel(schedule.hour, calendar, locale));
    }
    return key::nextTickHourly();
}

std::string nextTick(const Schedule& schedule) { return nextTick(schedule, Calendar::current(), dateLocale()); }

std::string nextNightly(int64_t hour, const Calendar& calendar, std::string_view locale) {
    return key::nextNightly(hourLabel(hour, calendar, locale));
}

std::string nextNightly(int64_t hour) { return nextNightly(hour, Calendar::current(), dateLocale()); }

std::string nextTickNightly(int64_t hour, const Calendar& calendar, std::string_view locale) {
    return key::nextTickNightly(hourLabel(hour, calendar, locale));
}

std::string nextTickNightly(int64_t hour) { return nextTickNightly(hour, Calendar::current(), dateLocale()); }

std::string nextTicksWait(bool accessMissing, bool driveMissing) {
    // Once access is there, the drive text is given whatever driveMissing says, so this is meant
    // to be asked only while one of the two is missing.
    if (!accessMissing) return key::nextTicksWaitDrive();
    return driveMissing ? key::nextTicksWait() : key::nextTicksWaitAccess();
}

std::string nextWaits(RunPolicy::Wait wait) {
    return wait == RunPolicy::Wait::lowPower ? key::nextWaitsLowPower() : key::nextWaitsPower();
}

}  // namespace orrery::Words
