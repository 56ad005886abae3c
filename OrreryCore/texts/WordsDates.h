#pragma once
// The hours, weekdays and dates inside the engine's texts, written by ICU in a locale and a
// time zone that are always named: by default the user's locale for dates (LC_ALL,
// LC_TIME, LANG) and the calendar's zone.
#include "LarkspurKit/Date.h"
#include "OrreryCore/model/Calendar.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orrery::Words {

// The locale dates are written in: the first of LC_ALL, LC_TIME and LANG that names one
// ("de_DE.UTF-8" gives "de_DE"); "en_US" when none does (also for "C" and "POSIX").
std::string dateLocale();

// The short time of `hour`:00 on the calendar day that holds the reference date
// (2001-01-01 00:00 UTC), "2:00 AM" in US English; for an hour outside 0...23 the hour
// and ":00" ("25:00").
std::string hourLabel(int64_t hour, const Calendar& calendar, std::string_view locale);
std::string hourLabel(int64_t hour);

// The stand-alone wide name of weekday `n`, bounded to 1...7 (1 is Sunday).
std::string weekdayName(int64_t n, std::string_view locale);
std::string weekdayName(int64_t n);

// The weekday, abbreviated month and day of the date: "Monday, Jun 8".
std::string dayLabel(Date date, const Calendar& calendar, std::string_view locale);
std::string dayLabel(Date date);

// The abbreviated month and day of the date, "Jun 8", with the year ("Jun 8, 2024") when
// it is not the year of `now`; both in the calendar.
std::string shortDate(Date date, Date now, const Calendar& calendar, std::string_view locale);
std::string shortDate(Date date, Date now, const Calendar& calendar);

// The abbreviated date and the short time of the moment in the calendar's zone, in the
// locale's own order: "Dec 15, 2026, 2:00 AM" in US English.
std::string dateTimeLabel(Date date, const Calendar& calendar, std::string_view locale);

// The abbreviated date alone in the calendar's zone: "Dec 15, 2026" in US English.
std::string abbreviatedDate(Date date, const Calendar& calendar, std::string_view locale);

// The short time alone in the calendar's zone: "2:00 AM" in US English.
std::string shortTime(Date date, const Calendar& calendar, std::string_view locale);

}  // namespace orrery::Words
