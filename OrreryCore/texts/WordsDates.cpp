/*
 * Writes hours, weekday names and dates as UTF-8 text through ICU. The date functions choose a
 * skeleton or a style, withSkeleton() or styled() makes a formatter for the locale, and written()
 * sets the zone and formats. Overloads without a locale fill in dateLocale(). When ICU cannot make
 * a formatter the date texts are empty, while hourLabel() falls back to the plain hour.
 */
#include "OrreryCore/texts/WordsDates.h"

#include "OrreryCore/texts/IcuText.h"
#include "OrreryCore/texts/Words.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace orrery::Words {

namespace {

icu::Locale localeOf(std::string_view locale) { return icu::Locale(std::string(locale).c_str()); }

// ICU counts in milliseconds since 1970, so 1.5 seconds become 1500.0.
double icuTime(Date date) { return date.unixSeconds() * 1000.0; }

// Writes the date with `format` in the calendar's zone. ICU's formatters are not
// thread-safe, so each call makes its own.
std::string written(icu::DateFormat& format, Date date, const Calendar& calendar) {
    // The formatter takes ownership of the zone, so it must not be deleted here. Without this step
    // the text would be in the process's default zone.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone)));
    icu::UnicodeString out;
    format.format(icuTime(date), out);
    return utf8(out);
}

// The date in the locale's best pattern for the fields of `skeleton`.
std::string withSkeleton(const char* skeleton, Date date, const Calendar& calendar, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = localeOf(locale);
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    // Checked before the generator is used, since a failed createInstance() may leave the pointer
    // null.
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    // ICU calls do nothing once `status` holds a failure, so the one check after this covers
    // getBestPattern() as well.
    icu::SimpleDateFormat format(pattern, where, status);
    if (U_FAILURE(status)) return {};
    return written(format, date, calendar);
}

// The date in the locale's own styles for its date and its time (kNone leaves one out).
std::string styled(icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle, Date date,
                   const Calendar& calendar, std::string_view locale) {
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, localeOf(locale)));
    // This factory reports no status; a null pointer is its sign of failure.
    if (!format) return {};
    return written(*format, date, calendar);
}

}  // namespace

std::string dateLocale() { return userLocale("LC_TIME"); }

std::string hourLabel(int64_t hour, const Calendar& calendar, std::string_view locale) {
    // The range is tested first, so hour 25 does not reach atHour() and comes out as "25:00". A
    // day without the asked hour takes the same way out.
    const auto at = hour >= 0 && hour <= 23 ? calendar.atHour(Date{0}, hour) : std::nullopt;
    if (!at) return std::to_string(hour) + ":00";
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, localeOf(locale)));
    if (!format) return std::to_string(hour) + ":00";
    return written(*format, *at, calendar);
}

std::string hourLabel(int64_t hour) { return hourLabel(hour, Calendar::current(), dateLocale()); }

std::string weekdayName(int64_t n, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(localeOf(locale), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    // ICU's list starts with an empty entry, so that Sunday is at 1.
    const int32_t index = static_cast<int32_t>(std::clamp<int64_t>(n, 1, 7));
    // Index 7 needs a list of at least 8 entries, so the count is tested before the array is read.
    // An `n` of 0 was raised to 1 and 9 lowered to 7.
    if (U_FAILURE(status) || index >= count) return {};
    return utf8(names[index]);
}

std::string weekdayName(int64_t n) { return weekdayName(n, dateLocale()); }

std::string dayLabel(Date date, const Calendar& calendar, std::string_view locale) {
    // The skeleton only names the fields; their order and punctuation come from the locale.
    return withSkeleton("EEEEMMMd", date, calendar, locale);
}

std::string dayLabel(Date date) { return dayLabel(date, Calendar::current(), dateLocale()); }

std::string shortDate(Date date, Date now, const Calendar& calendar, std::string_view locale) {
    // Both years are taken in the calendar, not in UTC: half past midnight on January 1 in a zone
    // ahead of UTC already counts as the new year.
    const bool thisYear = calendar.components(date).year == calendar.components(now).year;
    return withSkeleton(thisYear ? "MMMd" : "yMMMd", date, calendar, locale);
}

std::string shortDate(Date date, Date now, const Calendar& calendar) {
    return shortDate(date, now, calendar, dateLocale());
}

std::string dateTimeLabel(Date date, const Calendar& calendar, std::string_view locale) {
    return styled(icu::DateFormat::kMedium, icu::DateFormat::kShort, date, calendar, locale);
}

std::string abbreviatedDate(Date date, const Calendar& calendar, std::string_view locale) {
    return styled(icu::DateFormat::kMedium, icu::DateFormat::kNone, date, calendar, locale);
}

std::string shortTime(Date date, const Calendar& calendar, std::string_view locale) {
    return styled(icu::DateFormat::kNone, icu::DateFormat::kShort, date, calendar, locale);
}

}  // namespace orrery::Words
