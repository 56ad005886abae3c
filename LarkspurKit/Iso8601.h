#pragma once
// Dates as ISO 8601 text in UTC with whole seconds and a trailing "Z"
// ("2026-12-15T01:02:03Z"): the form the kit's state files and the diagnostics text use.
#include "LarkspurKit/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace larkspur::Iso8601 {

// The date's text; a fraction of a second is dropped toward the past (-0.5 s before the
// reference date is one second before it). Fails with std::out_of_range for a date that
// is not finite or lies outside the years 0001 to 9999.
std::string format(Date date);

// The date that `text` names, in exactly the form format() writes; absent for anything
// else (another form, a time zone other than "Z", a fraction, a day the month lacks).
std::optional<Date> parse(std::string_view text);

}  // namespace larkspur::Iso8601
