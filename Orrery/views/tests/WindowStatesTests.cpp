// The named window states show what their names say.
#include "Orrery/views/tests/support/WindowStates.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orrery::views::test {
namespace {

using Activity = BackupModel::Activity;
using Screen = BackupModel::Screen;

TEST(WindowStates, EachNamedStateIsTheMomentItNames) {
    struct Expected {
        const char* name;
        size_t screen;  // the index of Screen's case: no access, unusable, no drive, ready
        Activity activity;
        bool canBackUp;
        bool busy;
        bool paused;
    };
    // The rows stand in the order windowStateNames() gives, since the collected names are compared
    // with that list as a whole. A state that is added, renamed or moved there fails the test
    // until its row here follows.
    const std::vector<Expected> table{
        {"no-access", 0, Activity::idle, false, false, false},
        {"no-drive", 2, Activity::idle, false, false, false},
        {"ready", 3, Activity::idle, true, false, false},
        {"copying", 3, Activity::backup, false, true, false},
        {"paused", 3, Activity::backup, false, true, true},
        {"check", 3, Activity::check, false, true, false},
        {"done", 3, Activity::idle, true, false, false},
        {"problem", 3, Activity::idle, true, false, false},
        {"full-drive", 3, Activity::idle, true, false, false},
        {"check-findings", 3, Activity::idle, true, false, false},
    };
    std::vector<std::string> names;
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.name);
        names.push_back(expected.name);
        // The state is built from its name alone, so a name the support code does not know would
        // throw here, under the trace of its row.
        WindowState state(expected.name);
        BackupModel& model = state.model();
        EXPECT_EQ(model.rules().screen().value.index(), expected.screen);
        EXPECT_EQ(model.rules().activity(), expected.activity);
        EXPECT_EQ(model.rules().canBackUp(), expected.canBackUp);
        // A paused backup still counts as busy: its row differs from "copying" only in the paused
        // flag.
        EXPECT_EQ(model.rules().foot(true).busy, expected.busy);
        EXPECT_EQ(model.photos()->paused(), expected.paused);
    }
    EXPECT_EQ(windowStateNames(), names);
    // The last run's end tells the two idle states after a run apart.
    EXPECT_FALSE(WindowState("done").model().photos()->report()->stop);
    // "done" and "problem" have equal rows in the table, so without these two checks they could be
    // swapped unnoticed.
    EXPECT_TRUE(WindowState("problem").model().photos()->report()->stop);
    // An unknown name must throw instead of giving some default state, so that a misspelt name
    // cannot pass as a real one.
    EXPECT_THROW(WindowState("nowhere"), std::invalid_argument);
}

}  // namespace
}  // namespace orrery::views::test
