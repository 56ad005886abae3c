#pragma once
// What the main window's cards column decides without a display: which action each card
// offers in which state and which one is lit, whether the Drive card shows the second-drive
// switch, the lines the Drive card shows while a folder hovers, the backup card's footnote
// and skipped rows. Everything is computed again from a plain snapshot of the model's facts
// (and the window's drop state) at every change; nothing is kept.
#include "OrreryCore/destination/DriveSlot.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/model/Activity.h"
#include "OrreryCore/model/PhotosAccess.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/RunReport.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery::views::CardsColumnRule {

using Access = PhotosAccess;

// What an action runs: the Qt layer hands it back as it was given and runs the model's
// operation of that kind.
enum class Op {
    allowAccess,       // ask for access, store the answer, refresh
    openSettings,      // the desktop's privacy settings for the photos
    chooseFolder,
    addSecondDrive,
    forgetOtherDrive,  // forget the remembered second drive, stored
    switchDrive,       // the second drive becomes the destination (the drive switch's pick)
    show,              // open the destination folder
    moveHeldBack,      // a manual run without the removal brake
    copyAgain,         // copy the check's missing and changed files at the next backup
    copyMissing,       // a manual run that approves the missing files
    check,
    history,
    exportDetails,
    moveGoneFiles,     // gone files to the removed folder
    backUpAsItIs,      // take the missing library's folder as it is, and back it up
};

struct Action {
    std::string title;
    Op op;
    friend bool operator==(const Action&, const Action&) = default;
};

// The model's facts the column reads, and the window's drop state.
struct Facts {
    Access access = Access::notAsked;
    // The desktop has privacy settings for the photo library that Open Settings shows.
    bool privacySettings = false;
    // The library's folder is missing where its disk is no longer mounted, yet holds
    // something: the user may take it as it is.
    bool missingHoldsSomething = false;
    bool hasDestination = false;
    std::string driveName;
    std::optional<DriveUse> driveUse;
    std::optional<RunProgress> progress;   // present while a photos run shows progress
    std::optional<RunReport> report;
    bool check = false;                    // a check runs, or its result is shown
    bool lastBackup = false;               // a last backup is remembered
    std::optional<DriveSlot> otherDrive;
    bool otherDriveHere = false;
    std::optional<FilesReport> filesReport;
    std::set<std::string> filesRefused;
    Activity activity = Activity::idle;
    // A folder hovers over the window (dropped or previewed).
    bool dropping = false;
    // The model's derived values.
    bool runHadProblems = false;
    bool canCheck = false;
    bool canExport = false;
    bool hasDriveHistory = false;
    std::vector<std::string> driveCardLines;

    bool operator==(const Facts&) const = default;
};

// The action to light, first rule winning: access not asked, access denied where the
// desktop has privacy settings to open, no destination, an unusable drive; none once the
// drive is usable or not yet judged.
std::optional<std::string> litAction(const Facts& facts);
// What the two cards of the first row light: litAction, none while a folder hovers.
std::optional<std::string> lit(const Facts& facts);

// The Photos card's actions: Allow Access, or Open Settings where there are settings to open.
std::vector<Action> accessActions(const Facts& facts);
// The Drive card's actions: Choose Drive… or Change Folder, then Add a Second Drive… or
// Forget <the second drive>.
std::vector<Action> driveActions(const Facts& facts);
// The backup card's actions, in the order they show.
std::vector<Action> doneActions(const Facts& facts);
// The Files card's actions. Its settings action would open the desktop's privacy settings
// for files and folders, which this desktop does not have (a folder the program may not
// read is fixed with file permissions), so refused sources offer no action here.
std::vector<Action> filesActions(const Facts& facts);

// The second-drive switch under the Drive card's lines.
struct DriveSwitch {
    std::string shown;   // the current drive
    std::string other;   // the remembered one
    bool otherHere = false;
    bool enabled = false;
    friend bool operator==(const DriveSwitch&, const DriveSwitch&) = default;
};
// None while no second drive is remembered.
std::optional<DriveSwitch> driveSwitch(const Facts& facts);

// The Drive card's lines: the drop line while a folder hovers, else the model's.
std::vector<std::string> driveLines(const Facts& facts);

// The backup card's footnote: the item the run copies now; empty without one.
std::string footnote(const Facts& facts);

// One file the last run could not copy, as the backup card lists it.
struct SkippedRow {
    std::string reason;
    std::string name;
    friend bool operator==(const SkippedRow&, const SkippedRow&) = default;
};
// Empty during a run or a check (running or shown); else the report's skipped files in
// its order; empty without a report.
std::vector<SkippedRow> skipped(const Facts& facts);

}  // namespace orrery::views::CardsColumnRule
