#pragma once
// Which keys run an action bar's main action. Return runs it only when the bar asks for
// Return and the action is enabled; Control+Return whenever the action is enabled. While
// the bar is busy its main button is gone, and neither key runs anything.
namespace larkspur::ui {

struct ActionBarKeys {
    bool returnRuns = false;
    bool controlReturnRuns = false;

    bool operator==(const ActionBarKeys&) const = default;

    static ActionBarKeys of(bool busy, bool enabled, bool returnKey);
};

}  // namespace larkspur::ui
