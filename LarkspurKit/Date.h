#pragma once
// A point in time as seconds, with fraction, since 2001-01-01 00:00:00 UTC: the form
// every date takes in the engine and in its JSON.
#include <chrono>
#include <compare>
#include <cstdint>

namespace larkspur {

struct Date {
    double sinceReference = 0;

    // Seconds between the Unix epoch and the reference date.
    static constexpr double unixOffset = 978307200.0;

    static constexpr Date fromUnix(double unixSeconds) { return Date{unixSeconds - unixOffset}; }
    // The current moment by the system's wall clock.
    static Date now() {
        return fromUnix(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    }
    constexpr double unixSeconds() const { return sinceReference + unixOffset; }
    constexpr Date adding(double seconds) const { return Date{sinceReference + seconds}; }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace larkspur
