/*
 * Checks which note goes with the schedule ticks and when a drive counts as missing. The note
 * depends first on whether the set-up is finished: before that it names what is missing,
 * afterwards it depends on whether a schedule is on. The drive rule takes a chosen folder and an
 * optional verdict on the drive.
 */
#include "Orrery/views/core/ScheduleTickRule.h"

#include "OrreryCore/texts/WordsKey.h"

#include <gtest/gtest.h>

namespace orrery::views {
namespace {

using Facts = ScheduleTickRule::Facts;

TEST(ScheduleTickRule, TheNoteSaysWhatIsMissingThenThatTheSchedulesNeedTheAppOpen) {
    struct Case {
        const char* name;
        Facts facts;
        // Empty means that no note is shown, which happens only when set up with both schedules
        // off.
        std::optional<std::string> note;
    };
    const std::vector<Case> cases{
        {"no drive", {.setUp = false, .accessMissing = false, .driveMissing = true}, Words::key::nextTicksWaitDrive()},
        {"no access, no drive", {.setUp = false, .accessMissing = true, .driveMissing = true}, Words::key::nextTicksWait()},
        {"no access", {.setUp = false, .accessMissing = true, .driveMissing = false}, Words::key::nextTicksWaitAccess()},
        // The ticks' own state does not matter before the set-up.
        {"not set up, schedules on", {.setUp = false, .accessMissing = true, .driveMissing = false, .onConnect = true, .nightly = true},
         Words::key::nextTicksWaitAccess()},
        {"set up, both off", {.setUp = true}, std::nullopt},
        {"set up, on connect", {.setUp = true, .onConnect = true}, Words::key::settingsWhileOpen()},
        {"set up, timed", {.setUp = true, .nightly = true}, Words::key::settingsWhileOpen()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScheduleTickRule::note(c.facts), c.note);
    }
    // The table compares the note with the functions that supply its wording, so it would pass
    // with any text. This pins one sentence literally.
    EXPECT_EQ(Words::key::nextTicksWaitDrive(), "Tick these once you choose a drive.");
}

TEST(ScheduleTickRule, ADriveIsMissingWithoutAFolderOrWithAnUnusableOne) {
    EXPECT_TRUE(ScheduleTickRule::driveMissing(false, std::nullopt));
    // A chosen folder is not enough: a verdict of unusable, here for a read-only drive, counts
    // like having no drive. No verdict at all does not.
    EXPECT_TRUE(ScheduleTickRule::driveMissing(true, DriveUse::unusable(DriveUse::Reason::readOnly())));
    EXPECT_FALSE(ScheduleTickRule::driveMissing(true, DriveUse::usable()));
    EXPECT_FALSE(ScheduleTickRule::driveMissing(true, std::nullopt)) << "a drive not plugged in is still chosen";
}

}  // namespace
}  // namespace orrery::views
