#include "OrreryCore/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace orrery {

namespace {

// Making an ICU calendar is costly next to asking it for a date, and layouts ask once
// per asset: keep one per thread for the zone last asked.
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
        cache.zone = zone;
        cache.calendar = std::move(calendar);
    }
    return *cache.calendar;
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

}  // namespace orrery
