/*
 * Pins down how cells, rows and whole documents become comma-separated text and how such text is
 * read back. Tables of input and expected output carry much of it, so a new edge case is usually
 * one more entry. A cell is guarded first, then quoted, then joined into rows, and the document
 * form puts a byte order mark in front. The last test closes the circle by parsing what the writer
 * produced.
 */
#include "LarkspurKit/Csv.h"

#include <gtest/gtest.h>

using namespace larkspur;

namespace {

TEST(Csv, QuotesOnlyCellsThatNeedIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"a\"b", "\"a\"\"b\""},  // three characters in, six out
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [cell, written] : cases) EXPECT_EQ(Csv::field(cell), written) << cell;
    // The six are the opening quote, a, the doubled quote, b and the closing quote.
    EXPECT_EQ(Csv::field("a\"b").size(), 6u);
}

TEST(Csv, RowsEndInCrLfAndDataStartsWithTheByteOrderMark) {
    EXPECT_EQ(Csv::text({}), "");
    // An empty row still writes its line end, so three rows give three CRLFs, while no rows at all
    // give an empty text.
    EXPECT_EQ(Csv::text({{"a", "", "c"}, {"d"}, {}}), "a,,c\r\nd\r\n\r\n");
    // The literal is split because F is a hex digit: written together, \xBF would swallow the F of
    // File.
    EXPECT_EQ(Csv::data({{"File", "Size"}}), "\xEF\xBB\xBF" "File,Size\r\n");
    EXPECT_EQ(Csv::data({}), "\xEF\xBB\xBF");
}

TEST(Csv, GuardStopsFormulasAndComesBeforeQuoting) {
    // Only the first character decides, so a=b stays as it is, and a cell that already starts with
    // an apostrophe gets no second one.
    const std::pair<std::string, std::string> cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"}, {"+1", "'+1"},   {"-2", "'-2"},       {"@me", "'@me"},
        {"\tx", "'\tx"},           {"\rx", "'\rx"}, {"", ""},            {"a=b", "a=b"},
        {"'quoted", "'quoted"},
    };
    for (const auto& [cell, guarded] : cases) EXPECT_EQ(Csv::guarded(cell), guarded) << cell;
    // Guarding turns =1,2 into '=1,2 and the comma then brings the quotes. In the other order the
    // cell would begin with a quote mark and hide the equals sign from the guard.
    EXPECT_EQ(Csv::field(Csv::guarded("=1,2")), "\"'=1,2\"");
}

TEST(Csv, NumberCells) {
    EXPECT_EQ(Csv::integer(0), "0");
    EXPECT_EQ(Csv::integer(-5), "-5");
    EXPECT_EQ(Csv::integer(9223372036854775807), "9223372036854775807");
    EXPECT_EQ(Csv::integer(std::nullopt), "");

    // Whole numbers keep a ".0", values below 0.0001 in size switch to an exponent, and 0.1 + 0.2
    // needs 17 digits to read back as the same double.
    const std::pair<double, std::string> cases[] = {
        {48.8584, "48.8584"}, {-0.1276, "-0.1276"}, {12.0, "12.0"},     {-33.86, "-33.86"},
        {0.00005, "5e-05"},   {-0.00005, "-5e-05"}, {0.0001, "0.0001"}, {0.0, "0.0"},
        {1.5e-7, "1.5e-07"},  {0.1 + 0.2, "0.30000000000000004"},       {180.0, "180.0"},
    };
    for (const auto& [value, cell] : cases) EXPECT_EQ(Csv::coordinate(value), cell) << cell;
    EXPECT_EQ(Csv::coordinate(std::nullopt), "");
}

TEST(Csv, DateCellsInTheCalendarsTimeZone) {
    // 2024-06-01 12:03:22 UTC
    Date date = Date::fromUnix(1717243402);
    EXPECT_EQ(Csv::DateCells("UTC")(date), "2024-06-01 12:03:22");
    EXPECT_EQ(Csv::DateCells("Europe/Paris")(date), "2024-06-01 14:03:22");
    EXPECT_EQ(Csv::DateCells("America/New_York")(date), "2024-06-01 08:03:22");
    // An unknown zone name falls back to UTC instead of failing.
    EXPECT_EQ(Csv::DateCells("No/Such_Zone")(date), "2024-06-01 12:03:22");
    // A Date counts from the start of 2001, unlike fromUnix, which counts from 1970.
    EXPECT_EQ(Csv::DateCells("UTC")(Date{0}), "2001-01-01 00:00:00");
    EXPECT_EQ(Csv::DateCells("UTC")(std::nullopt), "");
}

TEST(Csv, DateCellsAgreeWithTheGregorianCalendarAtItsEdges) {
    // Zone changes, fractions of a second, and the limits of plain four-digit Gregorian
    // years: before 1583 the calendar is Julian, after 9999 the year has five digits.
    struct Case {
        std::string zone;
        double unixSeconds;
        std::string cell;
    };
    // Fractions round down, also below zero: -0.5 belongs to the last second of 1969. Kiritimati
    // is 14 hours ahead, so its year 10000 starts 50400 seconds before the UTC one.
    const Case cases[] = {
        {"America/New_York", 1710053999, "2024-03-10 01:59:59"},  // the hour skipped in spring
        {"America/New_York", 1710054000, "2024-03-10 03:00:00"},
        {"America/New_York", 1730613599, "2024-11-03 01:59:59"},  // the hour repeated in autumn
        {"America/New_York", 1730613600, "2024-11-03 01:00:00"},
        {"Asia/Kathmandu", 1717243402, "2024-06-01 17:48:22"},
        {"Australia/Lord_Howe", 1712415599, "2024-04-07 01:59:59"},  // a half-hour change
        {"Australia/Lord_Howe", 1712415600, "2024-04-07 01:30:00"},
        {"UTC", 1717243402.999, "2024-06-01 12:03:22"},
        {"UTC", -0.5, "1969-12-31 23:59:59"},
        {"UTC", -0.0005, "1969-12-31 23:59:59"},
        {"Europe/Paris", -2208988800, "1900-01-01 00:09:21"},  // local mean time
        {"UTC", -14826672000, "1500-02-20 00:00:00"},          // Julian: 1500-03-01 Gregorian
        {"UTC", -12212553601, "1582-12-31 23:59:59"},
        {"UTC", -12212553600, "1583-01-01 00:00:00"},
        {"UTC", 253402300799, "9999-12-31 23:59:59"},
        {"UTC", 253402300800, "10000-01-01 00:00:00"},
        {"Pacific/Kiritimati", 253402250399, "9999-12-31 23:59:59"},
        {"Pacific/Kiritimati", 253402250400, "10000-01-01 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Csv::DateCells(c.zone)(Date::fromUnix(c.unixSeconds)), c.cell) << c.zone << " " << c.unixSeconds;
}

TEST(Csv, Parse) {
    using Rows = std::vector<Csv::Row>;
    // CRLF, LF and a lone CR each end a row, and a line end at the very end opens no further row.
    // A blank line in between is a row with one empty cell.
    const std::pair<std::string, Rows> cases[] = {
        {"", {}},
        {"a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a\rb\r", {{"a"}, {"b"}}},
        {"a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"\"x,\"\"y\"\"\nz\",w\n", {{"x,\"y\"\nz", "w"}}},
        {"a,\n", {{"a", ""}}},
        {",", {{"", ""}}},
        {"\"\"", {}},  // an empty quoted cell alone at the end adds nothing
        {"\"\",x", {{"", "x"}}},
    };
    for (const auto& [text, rows] : cases) EXPECT_EQ(Csv::parse(text), rows) << text;
}

TEST(Csv, ParseReadsBackWhatTextWrote) {
    // No row here is empty, since a blank line would come back as one empty cell. The apostrophe
    // in '=x survives, because parsing does not undo the guard.
    std::vector<Csv::Row> rows = {{"a,b", "say \"hi\"", ""}, {"line\r\nbreak", "'=x"}, {"last"}};
    EXPECT_EQ(Csv::parse(Csv::text(rows)), rows);
}

}  // namespace
