/*
 * Writes rows of cells as CSV text, reads such text back, and turns numbers and dates into cells.
 * data calls text, text calls appendRow for each row, and appendRow quotes every cell through
 * field; parse undoes that quoting. guarded is not part of this path, so callers apply it
 * themselves to the cells that need it. DateCells writes most dates with its own calendar
 * arithmetic and leaves the rest to an ICU formatter, with a lock around the ICU objects.
 */
#include "LarkspurKit/Csv.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cstdint>
#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace larkspur::Csv {

// A cell without a comma, quote or line break passes unchanged. Otherwise it is wrapped in quotes
// and each inner quote is doubled: a"b becomes "a""b".
std::string field(std::string_view cell) {
    if (cell.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(cell);
    std::string out;
    out.reserve(cell.size() + 2);
    out += '"';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void appendRow(std::string& out, const Row& row) {
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) out += ',';
        out += field(row[i]);
    }
    out += "\r\n";
}

std::string text(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& row : rows) appendRow(out, row);
    return out;
}

// parse has no special case for the mark, so text made here must lose it before it is read back,
// or it ends up in the first cell.
std::string data(const std::vector<Row>& rows) { return std::string(byteOrderMark) + text(rows); }

// Accepts CRLF, a lone LF and a lone CR as the end of a row. Inside quotes, commas and line breaks
// are plain content, and a quote that is never closed runs to the end of the text without an
// error. A blank line gives a row with one empty cell.
std::vector<Row> parse(std::string_view text) {
    std::vector<Row> rows;
    Row row;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        switch (c) {
            case '"': quoted = true; break;
            case ',': row.push_back(std::move(cell)); cell.clear(); break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                [[fallthrough]];
            case '\n':
                row.push_back(std::move(cell));
                cell.clear();
                rows.push_back(std::move(row));
                row.clear();
                break;
            default: cell += c;
        }
    }
    // Keeps a last row that has no line break: "a," yields the cells "a" and "". After a final
    // line break both are empty, so no extra row appears.
    if (!cell.empty() || !row.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Spreadsheets may take a cell with such a first character for a formula; the apostrophe makes it
// text, so =1+1 becomes '=1+1. A negative number would be changed too, so number cells go without
// it. Apply it before field, which adds the quotes.
std::string guarded(std::string_view cell) {
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos)
        return "'" + std::string(cell);
    return std::string(cell);
}

std::string integer(std::optional<int64_t> value) { return value ? std::to_string(*value) : std::string(); }

std::string coordinate(std::optional<double> value) {
    if (!value) return {};
    double v = *value;
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buffer[64];
    double magnitude = std::fabs(v);
    // The plain form reads as a number only in this range; beyond it the digits would be
    // made up or the zeros many, so the exponent form serves there.
    bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, format);
    if (error != std::errc()) throw std::logic_error("a double does not fit in 64 characters");
    std::string out(buffer, end);
    // Whole numbers keep a decimal point, so 5 is written "5.0"; the exponent form stays as it is,
    // as in "1e+16".
    if (plain && out.find('.') == std::string::npos) out += ".0";
    return out;
}

// Kept behind a pointer because a mutex cannot be moved, while DateCells can. A moved-from
// DateCells has no formatter left and must not be called.
struct DateCells::Formatter {
    std::mutex lock;  // an ICU formatter keeps its calendar's state while it formats
    std::unique_ptr<icu::SimpleDateFormat> format;
    std::unique_ptr<icu::TimeZone> zone;  // the formatter's zone, for the offsets of plain dates
};

namespace {

constexpr double millisPerDay = 86'400'000.0;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969,
    // era 4, day 306 of year 369 of the era, and 4 × 146097 + 135080 − 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Civil {
    int64_t year, month, day;
};

// The inverse of daysFromCivil: day 0 gives era 4, day 135080 of the era, year 369 and day 306,
// which is 1 January 1970 again.
Civil civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int64_t month = shifted + (shifted < 10 ? 3 : -9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, dayOfYear - (153 * shifted + 2) / 5 + 1};
}

// Fills from the right and pads with zeros, so 5 in width 2 is "05". The value must not be
// negative, and width is at most 8, the size of the buffer.
void appendDigits(std::string& out, int64_t value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<size_t>(width));
}

// The cell of a local time whose day lies in the years 1583 to 9999, where the formatter's
// calendar is plain Gregorian and its year has four digits; none outside them. It splits
// the local milliseconds into day and time of day the way the formatter's calendar does.
std::optional<std::string> plainCell(double localMillis) {
    static const int64_t firstDay = daysFromCivil(1583, 1, 1);
    static const int64_t lastDay = daysFromCivil(9999, 12, 31);
    // NaN would pass both range comparisons below and make the conversion to an integer undefined.
    if (!std::isfinite(localMillis)) return std::nullopt;
    // floor rather than truncation keeps the time of day positive before 1970: −1000 ms is day −1
    // plus 86,399,000 ms, so 1969-12-31 23:59:59.
    const double days = std::floor(localMillis / millisPerDay);
    if (days < static_cast<double>(firstDay) || days > static_cast<double>(lastDay)) return std::nullopt;
    const auto millisInDay = static_cast<int32_t>(localMillis - days * millisPerDay);
    const Civil civil = civilFromDays(static_cast<int64_t>(days));
    const int32_t seconds = millisInDay / 1000;
    std::string out;
    out.reserve(19);
    appendDigits(out, civil.year, 4);
    out += '-';
    appendDigits(out, civil.month, 2);
    out += '-';
    appendDigits(out, civil.day, 2);
    out += ' ';
    appendDigits(out, seconds / 3600, 2);
    out += ':';
    appendDigits(out, seconds / 60 % 60, 2);
    out += ':';
    appendDigits(out, seconds % 60, 2);
    return out;
}

}  // namespace

// An unrecognised zone name falls back to GMT instead of failing. The zone is cloned before the
// calendar takes ownership of the first one.
DateCells::DateCells(std::string_view timeZone) : formatter_(std::make_unique<Formatter>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale posix("en_US_POSIX");
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(timeZone.data(),
                                                                                    static_cast<int32_t>(timeZone.size())))));
    if (*zone == icu::TimeZone::getUnknown()) zone.reset(icu::TimeZone::getGMT()->clone());
    formatter_->zone.reset(zone->clone());
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), posix, status);
    formatter_->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("yyyy-MM-dd HH:mm:ss"), posix, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("date formatter: ") + u_errorName(status));
    formatter_->format->adoptCalendar(calendar.release());
}

DateCells::~DateCells() = default;
DateCells::DateCells(DateCells&&) noexcept = default;
DateCells& DateCells::operator=(DateCells&&) noexcept = default;

std::string DateCells::operator()(std::optional<Date> date) const {
    if (!date) return {};
    const double millis = date->unixSeconds() * 1000.0;
    icu::UnicodeString text;
    {
        std::scoped_lock hold(formatter_->lock);
        // A manifest formats a date for every file; the formatter's full path costs more
        // than the rest of the row, and only the zone's offset needs ICU.
        int32_t rawOffset = 0;
        int32_t dstOffset = 0;
        UErrorCode status = U_ZERO_ERROR;
        formatter_->zone->getOffset(millis, false, rawOffset, dstOffset, status);
        // The offsets turn UTC into local time: one hour raw plus one hour of daylight saving
        // makes 0 ms read 02:00:00. If the offset fails or the year is outside plainCell's range,
        // the ICU formatter writes the cell.
        if (U_SUCCESS(status))
            if (std::optional<std::string> cell = plainCell(millis + rawOffset + dstOffset)) return *cell;
        formatter_->format->format(millis, text);
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace larkspur::Csv
