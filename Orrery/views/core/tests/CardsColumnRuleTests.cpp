/*
 * Pins down, as a table of whole states, what the cards column offers for one set of Facts.
 * ready() builds a plain working destination, most cases change a few fields of it, and one loop
 * asks nine rule functions about the same Facts, so an effect on the wrong card shows up under the
 * case's name. Expected actions are compared as ordered vectors, which makes the order of the
 * buttons part of the rule. The tests after the table cover the order in which the lit rules are
 * tried, the drop state, and the access and drive cards by themselves.
 */
#include "Orrery/views/core/CardsColumnRule.h"

#include "OrreryCore/texts/WordsKey.h"

#include <gtest/gtest.h>

namespace orrery::views {
namespace {

using namespace CardsColumnRule;
using Skip = BackupRunTypes::Skip;

// The name expected on screen is Travel Drive, the folder that holds the backup folder, so it has
// to be worked out from this path.
const DriveSlot travel{.path = "/media/ann/Travel Drive/Orrery backup"};

// A usable destination on "Photos Drive", access allowed, nothing running.
Facts ready() {
    // No second drive, report, check or progress is set, so a case that needs one adds it to its
    // own copy.
    return Facts{.access = Access::allowed,
                 .hasDestination = true,
                 .driveName = "Photos Drive",
                 .driveUse = DriveUse::usable(),
                 .driveCardLines = {"Photos Drive", "620 GB free"}};
}

RunProgress copyingNow() {
    // The name in current is what the footnote is expected to repeat while files are being copied.
    return RunProgress{.phase = RunProgress::Phase::copying, .filesDone = 10, .filesTotal = 40, .current = "IMG_0042.HEIC"};
}

RunReport withSkips() {
    // The counts agree: 3 copied and 2 skipped make the 5 planned. The two reasons differ, so the
    // skipped rows show that each gets its own words and that their order is kept.
    return RunReport{.planned = 5,
                     .copied = 3,
                     .skipped = {Skip{.asset = "a", .reason = Skip::Reason::readBack(), .name = "IMG_1.HEIC"},
                                 Skip{.asset = "b", .reason = Skip::Reason::goneFromPhotos(), .name = "IMG_2.HEIC"}}};
}

Action allow() { return {Words::key::accessAllowButton(), Op::allowAccess}; }
// choose() and change() lead to the same operation and differ in their words: Change goes with a
// usable destination, Choose with an unusable one or none.
Action choose() { return {Words::key::driveChooseDrive(), Op::chooseFolder}; }
Action change() { return {Words::key::driveChange(), Op::chooseFolder}; }
Action addSecond() { return {Words::key::driveAddSecond(), Op::addSecondDrive}; }
Action show() { return {Words::key::cardShowInFinder(), Op::show}; }
Action copyAgain() { return {Words::key::checkCopyAgain(), Op::copyAgain}; }

// What every card of the column shows in one state.
struct Case {
    const char* name;
    Facts facts;
    // A field that a case leaves out stays empty, and that is an expectation too: nothing lit, no
    // action on that card, no switch, no footnote.
    std::optional<std::string> lit;
    std::vector<Action> access;
    std::vector<Action> drive;
    std::vector<Action> done;
    std::vector<Action> files;
    std::optional<DriveSwitch> driveSwitch;
    std::vector<std::string> driveLines;
    std::string footnote;
    std::vector<SkippedRow> skipped;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    {
        // Only one title is lit at a time: the Photos card's, though the Drive card has
        // Choose Drive… too.
        Case c{.name = "access not asked, no drive", .facts = Facts{.access = Access::notAsked}};
        c.lit = Words::key::accessAllowButton();
        c.access = {allow()};
        c.drive = {choose()};
        all.push_back(c);
    }
    {
        Case c{.name = "access allowed, no destination", .facts = Facts{.access = Access::allowed}};
        // Access is settled here, so the light passes on to the drive card.
        c.lit = Words::key::driveChooseDrive();
        c.drive = {choose()};
        all.push_back(c);
    }
    {
        Case c{.name = "usable destination, no second drive", .facts = ready()};
        c.drive = {change(), addSecond()};
        c.driveLines = {"Photos Drive", "620 GB free"};
        all.push_back(c);
    }
    {
        Case c{.name = "a second drive remembered", .facts = ready()};
        c.facts.otherDrive = travel;
        // This reaches the switch as otherHere. The backup case below leaves it unset and expects
        // false there.
        c.facts.otherDriveHere = true;
        // With one other drive remembered, the offer to add a second gives way to forgetting it.
        c.drive = {change(), {Words::key::driveForget("Travel Drive"), Op::forgetOtherDrive}};
        c.driveSwitch = DriveSwitch{.shown = "Photos Drive", .other = "Travel Drive", .otherHere = true, .enabled = true};
        c.driveLines = {"Photos Drive", "620 GB free"};
        all.push_back(c);
    }
    {
        // The switch stays, disabled; the report's skipped files wait until the run ends.
        Case c{.name = "during a backup, a second drive remembered", .facts = ready()};
        c.facts.otherDrive = travel;
        c.facts.progress = copyingNow();
        c.facts.report = withSkips();
        c.facts.activity = Activity::backup;
        c.facts.lastBackup = true;
        // canCheck, hasDriveHistory and canExport are set on purpose. The idle case after this one
        // offers all three actions, so finding Show alone proves that the run holds them back.
        c.facts.canCheck = true;
        c.facts.hasDriveHistory = true;
        c.facts.canExport = true;
        c.drive = {change(), {Words::key::driveForget("Travel Drive"), Op::forgetOtherDrive}};
        c.done = {show()};
        c.driveSwitch = DriveSwitch{.shown = "Photos Drive", .other = "Travel Drive", .otherHere = false, .enabled = false};
        c.driveLines = {"Photos Drive", "620 GB free"};
        c.footnote = "IMG_0042.HEIC";
        all.push_back(c);
    }
    {
        Case c{.name = "after a run holding 3 back and 2 missing, a check with problems", .facts = ready()};
        // heldBack brings Move Held Back and missingHeld brings Copy Missing. Copy Again comes
        // from runHadProblems below.
        c.facts.report = RunReport{.planned = 10, .copied = 10, .heldBack = 3, .missingHeld = 2};
        c.facts.lastBackup = true;
        c.facts.runHadProblems = true;
        c.facts.canCheck = true;
        c.facts.hasDriveHistory = true;
        c.facts.canExport = true;
        c.drive = {change(), addSecond()};
        // The longest list in the table: its seven actions fix the order in which the others must
        // appear when some are left out.
        c.done = {copyAgain(),
                  {Words::key::doneMoveHeldBack(), Op::moveHeldBack},
                  {Words::key::doneCopyMissing(), Op::copyMissing},
                  {Words::key::checkButton(), Op::check},
                  show(),
                  {Words::key::historyShow(), Op::history},
                  {Words::key::exportButton(), Op::exportDetails}};
        c.driveLines = {"Photos Drive", "620 GB free"};
        all.push_back(c);
    }
    {
        // Check My Backup is not offered again while its finding waits for Copy Again.
        Case c{.name = "a finished check with problems, no report", .facts = ready()};
        c.facts.check = true;
        c.facts.lastBackup = true;
        c.facts.runHadProblems = true;
        c.facts.canCheck = true;
        c.facts.hasDriveHistory = true;
        c.drive = {change(), addSecond()};
        // The history is held back as well, although hasDriveHistory is set.
        c.done = {copyAgain(), show()};
        c.driveLines = {"Photos Drive", "620 GB free"};
        all.push_back(c);
    }
    {
        // What would be lit is not, while a folder hovers.
        Case c{.name = "a folder hovering", .facts = Facts{.access = Access::allowed, .dropping = true}};
        // Without dropping, these facts are those of the case with no destination, which lights
        // Choose Drive. The hovering folder takes the light away and adds a line, but the action
        // stays.
        c.drive = {choose()};
        c.driveLines = {Words::key::driveDropHere()};
        all.push_back(c);
    }
    {
        Case c{.name = "files refused, nothing gone", .facts = ready()};
        c.facts.filesRefused = {"Desktop"};
        // Neither refused folders nor a count of copied files brings an action to the files card;
        // the next case shows that a gone count does.
        c.facts.filesReport = FilesReport{.copied = 4};
        c.drive = {change(), addSecond()};
        c.driveLines = {"Photos Drive", "620 GB free"};
        all.push_back(c);
    }
    {
        Case c{.name = "files gone", .facts = ready()};
        c.facts.filesReport = FilesReport{.gone = 2};
        c.drive = {change(), addSecond()};
        c.files = {{Words::key::filesMoveToRemoved(), Op::moveGoneFiles}};
        c.driveLines = {"Photos Drive", "620 GB free"};
        all.push_back(c);
    }
    {
        Case c{.name = "after a run with skipped files", .facts = ready()};
        c.facts.report = withSkips();
        c.facts.lastBackup = true;
        c.drive = {change(), addSecond()};
        // Skipped files alone do not bring Copy Again, since runHadProblems is not set here.
        c.done = {show()};
        c.driveLines = {"Photos Drive", "620 GB free"};
        c.skipped = {{Words::key::skipReadBack(), "IMG_1.HEIC"}, {Words::key::skipGone(), "IMG_2.HEIC"}};
        all.push_back(c);
    }
    return all;
}

TEST(CardsColumnRule, EachStateOffersItsActionsAndLightsOneAtMost) {
    for (const Case& c : cases()) {
        // The cases fail on the same source lines, so the name is what tells them apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lit(c.facts), c.lit);
        EXPECT_EQ(accessActions(c.facts), c.access);
        EXPECT_EQ(driveActions(c.facts), c.drive);
        EXPECT_EQ(doneActions(c.facts), c.done);
        EXPECT_EQ(filesActions(c.facts), c.files);
        EXPECT_EQ(driveSwitch(c.facts), c.driveSwitch);
        EXPECT_EQ(driveLines(c.facts), c.driveLines);
        EXPECT_EQ(footnote(c.facts), c.footnote);
        EXPECT_EQ(skipped(c.facts), c.skipped);
    }
}

TEST(CardsColumnRule, TheFirstMatchingRuleLightsItsAction) {
    using Reason = DriveUse::Reason;
    struct Row {
        const char* name;
        Facts facts;
        std::optional<std::string> lit;
    };
    // For lighting, an unusable drive is like no drive: it lights Choose Drive once the access
    // card has nothing to light. A destination whose driveUse is still unset lights nothing.
    const DriveUse unusable = DriveUse::unusable(Reason::readOnly());
    const std::vector<Row> rows{
        {"not asked, unusable drive", {.access = Access::notAsked, .hasDestination = true, .driveUse = unusable},
         Words::key::accessAllowButton()},
        {"denied, settings to open", {.access = Access::denied, .privacySettings = true}, Words::key::accessOpenSettings()},
        {"denied, no settings to open: the drive", {.access = Access::denied}, Words::key::driveChooseDrive()},
        {"restricted falls through to the drive", {.access = Access::restricted}, Words::key::driveChooseDrive()},
        {"limited, unusable drive", {.access = Access::limited, .hasDestination = true, .driveUse = unusable},
         Words::key::driveChooseDrive()},
        {"allowed, not yet judged", {.access = Access::allowed, .hasDestination = true}, std::nullopt},
        {"restricted, usable", {.access = Access::restricted, .hasDestination = true, .driveUse = DriveUse::usable()},
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(litAction(row.facts), row.lit);
        // Only dropping differs from the row's own facts. litAction must give the same answer and
        // lit none, which places the drop test in lit, ahead of the rules.
        Facts hovering = row.facts;
        hovering.dropping = true;
        EXPECT_EQ(litAction(hovering), row.lit) << "the rules themselves ignore the drop";
        EXPECT_EQ(lit(hovering), std::nullopt);
    }
}

TEST(CardsColumnRule, AccessOffersAllowThenSettingsThenNothing) {
    EXPECT_EQ(accessActions({.access = Access::denied, .privacySettings = true}),
              (std::vector<Action>{{Words::key::accessOpenSettings(), Op::openSettings}}));
    // A desktop without privacy settings for the photos has nothing the button could open.
    EXPECT_TRUE(accessActions({.access = Access::denied}).empty());
    for (const Access access : {Access::restricted, Access::allowed, Access::limited})
        EXPECT_TRUE(accessActions({.access = access}).empty());
    // A missing library's folder that holds something may be taken as it is, once nothing runs.
    for (const Access access : {Access::allowed, Access::limited})
        EXPECT_EQ(accessActions({.access = access, .missingHoldsSomething = true}),
                  (std::vector<Action>{{Words::key::libraryBackUpAsItIs(), Op::backUpAsItIs}}));
    // Either condition alone is enough to withhold it: a running check with access allowed, or
    // restricted access with nothing running.
    EXPECT_TRUE(accessActions({.access = Access::allowed, .missingHoldsSomething = true, .activity = Activity::check}).empty());
    EXPECT_TRUE(accessActions({.access = Access::restricted, .missingHoldsSomething = true}).empty());
}

TEST(CardsColumnRule, AnUnusableDriveIsChosenAgainAndNoSecondOneIsOffered) {
    Facts facts = ready();
    facts.driveUse = DriveUse::unusable(DriveUse::Reason::network());
    // The unusable drive changes two things at once: Change becomes Choose, and adding a second
    // drive is no longer offered.
    EXPECT_EQ(driveActions(facts), std::vector<Action>{choose()});
    facts.otherDrive = travel;
    // Forgetting the remembered drive does not depend on the destination being usable.
    EXPECT_EQ(driveActions(facts),
              (std::vector<Action>{choose(), {Words::key::driveForget("Travel Drive"), Op::forgetOtherDrive}}));
}

TEST(CardsColumnRule, TheBackupCardListsSkippedFilesOnlyOutsideARunAndACheck) {
    Facts facts = ready();
    facts.report = withSkips();
    EXPECT_EQ(skipped(facts).size(), 2u);
    // The report stays in place from here on, so an empty list can come only from the check or the
    // progress.
    facts.check = true;
    EXPECT_TRUE(skipped(facts).empty()) << "a running or shown check hides them";
    facts.check = false;
    // Progress without a single file named already counts as a run: its presence decides, not its
    // contents.
    facts.progress = RunProgress{};
    EXPECT_TRUE(skipped(facts).empty());
    EXPECT_EQ(footnote(facts), "") << "a run that copies nothing yet has no footnote";
}

}  // namespace
}  // namespace orrery::views
