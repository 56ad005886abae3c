/*
 * Checks the rules that turn the model's state into footer sentences, progress values, set-up
 * needs and resume counts, without building a model. Tests go through tables: a row changes a
 * fresh RulesState that could back up now, asks the rules one question and compares the answer.
 * The small builders below supply progress, reports, checks and expected footers, so a row spells
 * out just what matters to it. The percent test is the exception: it calls PhotosRun::percentShown
 * directly with progress values and needs no state. Many rows set two conditions at once, because
 * which of them wins is what they pin.
 */
#include "Orrery/model/PhotosRun.h"
#include "testing/model/RulesState.h"

#include "OrreryCore/texts/WordsCards.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace orrery::test {
namespace {

using Access = LivePhotoSource::Access;
using Check = orrery::Check;
using Foot = orrery::Foot;
using Phase = RunProgress::Phase;
namespace key = Words::key;

// Sets the values a case needs over a state that could back up now.
using Arrange = std::function<void(RulesState&)>;

// The rules over a fresh state, `arrange`d.
template <class Read>
auto readRules(const Arrange& arrange, Read read) {
    // A new state for each reading keeps one row's settings from leaking into the next. It lives
    // until the return, and the plain auto return type hands back a copy of what was read, not a
    // reference into it.
    RulesState state;
    // An empty Arrange leaves the state as it starts; calling an empty std::function would throw.
    if (arrange) arrange(state);
    return read(state.rules());
}

// The bytes stand at 10 of 100, so a footer that worked out its own percent would say 10, not the
// 42 that the rows publish in shownPercent.
RunProgress copying(bool waiting = false, int64_t carried = 0) {
    return RunProgress{
        .phase = Phase::copying, .bytesDone = 10, .bytesTotal = 100, .carried = carried, .waitingForNetwork = waiting};
}

// Resume counts add what earlier runs carried to this run's numbers: 2 carried + 3 copied = 5
// done, and 2 carried + 8 planned = 10 in all, hence "5 of 10" in the rows that use it.
RunReport stoppedReport(StopReason stop) {
    return RunReport{.stop = std::move(stop), .carried = JobCarry{.files = 2}, .planned = 8, .copied = 3};
}

// Each finished check built here has three unknown files, so a count that wrongly took them in
// would be off by three wherever a row expects a number.
Check doneCheck(int64_t ok, std::vector<std::string> missing, std::vector<BackupCheck::Changed> changed,
                bool stopped = false) {
    return Check::done(BackupCheck::Report{.ok = ok,
                                           .missing = std::move(missing),
                                           .changed = std::move(changed),
                                           .unknown = {"a.jpg", "b.jpg", "c.jpg"},
                                           .stopped = stopped},
                       false, false);
}

// The value is a fraction while the line speaks in percent: 42% goes with 0.42. No value means
// that there is no measurable progress, and no pause text means that the run can't be paused from
// the footer.
Foot busy(std::string line, std::optional<double> value, std::optional<std::string> pause, std::string label) {
    return {
        .line = std::move(line), .busy = true, .value = value, .pause = std::move(pause), .label = std::move(label)};
}

// For a footer with no work going on. Rows pass false for enabled where a backup can't start, such
// as with the drive unplugged or none chosen.
Foot idle(std::string line, bool enabled = true, std::optional<std::string> note = std::nullopt) {
    return {.line = std::move(line), .note = std::move(note), .enabled = enabled};
}

// One row: the state to set up, the whole footer expected from it, and the form of footer to ask
// for.
struct FootCase {
    std::string name;
    Arrange setup;
    Foot expected;
    // Handed to foot(). The row about the notch asks with false, which leaves the export failure
    // out.
    bool full = true;
};

// Compares whole Foot values, so a row also fails when the sentence is right but the value, pause
// text, label, note or enabled flag is not.
TEST(ModelFootRules, TheFirstMatchingRuleDecidesTheFooter) {
    const std::string backup = key::axBackupProgress();
    const BackupCheck::Changed changed{.path = "2021/x.jpg", .sha256 = std::string(64, 'a')};
    const std::vector<FootCase> cases = {
        {"paused beats the network wait",
         [](RulesState& s) {
             // Progress that waits for the network would match the network rule too. Being both
             // held and paused is what gives "Paused at 42%"; the next row drops held and gets
             // "Pausing the backup".
             s.progress = copying(true);
             s.progress->held = true;
             s.paused = true;
             s.shownPercent = 42;
         },
         busy("Paused at 42%", 0.42, "Resume", backup)},
        // Files already being read still land: the percent follows them, and the run can
        // be resumed at once.
        {"pausing while files still land",
         [](RulesState& s) {
             s.progress = copying(true);
             s.paused = true;
             s.shownPercent = 42;
         },
         busy("Pausing the backup", 0.42, "Resume", backup)},
        {"waiting for the network",
         [](RulesState& s) {
             s.progress = copying(true);
             s.shownPercent = 42;
         },
         busy(Words::footWaitingNetwork(42), 0.42, "Pause", backup)},
        {"copying shows the published percent, not the progress's own",
         [](RulesState& s) {
             // The 3 carried files go with the true expected in footProgress, and the 600 set as
             // timeLeft is passed on as it is.
             s.progress = copying(false, 3);
             s.shownPercent = 42;
             s.timeLeft = 600;
         },
         busy(Words::footProgress(42, 600, true), 0.42, "Pause", backup)},
        {"looking", [](RulesState& s) { s.progress = RunProgress{.phase = Phase::looking}; },
         busy(key::progressLooking(), std::nullopt, std::nullopt, backup)},
        {"finishing", [](RulesState& s) { s.progress = RunProgress{.phase = Phase::finishing}; },
         busy(key::progressFinishing(), std::nullopt, std::nullopt, backup)},
        {"a files run alone", [](RulesState& s) { s.filesRunning = true; },
         busy("Copying files", std::nullopt, std::nullopt, backup)},
        {"a running check", [](RulesState& s) { s.check = Check::running(1, 3); },
         busy(key::footChecking(33), 1.0 / 3, std::nullopt, "Check progress")},
        {"a running check with a total of 0", [](RulesState& s) { s.check = Check::running(0, 0); },
         busy("Checking your backup. 0%", std::nullopt, std::nullopt, "Check progress")},
        {"an export failure",
         [](RulesState& s) {
             // The clean check is there to lose: the next row has the same state, and with the
             // export failure left out the check's sentence shows instead.
             s.exportFailed = true;
             s.check = doneCheck(5, {}, {});
         },
         idle(key::exportFailed())},
        {"the notch leaves the export failure out",
         [](RulesState& s) {
             s.exportFailed = true;
             s.check = doneCheck(5, {}, {});
         },
         idle(key::footCheckedOK(5)), false},
        {"a stopped check", [](RulesState& s) { s.check = doneCheck(5, {"a"}, {}, true); },
         idle(key::footCheckStopped())},
        {"a check with files to look at; unknown ones do not count",
         [&](RulesState& s) { s.check = doneCheck(5, {"a"}, {changed}); }, idle(key::footCheckedLook(2))},
        {"a clean check", [](RulesState& s) { s.check = doneCheck(7, {}, {}); },
         idle("Checked. All 7 files match their copies")},
        {"a held run report beats the check",
         [](RulesState& s) {
             // The report is empty, with nothing copied or carried, so it reads as everything
             // being on the drive already. Without it the check's sentence for 7 files would show,
             // as in the row above.
             s.check = doneCheck(7, {}, {});
             s.report = RunReport{};
         },
         idle("Everything in Photos is already on Drive")},
        {"a run that added files",
         [](RulesState& s) { s.report = RunReport{.carried = JobCarry{.files = 2}, .planned = 4, .copied = 3}; },
         idle("5 files added to Drive")},
        {"a run that found nothing new, with skipped and waiting files",
         [](RulesState& s) {
             // Skipped and waiting files change the note, not the line: 2 skips and 3 waiting ids
             // become its two sentences, and the footer stays enabled.
             RunReport report;
             report.skipped.assign(2, BackupRunTypes::Skip::make("id", BackupRunTypes::Skip::Reason::readBack()));
             report.waitingForICloud = {"w1", "w2", "w3"};
             s.report = report;
         },
         idle("Everything in Photos is already on Drive", true, "2 couldn't be copied. 3 are waiting for the cloud.")},
        {"a finished run is not summarised while the preview has items",
         [](RulesState& s) {
             // Alone, this report would be told as files added. The 2 items in the preview are
             // newer work to do, so their sentence takes its place.
             s.report = RunReport{.planned = 4, .copied = 4};
             s.preview = RunPreview{.items = 2, .bytes = 3'000'000, .files = 2};
         },
         idle(Words::runToCopy(2, 3'000'000))},
        {"a stop with the drive since unplugged",
         [](RulesState& s) {
             // No driveUse while the destination stays set is how these rows say unplugged, so the
             // sentence can still name the drive.
             s.report = stoppedReport(StopReason::driveLeft());
             s.driveUse = std::nullopt;
         },
         idle("Plug in Drive to carry on from 5 of 10", false)},
        {"a catalog-damaged stop with the drive unplugged has no counts",
         [](RulesState& s) {
             // Same counts as the row above, but a damaged catalog gives nothing to carry on from,
             // so "5 of 10" must not appear.
             s.report = stoppedReport(StopReason::catalogDamaged());
             s.driveUse = std::nullopt;
         },
         idle("Plug in Drive to back up", false)},
        {"a stop with the drive here", [](RulesState& s) { s.report = stoppedReport(StopReason::user()); },
         idle("Stopped at 5 of 10. Back Up Now carries on.")},
        {"an unplugged drive with unfinished work in its catalog",
         [](RulesState& s) {
             // With no report held, the counts come from the catalog's carry: 3 of 8.
             s.driveUse = std::nullopt;
             s.facts = Facts{.carry = JobCarry{.files = 3, .total = 8}};
         },
         idle("Plug in Drive to carry on from 3 of 8", false)},
        {"idle", [](RulesState&) {}, idle("Backs up to Drive")},
        {"idle without a drive", [](RulesState& s) { s.destination = std::nullopt; }, idle("Needs a drive", false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the trace
        // names the row that failed.
        EXPECT_EQ(readRules(c.setup, [&](const hub::ModelRules& rules) { return rules.foot(c.full); }), c.expected);
    }
}

TEST(ModelFootRules, TheIdleSentenceTellsWhatIsMissingThenWhatTheNextRunDoes) {
    // The last row has no items yet 2,000,000 bytes to copy: no items alone must not read as
    // everything being on the drive, which the second row gets with no bytes either.
    const std::vector<std::pair<Arrange, std::string>> cases = {
        {[](RulesState& s) { s.access = Access::denied; }, "Needs access to Photos"},
        {[](RulesState& s) { s.preview = RunPreview{.items = 0, .bytes = 0}; },
         "Everything in Photos is already on Drive"},
        {[](RulesState& s) {
             // Work carried over turns new items into files left: 1 of 7 is done, so 6 remain, and
             // the 4 items are not mentioned.
             s.preview = RunPreview{.items = 4, .bytes = 2'000'000, .files = 6};
             s.facts = Facts{.carry = JobCarry{.files = 1, .total = 7}};
         },
         "6 files left, about 2 MB"},
        {[](RulesState& s) { s.preview = RunPreview{.items = 4, .bytes = 2'000'000, .albumCopies = 3, .files = 9}; },
         "4 new items, about 2 MB to copy. 3 files are extra copies for photos in more than 1 album."},
        {[](RulesState& s) { s.preview = RunPreview{.items = 0, .bytes = 2'000'000, .files = 1}; },
         "About 2 MB to copy"},
    };
    for (const auto& [setup, line] : cases)
        EXPECT_EQ(readRules(setup, [](const hub::ModelRules& rules) { return rules.readyFoot(); }), line);
}

// Limited access is enough, like allowed; denied, restricted and not yet asked all count as
// missing. A drive counts as missing when none is chosen or when the chosen one is refused.
TEST(ModelFootRules, WhatIsMissingBeforeABackupCanRun) {
    const auto refused = DriveUse::unusable(DriveUse::Reason::readOnly());
    struct Case {
        Access access;
        std::optional<std::filesystem::path> destination;
        std::optional<DriveUse> use;
        std::optional<std::string> needs;
    };
    const Case cases[] = {
        {Access::allowed, "/media/me/Drive", refused, key::footNeedsAnotherDrive()},
        {Access::denied, std::nullopt, std::nullopt, key::footNeedsBoth()},
        {Access::notAsked, "/media/me/Drive", refused, key::footNeedsBoth()},
        {Access::restricted, "/media/me/Drive", std::nullopt, key::footNeedsAccess()},
        {Access::limited, std::nullopt, std::nullopt, key::footNeedsDrive()},
        // A drive that is only unplugged leaves the set-up complete.
        {Access::limited, "/media/me/Drive", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        RulesState state;
        state.access = c.access;
        state.destination = c.destination;
        state.driveUse = c.use;
        EXPECT_EQ(state.rules().needsFoot(), c.needs);
        // isSetUp must agree with needsFoot in each row: set up exactly when nothing is missing.
        EXPECT_EQ(state.rules().isSetUp(), !c.needs.has_value());
    }
}

TEST(ModelFootRules, ResumeCountsComeFromAStoppedReportElseFromTheCatalogsCarry) {
    const Facts carry{.carry = JobCarry{.files = 3, .total = 8}};
    // The third row is a stop with no files carried, planned or copied: it gives no counts rather
    // than "0 of 0", and so does a catalog whose carry is 0 of 0.
    const std::vector<std::pair<Arrange, std::optional<ResumeCounts>>> cases = {
        {[](RulesState& s) { s.report = stoppedReport(StopReason::offline()); }, ResumeCounts{5, 10}},
        {[](RulesState& s) { s.report = stoppedReport(StopReason::catalogDamaged()); }, std::nullopt},
        {[](RulesState& s) { s.report = RunReport{.stop = StopReason::user()}; }, std::nullopt},
        // A held report speaks for the run even when the catalog still carries work.
        {[&](RulesState& s) {
             // This report has no stop, so there is nothing to resume. The next row shows that the
             // same facts give 3 of 8 once no report is held.
             s.report = RunReport{.planned = 3};
             s.facts = carry;
         },
         std::nullopt},
        {[&](RulesState& s) { s.facts = carry; }, ResumeCounts{3, 8}},
        {[](RulesState& s) { s.facts = Facts{.carry = JobCarry{.files = 0, .total = 0}}; },
         std::nullopt},
        {[](RulesState&) {}, std::nullopt},
    };
    for (const auto& [setup, counts] : cases)
        EXPECT_EQ(readRules(setup, [](const hub::ModelRules& rules) { return rules.resumeCounts(); }), counts);
}

TEST(ModelPercentShown, BytesFirstThenFilesCappedBeforeFinishing) {
    // Multiplying a count this large by 100 would overflow int64_t, so the rows that use it fail
    // if the percent is worked out that way.
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        RunProgress progress;
        int64_t percent;
    };
    // Percents round down and stay within 0 to 100, with 100 kept for finishing. Two rows guard
    // against floating point: 0.29 * 100 comes out just below 29 in a double and would be cut to
    // 28, and half of the largest int64_t, just under one half, would round to 0.5 and give 50
    // instead of 49.
    const Case cases[] = {
        {"no sizes and no totals", RunProgress{.phase = Phase::copying}, 0},
        {"all but one byte", RunProgress{.phase = Phase::copying, .bytesDone = 999'999, .bytesTotal = 1'000'000}, 99},
        {"all bytes while copying",
         RunProgress{.phase = Phase::copying, .bytesDone = 1'000'000, .bytesTotal = 1'000'000}, 99},
        {"all bytes while finishing",
         RunProgress{.phase = Phase::finishing, .bytesDone = 1'000'000, .bytesTotal = 1'000'000}, 100},
        {"files without a byte total", RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 4}, 75},
        {"bytes win over files",
         RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 4, .bytesDone = 1, .bytesTotal = 10}, 10},
        {"a whole percent stays whole", RunProgress{.phase = Phase::copying, .filesDone = 29, .filesTotal = 100}, 29},
        {"more done than expected", RunProgress{.phase = Phase::finishing, .bytesDone = most, .bytesTotal = 7}, 100},
        {"fewer than none done", RunProgress{.phase = Phase::copying, .bytesDone = -5, .bytesTotal = 7}, 0},
        {"counts near the end of int64",
         RunProgress{.phase = Phase::copying, .bytesDone = most / 2, .bytesTotal = most}, 49},
    };
    for (const auto& c : cases) EXPECT_EQ(hub::PhotosRun::percentShown(c.progress), c.percent) << c.name;
}

// Three answers are told apart: no outer value when there is no finished check to speak of, an
// outer value holding nothing when the check was clean, and a number when files need a look.
TEST(ModelFootRules, TheCheckLookCountIsAbsentEmptyOrACount) {
    using Look = std::optional<std::optional<int64_t>>;
    const BackupCheck::Changed changed{.path = "x.jpg", .sha256 = std::string(64, 'b')};
    // Look(std::in_place) builds the outer optional around an empty inner one; std::nullopt would
    // leave the outer one empty and mean something else.
    const std::vector<std::pair<Arrange, Look>> cases = {
        {[](RulesState&) {}, std::nullopt},
        {[](RulesState& s) { s.check = Check::running(1, 2); }, std::nullopt},
        {[](RulesState& s) { s.check = doneCheck(1, {"a"}, {}, true); }, std::nullopt},
        {[](RulesState& s) {
             // This check alone would give a count of 1. Progress being present, even with default
             // values, is enough to withhold it.
             s.check = doneCheck(1, {"a"}, {});
             s.progress = RunProgress{};
         },
         std::nullopt},
        {[](RulesState& s) { s.check = doneCheck(4, {}, {}); }, Look(std::in_place)},
        {[&](RulesState& s) {
             // 2 missing + 1 changed = 3; adding the three unknown files would make 6.
             s.check = doneCheck(4, {"a", "b"}, {changed});
         },
         Look(std::in_place, 3)},
    };
    for (const auto& [setup, look] : cases)
        EXPECT_EQ(readRules(setup, [](const hub::ModelRules& rules) { return rules.checkLookCount(); }), look);
}

}  // namespace
}  // namespace orrery::test
