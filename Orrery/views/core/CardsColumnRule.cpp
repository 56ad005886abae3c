/*
 * Pure functions of one Facts snapshot: none of them keeps state, so they can be called in any
 * order. litAction returns the same Words::key titles that accessActions and driveActions put on
 * their buttons, so a lit title belongs to an action a card offers. driveToChoose feeds both the
 * lit title and the Drive card's first button, which keeps the two in agreement.
 */
#include "Orrery/views/core/CardsColumnRule.h"

#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

namespace orrery::views::CardsColumnRule {
namespace {

// A drive not judged yet (no driveUse) does not count as unusable, so a set destination keeps its
// Change title until a verdict says otherwise.
bool driveUnusable(const Facts& facts) { return facts.driveUse && !facts.driveUse->isUsable(); }

// No destination, or one whose drive cannot hold a backup: the drive is still to choose.
bool driveToChoose(const Facts& facts) { return !facts.hasDestination || driveUnusable(facts); }

}  // namespace

std::optional<std::string> litAction(const Facts& facts) {
    if (facts.access == Access::notAsked) return Words::key::accessAllowButton();
    // Denied without settings to open falls through to the drive rule, as restricted does, because
    // the Photos card then has no button to light.
    if (facts.access == Access::denied && facts.privacySettings) return Words::key::accessOpenSettings();
    if (driveToChoose(facts)) return Words::key::driveChooseDrive();
    return std::nullopt;
}

std::optional<std::string> lit(const Facts& facts) {
    if (facts.dropping) return std::nullopt;
    return litAction(facts);
}

std::vector<Action> accessActions(const Facts& facts) {
    switch (facts.access) {
    case Access::notAsked: return {{Words::key::accessAllowButton(), Op::allowAccess}};
    case Access::denied:
        if (facts.privacySettings) return {{Words::key::accessOpenSettings(), Op::openSettings}};
        return {};
    case Access::restricted: return {};
    case Access::allowed:
    case Access::limited:
        // The missing library can be taken as it is only while nothing runs; limited access is
        // treated like full access.
        if (facts.missingHoldsSomething && facts.activity == Activity::idle)
            return {{Words::key::libraryBackUpAsItIs(), Op::backUpAsItIs}};
        return {};
    }
    return {};
}

std::vector<Action> driveActions(const Facts& facts) {
    const bool toChoose = driveToChoose(facts);
    // The first button runs chooseFolder under either title; only the wording depends on the
    // drive.
    std::vector<Action> actions{{toChoose ? Words::key::driveChooseDrive() : Words::key::driveChange(), Op::chooseFolder}};
    // Forget is offered even while the current drive is still to choose, but a second drive can be
    // added only beside a first that is set and not judged unusable.
    if (facts.otherDrive)
        actions.push_back({Words::key::driveForget(facts.otherDrive->name()), Op::forgetOtherDrive});
    else if (!toChoose)
        actions.push_back({Words::key::driveAddSecond(), Op::addSecondDrive});
    return actions;
}

std::vector<Action> doneActions(const Facts& facts) {
    std::vector<Action> show;
    // Built first because it is the only action left during any activity, yet placed later among
    // the others when idle.
    if (facts.lastBackup || facts.progress) show.push_back({Words::key::cardShowInFinder(), Op::show});
    if (facts.activity != Activity::idle) return show;

    std::vector<Action> again;
    if (facts.runHadProblems) again.push_back({Words::key::checkCopyAgain(), Op::copyAgain});
    // Problems without a report give a short list: Copy Again, then Show in Finder if there is
    // one. Check, history and export are left out.
    if (!again.empty() && !facts.report) {
        again.insert(again.end(), show.begin(), show.end());
        return again;
    }

    // From here the list starts empty or with Copy Again alone. With heldBack 2, missingHeld 0,
    // canCheck, a last backup and no problems it becomes Move Held Back, Check, Show in Finder,
    // then history and export if their facts are set.
    std::vector<Action> actions = std::move(again);
    if (facts.report && facts.report->heldBack >= 1)
        actions.push_back({Words::key::doneMoveHeldBack(), Op::moveHeldBack});
    if (facts.report && facts.report->missingHeld >= 1)
        actions.push_back({Words::key::doneCopyMissing(), Op::copyMissing});
    if (facts.canCheck) actions.push_back({Words::key::checkButton(), Op::check});
    actions.insert(actions.end(), show.begin(), show.end());
    if (facts.hasDriveHistory) actions.push_back({Words::key::historyShow(), Op::history});
    if (facts.canExport) actions.push_back({Words::key::exportButton(), Op::exportDetails});
    return actions;
}

std::vector<Action> filesActions(const Facts& facts) {
    std::vector<Action> actions;
    if (facts.filesReport && facts.filesReport->gone > 0)
        actions.push_back({Words::key::filesMoveToRemoved(), Op::moveGoneFiles});
    return actions;
}

std::optional<DriveSwitch> driveSwitch(const Facts& facts) {
    if (!facts.otherDrive) return std::nullopt;
    return DriveSwitch{.shown = facts.driveName,
                       .other = facts.otherDrive->name(),
                       .otherHere = facts.otherDriveHere,
                       .enabled = facts.activity == Activity::idle};
}

std::vector<std::string> driveLines(const Facts& facts) {
    if (facts.dropping) return {Words::key::driveDropHere()};
    return facts.driveCardLines;
}

std::string footnote(const Facts& facts) {
    if (!facts.progress || !facts.progress->current) return {};
    return *facts.progress->current;
}

std::vector<SkippedRow> skipped(const Facts& facts) {
    // A run or a check hides the rows even when an earlier report is still in the facts.
    if (facts.progress || facts.check || !facts.report) return {};
    std::vector<SkippedRow> rows;
    rows.reserve(facts.report->skipped.size());
    for (const auto& skip : facts.report->skipped) rows.push_back({Words::skipReason(skip.reason), skip.name});
    return rows;
}

}  // namespace orrery::views::CardsColumnRule
