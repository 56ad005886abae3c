#pragma once
// The moment an EXIF date names: "YYYY:MM:DD HH:MM:SS" with, when present, its fraction
// of a second (digits) and its offset from UTC ("+HH:MM" or "-HH:MM"). Without a usable
// offset the time is read in the machine's time zone. A date that is not one, zero, or
// before 1970 names no usable moment.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::photos::ExifDate {

// The last moment an EXIF date can name: 9999-12-31 23:59:59 UTC.
inline constexpr int64_t latest = 253'402'300'799;

// Whether a moment in Unix seconds lies in the range EXIF dates are held to: after the
// epoch, up to `latest`. Dates other headers record (a movie's) are held to it too, so that
// no file is filed under a year no calendar shows.
inline bool inRange(double unixSeconds) { return unixSeconds > 0 && unixSeconds <= static_cast<double>(latest); }

// Unix seconds, with fraction; none when the texts name no usable moment.
std::optional<double> moment(std::string_view dateTime, std::string_view subSeconds, std::string_view offset);

}  // namespace platform::photos::ExifDate
