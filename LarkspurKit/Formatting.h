#pragma once
// Where numbers become text the user reads: byte counts, whole percentages and the
// phrase for a change of size. The numbers follow one shared locale, Formatting::locale(),
// US English unless a caller sets another; the words around them come from the kit's
// text table in the user's own language.
#include <cstdint>
#include <optional>
#include <string>

namespace larkspur::Formatting {

// The identifier of the shared locale ("en_US" until set).
std::string locale();
// Makes `identifier` ("de_DE", ...) the shared locale from the next call on. Meant to be
// set once at start-up; it is safe from any thread all the same.
void setLocale(std::string identifier);

// A byte count in the file-size style: decimal units of 1,000; "byte" and "bytes" below
// one kilobyte; at most one fraction digit for KB and MB and two from GB on, rounded half
// away from zero, without trailing zeros; a unit too small for the rounded value gives
// way to the next one (999,950 bytes are "1 MB"); PB is the largest unit. Digits, signs,
// separators and unit names follow locale(), except that " kB" reads " KB". 0 is the
// table's "unit.zeroKB" ("0 KB").
std::string bytes(int64_t count);

// A whole percentage (42 means 42 per cent) with the percent sign of locale(): "42%".
std::string percent(int64_t value);

// How much `to` differs from `from`, as a whole percentage of `from` rounded half away
// from zero: "About the same size" when that is 0, else "N% smaller" or "N% larger".
// Nothing when `from` is below 1.
std::optional<std::string> sizeChange(int64_t from, int64_t to);

}  // namespace larkspur::Formatting
