#include "LarkspurKit/Csv.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace larkspur::Csv {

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

std::string data(const std::vector<Row>& rows) { return std::string(byteOrderMark) + text(rows); }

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
    if (!cell.empty() || !row.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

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
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, format);
    if (error != std::errc()) throw std::logic_error("a double does not fit in 64 characters");
    std::string out(buffer, end);
    if (plain && out.find('.') == std::string::npos) out += ".0";
    return out;
}

struct DateCells::Formatter {
    std::mutex lock;  // an ICU formatter keeps its calendar's state while it formats
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateCells::DateCells(std::string_view timeZone) : formatter_(std::make_unique<Formatter>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale posix("en_US_POSIX");
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(timeZone.data(),
                                                                                    static_cast<int32_t>(timeZone.size())))));
    if (*zone == icu::TimeZone::getUnknown()) zone.reset(icu::TimeZone::getGMT()->clone());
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
    icu::UnicodeString text;
    {
        std::scoped_lock hold(formatter_->lock);
        formatter_->format->format(date->unixSeconds() * 1000.0, text);
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace larkspur::Csv
