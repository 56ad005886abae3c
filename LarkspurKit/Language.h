#pragma once
// The language the user reads, as the environment names it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::Language {

// Reads one environment variable; none when it is unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The first language named by LANGUAGE (a list separated by ":"), LC_ALL, LC_MESSAGES and
// LANG, in that order, as a tag: "de_DE.UTF-8" gives "de-DE"; "C" and "POSIX" name none.
// "en" when none names one.
std::string preferred(const Environment& environment);

// preferred() over the process's environment, read at the call.
std::string current();

// The tag and the languages it falls back to, most particular first: "zh-Hant-TW" gives
// "zh-Hant-TW", "zh-Hant", "zh". Empty for a tag with a character other than ASCII
// letters, digits and "-" inside its parts, so that a tag can name a file in a folder and
// never a path out of it.
std::vector<std::string> fallbacks(std::string_view tag);

}  // namespace larkspur::Language
