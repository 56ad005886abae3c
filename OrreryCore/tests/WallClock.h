#pragma once
// Moments written as a wall clock at a fixed UTC offset shows them, worked out without
// the calendar under test.
#include "LarkspurKit/Date.h"

#include <chrono>
#include <ostream>

namespace larkspur {

// The moment a clock `offsetMinutes` ahead of UTC shows the given date and time.
inline Date wallClock(int y, unsigned m, unsigned d, int hour, int minute, int offsetMinutes, double second = 0) {
    using namespace std::chrono;
    double days = static_cast<double>(std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}}.time_since_epoch().count());
    return Date::fromUnix(days * 86400 + hour * 3600.0 + minute * 60.0 + second - offsetMinutes * 60.0);
}

inline Date utc(int y, unsigned m, unsigned d, int hour, int minute) { return wallClock(y, m, d, hour, minute, 0); }

// Moments in failure messages as Unix seconds, which are easy to look up.
inline void PrintTo(const Date& date, std::ostream* out) { *out << "unix " << std::fixed << date.unixSeconds(); }

}  // namespace larkspur
