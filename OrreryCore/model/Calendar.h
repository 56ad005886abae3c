#pragma once
// The Gregorian calendar in a named time zone: the calendar in which the engine takes the
// year, month and day of a date (month folders, the Removed folder's dated name, the
// year a landed photo counts under) and in which the timed schedule falls due.
#include "LarkspurKit/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orrery {

using larkspur::Date;

struct Calendar {
    // An IANA time-zone identifier ("Europe/Paris", "UTC"). An identifier the time-zone
    // database does not know behaves as UTC, so a calendar always yields a day.
    std::string timeZone = "UTC";

    // The year, month (1...12) and day of the month (1...31) of a moment.
    struct Components {
        int64_t year = 0;
        int64_t month = 0;
        int64_t day = 0;

        friend bool operator==(const Components&, const Components&) = default;
    };

    // The wall-clock fields a moment must show to match: always a minute and a second;
    // an hour, a weekday (1 is Sunday) and a day of the month only when given.
    struct Match {
        int64_t minute = 0;
        int64_t second = 0;
        std::optional<int64_t> hour;
        std::optional<int64_t> weekday;
        std::optional<int64_t> day;

        friend bool operator==(const Match&, const Match&) = default;
    };

    // The Gregorian calendar in the machine's own time zone.
    static Calendar current();

    // The wall-clock date of the moment in this calendar's time zone.
    Components components(Date date) const;

    // Wall-clock arithmetic in this calendar's zone. A wall time that a daylight-saving
    // gap skips gives the first moment after the gap; one that occurs twice gives its
    // first occurrence. Each gives none for a moment, or a field, outside what the
    // calendar can represent.

    // The start of the hour holding the moment: the moment less its local minutes,
    // seconds and fraction, so a repeated hour keeps its own occurrence.
    std::optional<Date> startOfHour(Date date) const;
    // The moment moved by whole days, keeping its wall-clock time; months and years carry.
    std::optional<Date> addingDays(Date date, int64_t days) const;
    // The moment's day at hour:00:00; none for an hour outside 0...23.
    std::optional<Date> atHour(Date day, int64_t hour) const;
    // The weekday (1 is Sunday ... 7 is Saturday) of the moment.
    std::optional<int64_t> weekday(Date date) const;
    // The day of the month (1...31) of the moment.
    std::optional<int64_t> dayOfMonth(Date date) const;
    // The first moment strictly after `after` that matches, searched over the four years
    // that follow it; none when no moment there matches or a field is out of its range.
    std::optional<Date> nextMatch(Date after, const Match& match) const;

    friend bool operator==(const Calendar&, const Calendar&) = default;
};

}  // namespace orrery
