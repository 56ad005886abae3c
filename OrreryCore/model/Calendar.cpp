#include "OrreryCore/model/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>

namespace orrery {

namespace {

// The moments the arithmetic accepts and gives: about 317,000 years either side of 1970.
// ICU's lenient calendar would quietly clamp a moment beyond its own range, so nothing
// near that range is handed to it.
constexpr double limitSeconds = 1e13;
// How far ahead nextMatch looks: four years hold every weekday on every day of the month.
constexpr int64_t searchDays = 4 * 366;

// Making an ICU calendar is costly next to asking it for a date, and layouts ask once
// per asset: keep one per thread (ICU calendars are not thread-safe) for the zone last
// asked.
struct CachedCalendar {
    std::string zone;
    std::unique_ptr<icu::GregorianCalendar> calendar;
};

icu::GregorianCalendar& calendarFor(const std::string& zone) {
    thread_local CachedCalendar cache;
    if (!cache.calendar || cache.zone != zone) {
        // An unknown identifier gives ICU's "Etc/Unknown", which behaves as UTC.
        icu::TimeZone* tz = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
        UErrorCode status = U_ZERO_ERROR;
        auto calendar = std::make_unique<icu::GregorianCalendar>(tz, status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
        }
        // A wall time in a daylight-saving gap means the first moment after the gap, and
        // a repeated one its first occurrence. ICU's defaults are otherwise (the later
        // moment in both cases), so say it; the gap rule applies to lenient calendars only.
        calendar->setLenient(true);
        calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        cache.zone = zone;
        cache.calendar = std::move(calendar);
    }
    return *cache.calendar;
}

bool representable(double unixSeconds) { return std::isfinite(unixSeconds) && std::fabs(unixSeconds) <= limitSeconds; }

// The calendar of `zone` set to the moment, or none when the moment is out of range.
icu::GregorianCalendar* calendarAt(const std::string& zone, Date date) {
    if (!representable(date.unixSeconds())) return nullptr;
    icu::GregorianCalendar& calendar = calendarFor(zone);
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(date.unixSeconds() * 1000.0, status);
    return U_SUCCESS(status) ? &calendar : nullptr;
}

std::optional<Date> dateOf(UDate millis, UErrorCode status) {
    if (U_FAILURE(status) || !representable(millis / 1000.0)) return std::nullopt;
    return Date::fromUnix(millis / 1000.0);
}

std::optional<int64_t> field(const std::string& zone, Date date, UCalendarDateFields which) {
    icu::GregorianCalendar* calendar = calendarAt(zone, date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t value = calendar->get(which, status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

bool within(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }
bool within(const std::optional<int64_t>& value, int64_t low, int64_t high) {
    return !value || within(*value, low, high);
}

// The moment's day at the given wall-clock time. The fields are checked by the caller,
// so they fit ICU's 32-bit fields and name a real time of day.
std::optional<Date> wallTime(const std::string& zone, Date day, int64_t hour, int64_t minute, int64_t second) {
    icu::GregorianCalendar* calendar = calendarAt(zone, day);
    if (!calendar) return std::nullopt;
    calendar->set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(hour));
    calendar->set(UCAL_MINUTE, static_cast<int32_t>(minute));
    calendar->set(UCAL_SECOND, static_cast<int32_t>(second));
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    UDate millis = calendar->getTime(status);
    return dateOf(millis, status);
}

}  // namespace

Calendar Calendar::current() {
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    tz->getID(id);
    std::string zone;
    id.toUTF8String(zone);
    return Calendar{.timeZone = zone.empty() ? "UTC" : zone};
}

Calendar::Components Calendar::components(Date date) const {
    icu::GregorianCalendar& calendar = calendarFor(timeZone);
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(date.unixSeconds() * 1000.0, status);
    int32_t year = calendar.get(UCAL_EXTENDED_YEAR, status);
    int32_t month = calendar.get(UCAL_MONTH, status) + 1;
    int32_t day = calendar.get(UCAL_DATE, status);
    if (U_FAILURE(status)) return Components{.year = 1970, .month = 1, .day = 1};
    return Components{.year = year, .month = month, .day = day};
}

std::optional<Date> Calendar::startOfHour(Date date) const {
    icu::GregorianCalendar* calendar = calendarAt(timeZone, date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    double intoHour = calendar->get(UCAL_MINUTE, status) * 60000.0 + calendar->get(UCAL_SECOND, status) * 1000.0 +
                      calendar->get(UCAL_MILLISECOND, status);
    // ICU's fields count whole milliseconds: the fraction below one goes with them.
    return dateOf(std::floor(date.unixSeconds() * 1000.0) - intoHour, status);
}

std::optional<Date> Calendar::addingDays(Date date, int64_t days) const {
    if (!within(days, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) return std::nullopt;
    if (!representable(date.unixSeconds() + static_cast<double>(days) * 86400.0)) return std::nullopt;
    icu::GregorianCalendar* calendar = calendarAt(timeZone, date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, static_cast<int32_t>(days), status);
    UDate millis = calendar->getTime(status);
    return dateOf(millis, status);
}

std::optional<Date> Calendar::atHour(Date day, int64_t hour) const {
    if (!within(hour, 0, 23)) return std::nullopt;
    return wallTime(timeZone, day, hour, 0, 0);
}

std::optional<int64_t> Calendar::weekday(Date date) const { return field(timeZone, date, UCAL_DAY_OF_WEEK); }

std::optional<int64_t> Calendar::dayOfMonth(Date date) const { return field(timeZone, date, UCAL_DATE); }

std::optional<Date> Calendar::nextMatch(Date after, const Match& match) const {
    if (!within(match.minute, 0, 59) || !within(match.second, 0, 59) || !within(match.hour, 0, 23) ||
        !within(match.weekday, 1, 7) || !within(match.day, 1, 31))
        return std::nullopt;
    // Days are stepped from noon, which no daylight-saving change moves to another day.
    std::optional<Date> noon = atHour(after, 12);
    if (!noon) return std::nullopt;
    for (int64_t offset = 0; offset <= searchDays; ++offset) {
        std::optional<Date> day = addingDays(*noon, offset);
        if (!day) return std::nullopt;
        if (match.weekday && weekday(*day) != match.weekday) continue;
        if (match.day && dayOfMonth(*day) != match.day) continue;
        for (int64_t hour = match.hour.value_or(0); hour <= match.hour.value_or(23); ++hour) {
            std::optional<Date> candidate = wallTime(timeZone, *day, hour, match.minute, match.second);
            if (candidate && *candidate > after) return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace orrery
