#pragma once
// The clock that takes an undo line away by itself. Each line that comes on screen arms it
// for its note, cancelling whatever was pending; when the delay runs out the hide step is
// told the note it was armed for, and clears the line only if that note is still the one
// shown. A line leaving the screen cancels the clock only when the clock is armed for that
// line's note: when a new note replaces a shown one, the old line's leaving may be
// reported after the new line came, and must not stop the new line's clock.
//
// Main thread only. Time comes through `After`, so that tests step it by hand.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace larkspur::ui {

class UndoClock {
public:
    using Seconds = std::chrono::duration<double>;
    using Cancel = std::function<void()>;
    // Calls `then` once, `delay` from now, unless the returned Cancel is called first.
    using After = std::function<Cancel(Seconds delay, std::function<void()> then)>;
    // Told, when the delay runs out, the id of the note the clock was armed for.
    using Hide = std::function<void(const std::string& id)>;

    static constexpr Seconds hideDelay{6.0};

    UndoClock(After after, Hide hide);
    ~UndoClock();
    UndoClock(const UndoClock&) = delete;
    UndoClock& operator=(const UndoClock&) = delete;

    // The line of note `id` came on screen.
    void appeared(const std::string& id);
    // The line of note `id` left the screen.
    void disappeared(const std::string& id);

    // The note the pending timer is armed for; none while nothing is pending.
    const std::optional<std::string>& armedFor() const { return armedFor_; }

    // The hide step's rule: the note shown now (none when no line shows) is cleared by a
    // timer armed for `armed` only when it is that very note.
    static bool hides(const std::optional<std::string>& shown, const std::string& armed) {
        return shown && *shown == armed;
    }

private:
    void cancel();

    After after_;
    Hide hide_;
    Cancel cancel_;
    std::optional<std::string> armedFor_;
};

}  // namespace larkspur::ui
