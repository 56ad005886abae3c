/*
 * Turns EXIF date texts into Unix seconds. The date is cut at fixed columns and each field is
 * checked; a valid offset then leads to plain calendar arithmetic, and anything else to mktime and
 * the machine's zone. The range check sees whole seconds, and the fraction is added after it.
 */
#include "platform/photos/ExifDate.h"

#include <charconv>
#include <cstdint>
#include <ctime>

namespace platform::photos::ExifDate {

namespace {

// Texts in EXIF often end in NUL bytes or spaces.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// Signs and spaces fail too, so "+1" is not a number here.
std::optional<int> digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count towards the year before, which puts the leap day at the end of
    // the year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: 0 for 1 March itself, (153 * 10 + 2) / 5 = 306 for 1 January.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4 and yoe 369, so doe is 135080 and 584388 + 135080 - 719468
    // gives 0.
    return era * 146097 + doe - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// The offset in seconds east of UTC.
std::optional<int> offsetSeconds(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
    const auto hours = digits(text, 1, 2);
    const auto minutes = digits(text, 4, 2);
    if (!hours || !minutes || *hours > 14 || *minutes > 59) return std::nullopt;
    // "-05:30" makes 5 * 3600 + 30 * 60 = 19800 here and is returned as -19800.
    const int seconds = *hours * 3600 + *minutes * 60;
    return text[0] == '-' ? -seconds : seconds;
}

double fraction(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    double scale = 0.1;
    // Up to nine digits count: "25" gives about 0.25. Any other character among them makes the
    // whole fraction 0.
    for (const char c : text.substr(0, 9)) {
        if (c < '0' || c > '9') return 0;
        value += (c - '0') * scale;
        scale /= 10;
    }
    return value;
}

}  // namespace

std::optional<double> moment(std::string_view dateTime, std::string_view subSeconds, std::string_view offset) {
    const std::string_view text = trimmed(dateTime);
    if (text.size() != 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The month is checked before daysIn, which indexes its table with it. Second 60 admits a leap
    // second.
    if (*year < 1970 || *month < 1 || *month > 12 || *day < 1 || *day > daysIn(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 60)
        return std::nullopt;

    int64_t seconds = 0;
    if (const auto east = offsetSeconds(offset)) {
        // Taking off the offset gives UTC: 12:00:00 at "+02:00" is 10:00:00.
        seconds = daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second - *east;
    } else {
        std::tm local{};
        local.tm_year = *year - 1900;
        local.tm_mon = *month - 1;
        local.tm_mday = *day;
        local.tm_hour = *hour;
        local.tm_min = *minute;
        local.tm_sec = *second;
        local.tm_isdst = -1;  // as the zone's rules say for that day
        const std::time_t found = std::mktime(&local);
        // mktime reports failure as -1; a real moment of -1 lies before the epoch and is refused
        // anyway.
        if (found == static_cast<std::time_t>(-1)) return std::nullopt;
        seconds = found;
    }
    // An offset can move an early 1970 date before the epoch: 01:00:00 on 1 January at "+02:00" is
    // -3600.
    if (!inRange(static_cast<double>(seconds))) return std::nullopt;
    return static_cast<double>(seconds) + fraction(subSeconds);
}

}  // namespace platform::photos::ExifDate
