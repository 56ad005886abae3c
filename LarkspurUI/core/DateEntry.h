#pragma once
// The glass date field's rules: the order of its segments (day, month and year in the
// locale's short date order, then hour and minute) and the editing of one date through
// them, by digits or by stepping one segment up or down. A typed entry stays pending in
// its segment until it can take no further digit or the segment is left; only then is the
// date changed. Every change is limited to the month's days and to the earliest date:
// a change that would fall before it gives the earliest date itself.
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::ui {

enum class DatePart { day, month, year, hour, minute };

// A wall-clock date and time. Seconds and milliseconds are carried through every edit.
struct DateFields {
    int year = 2001;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    auto operator<=>(const DateFields&) const = default;
};

int daysInMonth(int year, int month);

struct DateLayout {
    std::vector<DatePart> parts;
    // separators[i] stands between parts[i] and parts[i + 1].
    std::vector<std::string> separators;
    // Whether the day and month show two digits (the pattern's "dd" and "MM").
    bool padDay = false;
    bool padMonth = false;
};

// The layout of a short date pattern in Qt's letters ("M/d/yy", "dd.MM.yyyy", quoted
// literals allowed; weekday names are left out), followed with `time` by the hour and
// minute joined by the time pattern's separator ("h:mm AP" gives ":"). The year always
// shows four digits and the hour counts the day's 24 hours. A pattern that lacks one of
// the three date parts gives day, month and year joined by "/".
DateLayout dateLayout(std::string_view datePattern, std::string_view timePattern, bool time);

class DateEntry {
public:
    explicit DateEntry(DateLayout layout);

    const DateLayout& layout() const { return layout_; }
    void setLayout(DateLayout layout);

    // The date shown. show() replaces it and drops a pending entry.
    const DateFields& shown() const { return shown_; }
    void show(const DateFields& date);

    std::optional<DateFields> earliest() const { return earliest_; }
    void setEarliest(std::optional<DateFields> earliest) { earliest_ = earliest; }

    // The selected segment, an index into layout().parts.
    int selected() const { return selected_; }
    // Selects segment `index` (limited to the segments), settling a pending entry first.
    std::optional<DateFields> select(int index);
    // Settles a pending entry and selects the next (previous) segment, staying at the last
    // (first). Returns the changed date, if it changed.
    std::optional<DateFields> next();
    std::optional<DateFields> previous();

    // A digit typed into the selected segment; when it completes the entry, the date
    // changes and the selection moves on. Returns the changed date, if it changed.
    std::optional<DateFields> digit(int digit);
    // The selected segment one up (+1) or down (-1), wrapping within its range (the year
    // stops at 1 and 9999); a pending entry is dropped first.
    std::optional<DateFields> step(int delta);
    // Settles a pending entry (as when the field loses the focus).
    std::optional<DateFields> settle();

    bool pending() const { return !typed_.empty(); }
    // What segment `index` shows: its pending digits, or its part of the shown date.
    std::string text(int index) const;

private:
    std::optional<DateFields> change(DateFields candidate);

    DateLayout layout_;
    DateFields shown_;
    std::optional<DateFields> earliest_;
    int selected_ = 0;
    std::string typed_;
};

}  // namespace larkspur::ui
