/*
 * Turns a locale's date and time patterns into an ordered list of segments, then edits one date
 * through them. Typed digits gather in a pending string that belongs to the selected segment;
 * settling turns them into a number. Settling and stepping both pass their candidate date through
 * one function, which limits it and reports a date only if it differs from the one shown.
 * Selecting a segment settles first, while showing a date, changing the layout or stepping throws
 * the pending digits away.
 */
#include "LarkspurUI/core/DateEntry.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace larkspur::ui {
namespace {

// A run of one pattern letter, or the literal text between runs.
struct Token {
    char letter = 0;  // 0 for literal text
    int length = 0;
    std::string text;
};

// Splits a pattern into runs: "d MMM" gives d with length 1, a literal space, and M with length 3.
// Neighbouring literal text, quoted or not, joins into one token.
std::vector<Token> tokens(std::string_view pattern) {
    std::vector<Token> result;
    const auto literal = [&](char c) {
        if (result.empty() || result.back().letter != 0) result.push_back({});
        result.back().text += c;
    };
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            // 'text' is literal; '' is a quote.
            size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '\'') {
                literal('\'');
                i = j + 1;
                continue;
            }
            for (; j < pattern.size(); ++j) {
                if (pattern[j] != '\'') {
                    literal(pattern[j]);
                } else if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                    literal('\'');
                    ++j;
                } else {
                    break;
                }
            }
            // Steps past the closing quote; if the quote is never closed, this lands beyond the
            // pattern's end and stops the loop.
            i = j + 1;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            result.push_back({.letter = c, .length = int(j - i)});
            i = j;
        } else {
            literal(c);
            ++i;
        }
    }
    return result;
}

struct Range {
    int lowest;
    int highest;
};

// The values a segment takes when typed; the day's highest is the longest month's.
Range typedRange(DatePart part) {
    switch (part) {
    case DatePart::day: return {1, 31};
    case DatePart::month: return {1, 12};
    case DatePart::year: return {1, 9999};
    case DatePart::hour: return {0, 23};
    case DatePart::minute: return {0, 59};
    }
    return {0, 0};
}

// Gives a reference, so that settle() and step() can write the chosen part of their candidate in
// place.
int& field(DateFields& date, DatePart part) {
    switch (part) {
    case DatePart::day: return date.day;
    case DatePart::month: return date.month;
    case DatePart::year: return date.year;
    case DatePart::hour: return date.hour;
    case DatePart::minute: return date.minute;
    }
    return date.day;
}

// The width is a minimum: at width 1, 5 gives "5" and 12 still gives "12"; at width 2, 5 gives
// "05".
std::string digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

}  // namespace

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range gets the longest length and must not reach the table's index below.
    if (month < 1 || month > 12) return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

DateLayout dateLayout(std::string_view datePattern, std::string_view timePattern, bool time) {
    DateLayout layout;
    std::string between;
    for (const Token& token : tokens(datePattern)) {
        if (token.letter == 0) {
            between += token.text;
            continue;
        }
        std::optional<DatePart> part;
        if (token.letter == 'd' && token.length <= 2) part = DatePart::day;
        if (token.letter == 'M') part = DatePart::month;
        if (token.letter == 'y') part = DatePart::year;
        // Weekday names ("ddd"), other letters and a repeated part are skipped, but literal text
        // around them stays gathered for the next separator.
        if (!part || std::ranges::find(layout.parts, *part) != layout.parts.end()) continue;
        // Text before the first part is dropped by the clear below, which keeps the separators one
        // fewer than the parts.
        if (!layout.parts.empty()) layout.separators.push_back(between);
        between.clear();
        layout.parts.push_back(*part);
        if (*part == DatePart::day) layout.padDay = token.length == 2;
        if (*part == DatePart::month) layout.padMonth = token.length == 2;
    }
    // Replacing the whole layout also resets the padding that a partial pattern may have set.
    if (layout.parts.size() != 3) layout = {.parts = {DatePart::day, DatePart::month, DatePart::year}, .separators = {"/", "/"}};
    if (time) {
        std::string colon = ":";
        std::string seen;
        bool afterHour = false;
        for (const Token& token : tokens(timePattern)) {
            if (token.letter == 'h' || token.letter == 'H') {
                afterHour = true;
                seen.clear();
            } else if (token.letter == 'm' && afterHour) {
                // Only text between the hour and the minute counts: "HH.mm" gives ".", and "HHmm"
                // keeps the colon.
                if (!seen.empty()) colon = seen;
                break;
            } else if (token.letter == 0 && afterHour) {
                seen += token.text;
            }
        }
        layout.separators.push_back(" ");
        layout.parts.push_back(DatePart::hour);
        layout.separators.push_back(colon);
        layout.parts.push_back(DatePart::minute);
    }
    return layout;
}

DateEntry::DateEntry(DateLayout layout) : layout_(std::move(layout)) {}

void DateEntry::setLayout(DateLayout layout) {
    layout_ = std::move(layout);
    typed_.clear();
    // Going from five segments to three moves a selection at index 4 to index 2, so it still
    // points at a part.
    selected_ = std::min(selected_, int(layout_.parts.size()) - 1);
}

void DateEntry::show(const DateFields& date) {
    shown_ = date;
    typed_.clear();
}

std::optional<DateFields> DateEntry::change(DateFields candidate) {
    // The day is limited before the comparison with the earliest date, so that a real date is
    // compared: 31 January moved to February 2023 becomes the 28th.
    candidate.day = std::min(candidate.day, daysInMonth(candidate.year, candidate.month));
    if (earliest_ && candidate < *earliest_) candidate = *earliest_;
    // The test comes after both limits, so an edit that is limited back to the shown date reports
    // no change.
    if (candidate == shown_) return std::nullopt;
    shown_ = candidate;
    return candidate;
}

std::optional<DateFields> DateEntry::settle() {
    if (typed_.empty()) return std::nullopt;
    const DatePart part = layout_.parts[size_t(selected_)];
    const Range range = typedRange(part);
    DateFields candidate = shown_;
    // The pending text holds one to four digits, so the conversion cannot fail. Typing "39" as the
    // day gives 31 here, and change() then lowers it to the month's length if needed.
    field(candidate, part) = std::clamp(std::stoi(typed_), range.lowest, range.highest);
    typed_.clear();
    return change(candidate);
}

std::optional<DateFields> DateEntry::select(int index) {
    // Must run before the selection moves, because settle() reads the selected segment to know
    // which part the digits are for.
    std::optional<DateFields> changed = settle();
    selected_ = std::clamp(index, 0, int(layout_.parts.size()) - 1);
    return changed;
}

std::optional<DateFields> DateEntry::next() { return select(selected_ + 1); }

std::optional<DateFields> DateEntry::previous() { return select(selected_ - 1); }

// A day typed as 4 completes at once, since 40 is over 31, but 3 waits, since 30 still fits. A
// year waits for all four digits. In the last segment the entry settles and the selection stays.
std::optional<DateFields> DateEntry::digit(int digit) {
    if (digit < 0 || digit > 9) return std::nullopt;
    const DatePart part = layout_.parts[size_t(selected_)];
    typed_ += char('0' + digit);
    const int maxDigits = part == DatePart::year ? 4 : 2;
    // Complete when no further digit could keep it in range.
    if (int(typed_.size()) < maxDigits && std::stoi(typed_) * 10 <= typedRange(part).highest) return std::nullopt;
    return next();
}

std::optional<DateFields> DateEntry::step(int delta) {
    typed_.clear();
    const DatePart part = layout_.parts[size_t(selected_)];
    DateFields candidate = shown_;
    int& value = field(candidate, part);
    if (part == DatePart::year) {
        value = std::clamp(value + delta, 1, 9999);
    } else {
        const int lowest = typedRange(part).lowest;
        // The day wraps at the end of the shown month, so one up from 30 April is 1 April.
        const int highest = part == DatePart::day ? daysInMonth(candidate.year, candidate.month) : typedRange(part).highest;
        const int count = highest - lowest + 1;
        // The remainder of a negative number is negative in C++, so the count is added before a
        // second remainder: month 1 stepped down gives -1, then 11, then month 12.
        value = lowest + ((value - lowest + delta) % count + count) % count;
    }
    return change(candidate);
}

std::string DateEntry::text(int index) const {
    // Pending digits show as typed, without padding or limits.
    if (index == selected_ && !typed_.empty()) return typed_;
    switch (layout_.parts[size_t(index)]) {
    case DatePart::day: return digits(shown_.day, layout_.padDay ? 2 : 1);
    case DatePart::month: return digits(shown_.month, layout_.padMonth ? 2 : 1);
    case DatePart::year: return digits(shown_.year, 4);
    case DatePart::hour: return digits(shown_.hour, 2);
    case DatePart::minute: return digits(shown_.minute, 2);
    }
    return {};
}

}  // namespace larkspur::ui
