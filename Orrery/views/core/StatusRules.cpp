/*
 * Decides the tray item's visibility, the panel's buttons with their steps, and its text.
 * Visibility::offer chains running() and visible() and holds the only state kept here, its last
 * answer. The rest are plain functions of their arguments: words() cuts a line at spaces and hands
 * each piece to word(), which splits it around its first number with the help of separatorAt().
 */
#include "Orrery/views/core/StatusRules.h"

#include <array>
#include <string_view>

namespace orrery::views::StatusRules {

bool running(bool progressPresent, bool filesRunning) { return progressPresent || filesRunning; }

bool visible(bool running, const Schedule& schedule) { return running || schedule.onConnect || schedule.nightly; }

std::optional<bool> Visibility::offer(bool progressPresent, bool filesRunning, const Schedule& schedule) {
    const bool shown = visible(running(progressPresent, filesRunning), schedule);
    // An empty visible_ equals neither true nor false, so the first call passes on even a false.
    if (visible_ == shown) return std::nullopt;
    visible_ = shown;
    return shown;
}

std::vector<ShownButton> buttons(bool busy, bool canBackUp, bool stopping) {
    std::vector<ShownButton> shown;
    if (busy) {
        shown.push_back({.button = Button::stop, .prominent = false, .enabled = !stopping});
    } else if (canBackUp) {
        shown.push_back({.button = Button::backUpNow, .prominent = true});
    }
    // The argument is built before push_back adds it, so shown.empty() still tells whether another
    // button came first.
    shown.push_back({.button = Button::open, .prominent = shown.empty()});
    return shown;
}

std::vector<Step> steps(Button button) {
    switch (button) {
        case Button::stop: return {Step::stop};
        case Button::backUpNow: return {Step::closePanel, Step::backUp};
        case Button::open: return {Step::closePanel, Step::openWindow};
    }
    return {};
}

bool showsProgress(bool busy, const std::optional<double>& value) { return busy && value.has_value(); }

std::vector<std::string> lines(const std::string& status, const std::vector<std::string>& next) {
    std::vector<std::string> all{status};
    all.insert(all.end(), next.begin(), next.end());
    return all;
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of a separator inside a number at `at` (a comma, a point, an apostrophe, a
// no-break or narrow no-break space), or 0.
std::size_t separatorAt(std::string_view text, std::size_t at) {
    static constexpr std::array<std::string_view, 5> separators{",", ".", "'", "\u00A0", "\u202F"};
    // The length is in bytes, because the two no-break spaces take more than one char each.
    for (const std::string_view separator : separators)
        if (text.substr(at).starts_with(separator)) return separator.size();
    return 0;
}

Word word(std::string_view text) {
    Word made;
    std::size_t start = 0;
    while (start < text.size() && !digit(text[start])) ++start;
    if (start == text.size()) {
        made.before = std::string(text);
        return made;
    }
    std::size_t end = start;
    while (end < text.size()) {
        if (digit(text[end])) {
            // Separators add nothing to the value: "1,200" goes 1, 12, 120, 1200, and "3.5" reads
            // as 35.
            made.value = made.value * 10 + (text[end] - '0');
            ++end;
            continue;
        }
        const std::size_t separator = separatorAt(text, end);
        // A separator belongs to the number only with a digit right after it: "1,200." gives the
        // number "1,200" and leaves the full stop in `after`.
        if (separator == 0 || end + separator >= text.size() || !digit(text[end + separator])) break;
        end += separator;
    }
    made.before = std::string(text.substr(0, start));
    made.number = std::string(text.substr(start, end - start));
    made.after = std::string(text.substr(end));
    return made;
}

}  // namespace

std::vector<Word> words(const std::string& line) {
    std::vector<Word> all;
    std::string_view rest(line);
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        const std::string_view piece = rest.substr(0, space);
        if (!piece.empty()) all.push_back(word(piece));
        // Stops before space + 1, which would wrap npos to 0, remove nothing and loop for ever.
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return all;
}

}  // namespace orrery::views::StatusRules
