#pragma once
// What the tray item and its panel show, and when: the item stands in the tray while a run
// goes on or a schedule is on; the panel's progress, lines and buttons follow the model's
// activity and whether a backup can start.
#include "OrreryCore/run/Schedule.h"

#include <optional>
#include <string>
#include <vector>

namespace orrery::views::StatusRules {

// A photos run goes on (its progress is present) or a files run does.
bool running(bool progressPresent, bool filesRunning);
// The item shows while something runs or either schedule is on.
bool visible(bool running, const Schedule& schedule);

// Passes on the item's visibility only when it differs from the last one passed on (the
// first always passes): an item is shown or hidden once per change, however often the
// values it is computed from are announced.
class Visibility {
public:
    std::optional<bool> offer(bool progressPresent, bool filesRunning, const Schedule& schedule);

private:
    std::optional<bool> visible_;
};

enum class Button { stop, backUpNow, open };

struct ShownButton {
    Button button;
    bool prominent = false;
    bool enabled = true;
    friend bool operator==(const ShownButton&, const ShownButton&) = default;
};

// The panel's buttons, leading first: Stop while a backup or a check goes on (`busy`),
// disabled once the backup was asked to stop (`stopping`), else Back Up Now when a backup
// can start; then Open, prominent only when it stands alone.
std::vector<ShownButton> buttons(bool busy, bool canBackUp, bool stopping);

// What a press does, in order. Stop keeps the panel open; the others close it first, so
// that the window or the run they bring is not hidden behind it.
enum class Step { closePanel, stop, backUp, openWindow };
std::vector<Step> steps(Button button);

// The progress bar shows while something goes on and the status has a fraction to show.
bool showsProgress(bool busy, const std::optional<double>& value);

// The panel's text lines: the status line, then every line about the next backup.
std::vector<std::string> lines(const std::string& status, const std::vector<std::string>& next);

// A line cut into words, each word a number between its leading and trailing text
// ("(1,200" is "(" and 1,200), so that the number can roll on its own as it changes.
struct Word {
    std::string before;
    std::string number;  // empty when the word holds no digit
    std::string after;
    double value = 0;    // the number's digits read as a whole number, for the roll's direction
    friend bool operator==(const Word&, const Word&) = default;
};
std::vector<Word> words(const std::string& line);

}  // namespace orrery::views::StatusRules
