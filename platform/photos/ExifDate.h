#pragma once
// The moment an EXIF date names: "YYYY:MM:DD HH:MM:SS" with, when present, its fraction
// of a second (digits) and its offset from UTC ("+HH:MM" or "-HH:MM"). Without a usable
// offset the time is read in the machine's time zone. A date that is not one, zero, or
// before 1970 names no usable moment.
#include <optional>
#include <string_view>

namespace platform::photos::ExifDate {

// Unix seconds, with fraction; none when the texts name no usable moment.
std::optional<double> moment(std::string_view dateTime, std::string_view subSeconds, std::string_view offset);

}  // namespace platform::photos::ExifDate
