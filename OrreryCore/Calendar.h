#pragma once
// The Gregorian calendar in a named time zone: the calendar in which the engine takes the
// year, month and day of a date (month folders, the Removed folder's dated name, the
// year a landed photo counts under).
#include "LarkspurKit/Date.h"

#include <cstdint>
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

    // The Gregorian calendar in the machine's own time zone.
    static Calendar current();

    // The wall-clock date of the moment in this calendar's time zone.
    Components components(Date date) const;

    friend bool operator==(const Calendar&, const Calendar&) = default;
};

}  // namespace orrery
