#pragma once
// Comma-separated text for spreadsheets: the writer, the reader, and the cell forms
// (guarded text, integers, coordinates, dates) that a spreadsheet reads back as meant.
#include "LarkspurKit/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::Csv {

using Row = std::vector<std::string>;

// The UTF-8 byte-order mark that tells spreadsheets the text is UTF-8.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// One cell as written: unchanged, unless it holds a comma, a double quote, a line feed or
// a carriage return; then between double quotes with every inner double quote doubled.
std::string field(std::string_view cell);

// Cells joined with ",", rows with CR LF, and one more CR LF after the last row; no rows
// give the empty text.
std::string text(const std::vector<Row>& rows);

// Appends one row as text() writes it, its CR LF included.
void appendRow(std::string& out, const Row& row);

// The byte-order mark followed by text(rows): the bytes of a .csv file.
std::string data(const std::vector<Row>& rows);

// Rows of cells. Quoted cells may hold commas, doubled quotes and line breaks; a line
// break is LF, CR or CR LF; a final line break adds no empty row.
std::vector<Row> parse(std::string_view text);

// A cell of outside text that a spreadsheet must not take for a formula: one that begins
// with "=", "+", "-", "@", a tab or a carriage return gets an apostrophe before it.
std::string guarded(std::string_view cell);

// An integer in decimal digits, "-" only when negative; empty when absent.
std::string integer(std::optional<int64_t> value);

// A coordinate in the shortest form that reads back as the same double, always with a
// decimal point (48.8584, -0.1276, 12.0), in exponent form below 0.0001 in magnitude
// (5e-05); empty when absent.
std::string coordinate(std::optional<double> value);

// Formats dates as "yyyy-MM-dd HH:mm:ss" in the Gregorian calendar, with digits that do
// not depend on the user's locale, in one time zone.
class DateCells {
public:
    // `timeZone` is an Olson identifier such as "Europe/Paris" or "UTC"; an unknown one
    // counts as UTC.
    explicit DateCells(std::string_view timeZone);
    ~DateCells();
    DateCells(DateCells&&) noexcept;
    DateCells& operator=(DateCells&&) noexcept;

    // The date's cell; empty when absent.
    std::string operator()(std::optional<Date> date) const;

private:
    struct Formatter;
    std::unique_ptr<Formatter> formatter_;
};

}  // namespace larkspur::Csv
