/*
 * Converts between Date and a fixed 20-character UTC text by way of std::chrono's calendar.
 * format() floors the seconds, checks their range, moves them to the Unix epoch and splits them
 * into day and time of day. parse() goes the other way, from shape to digits to ranges to
 * calendar, each step relying on the one before. Outside its range format() throws, while parse()
 * answers nothing.
 */
#include "LarkspurKit/Iso8601.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace larkspur::Iso8601 {
namespace {

namespace chrono = std::chrono;

// Whole seconds since the reference date of 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr double earliest = -63113904000.0;
constexpr double latest = 252423993599.0;

// The value of `length` decimal digits at `at`, or -1 when any of them is not a digit.
int digits(std::string_view text, size_t at, size_t length) {
    // The caller must know that the range lies inside `text`; parse() tests the size first. A sign
    // or a space is no digit, so "+1" gives -1.
    int value = 0;
    for (size_t i = at; i < at + length; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string format(Date date) {
    // Floor before adding the epoch offset: the sum could round a fraction up to the next second.
    const double whole = std::floor(date.sinceReference);
    if (!std::isfinite(whole) || whole < earliest || whole > latest)
        throw std::out_of_range("date outside the years 0001 to 9999");
    // A date of -0.5 floors to -1 and becomes Unix second 978307199, 2000-12-31T23:59:59Z. The
    // cast is defined only because the range was checked before it.
    const chrono::sys_seconds instant{chrono::seconds(static_cast<int64_t>(whole) + int64_t{978307200})};
    // Truncation would pick the following day for an instant before 1970 and leave a negative time
    // of day.
    const chrono::sys_days day = chrono::floor<chrono::days>(instant);
    const chrono::year_month_day ymd{day};
    const chrono::hh_mm_ss time{instant - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

std::optional<Date> parse(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ssZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    // Stops the -1 of digits() before the casts to unsigned. Months 00 and 13 and day 00 pass here
    // and fall to ok().
    if (year < 1 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return std::nullopt;
    const chrono::year_month_day ymd{chrono::year(year), chrono::month(static_cast<unsigned>(month)),
                                     chrono::day(static_cast<unsigned>(day))};
    // Unchecked, 2026-02-30 would become 2 March in sys_days.
    if (!ymd.ok()) return std::nullopt;
    const chrono::sys_seconds instant = chrono::sys_days(ymd) + chrono::hours(hour) + chrono::minutes(minute) +
                                        chrono::seconds(second);
    return Date::fromUnix(static_cast<double>(instant.time_since_epoch().count()));
}

}  // namespace larkspur::Iso8601
