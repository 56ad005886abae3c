// The App Shortcuts' answers and actions over a model on recording services.
#include "Orrery/shell/Shortcuts.h"
#include "testing/model/ModelProbe.h"

#include "Orrery/tests/RunFixture.h"
#include "OrreryCore/texts/ShortcutReply.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"
#include "testing/RecordingLog.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orrery::Shortcuts {
// An answer as a failure shows it.
void PrintTo(const Answer& answer, std::ostream* out) { *out << (answer.refused ? "refused: " : "") << answer.line; }
}  // namespace orrery::Shortcuts

namespace orrery::test {
namespace {

namespace fs = std::filesystem;
using Activity = BackupModel::Activity;

// use-folder's answer, over looks that answer at once.
Shortcuts::Answer useFolder(BackupModel* model, const std::filesystem::path& path) {
    const auto said = std::make_shared<std::optional<Shortcuts::Answer>>();
    Shortcuts::useFolder(model, path, [said](Shortcuts::Answer answer) { *said = std::move(answer); });
    if (*said) return **said;
    ADD_FAILURE() << "use-folder " << path << " did not answer at once";
    return Shortcuts::Answer{.line = "unanswered", .refused = true};
}

class ShortcutTest : public RunFixture {
protected:
    // The end of Back Up Now's refusal over a library's folder that holds something where
    // its disk is gone: the command that takes it as it is.
    static std::string asItIs(const Path& folder) {
        return " Back it up as it is with: orrery take-as-it-is " + folder.string();
    }

    // A model ready to back up: access, a usable destination, nothing running.
    BackupModel& ready() {
        BackupModel& m = model();
        EXPECT_TRUE(m.rules().canBackUp());
        return m;
    }
};

TEST_F(ShortcutTest, BackUpNowWhenIdleAndReadyStartsAManualRunAndAnswersOnceItCopies) {
    BackupModel& m = ready();
    m.photos()->askedBy(NotchPlan::Origin::nightly);
    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNowReply(m, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(m.rules().activity(), Activity::backup);
    EXPECT_EQ(m.photos()->origin(), NotchPlan::Origin::manual);
    EXPECT_TRUE(drivers[0]->settings.network);
    report(*drivers[0], progress(1, RunProgress::Phase::looking, 0, 0));
    EXPECT_TRUE(answers.empty()) << "the run may still refuse";
    report(*drivers[0], progress(2, RunProgress::Phase::copying, 0, 10));
    EXPECT_EQ(answers, std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}});

    EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = Words::key::shortcutAlready()}}))
        << "the backup asked for runs";
    EXPECT_EQ(drivers.size(), 1u) << "a second call starts nothing";
    finish(*drivers[0], clean());
    EXPECT_EQ(answers.size(), 1u) << "its end answers no second time";
}

TEST_F(ShortcutTest, BackUpNowDecidesOnceTheRefreshHasCountedTheLibrary) {
    BackupModel& m = ready();
    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNow(&m, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    EXPECT_TRUE(drivers.empty()) << "the refresh has yet to end";
    workers->runJobs();
    scheduler->drain();
    ASSERT_EQ(drivers.size(), 1u);
    report(*drivers[0], progress(1, RunProgress::Phase::copying, 0, 10));
    EXPECT_EQ(answers, std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}});

    BackupModel& refusing = model();
    refusing.drive()->changeDestination(std::nullopt);
    answers.clear();
    Shortcuts::backUpNow(&refusing, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    EXPECT_TRUE(answers.empty());
    workers->runJobs();
    scheduler->drain();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].refused);
    EXPECT_EQ(drivers.size(), 1u);
}

// The run says whether it started: a run that ends before it copies (the engine's progress
// goes from looking to finishing) was refused by one of its checks, and the answer is why.
TEST_F(ShortcutTest, BackUpNowThatTheRunRefusesSaysWhyAndCarriesNothingOn) {
    BackupModel& m = ready();
    std::vector<Shortcuts::Answer> answers;
    const auto backUpNow = [&] {
        Shortcuts::backUpNow(&m, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
        workers->runJobs();
        scheduler->drain();
    };
    backUpNow();
    ASSERT_EQ(drivers.size(), 1u);
    report(*drivers[0], progress(1, RunProgress::Phase::looking, 0, 0));
    report(*drivers[0], progress(2, RunProgress::Phase::finishing, 0, 0));
    EXPECT_TRUE(answers.empty()) << "not started, but not ended yet";
    const StopReason room = StopReason::notEnoughRoom(2'000'000'000, 300'000'000);
    finish(*drivers[0], RunReport{.stop = room, .planned = 29});
    const std::string why = Words::footStop(room, 0, 29, m.drive()->driveName());
    EXPECT_EQ(answers, (std::vector<Shortcuts::Answer>{{.line = why, .refused = true}}));
    EXPECT_EQ(m.rules().foot(true).line, why);
    EXPECT_EQ(m.rules().resumeCounts(), std::nullopt);
    EXPECT_TRUE(m.rules().nextPendingLines().empty()) << "nothing to carry on from";

    // With a stopped run's work carried, the refused run carries that on still.
    answers.clear();
    backUpNow();
    ASSERT_EQ(drivers.size(), 2u);
    finish(*drivers[1], RunReport{.stop = room, .carried = JobCarry{.files = 5, .total = 34}, .planned = 29});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].refused);
    EXPECT_EQ(m.rules().resumeCounts(), (ResumeCounts{.done = 5, .total = 34}));

    // A run that cannot open its catalog makes no run at all, and says so as refused.
    answers.clear();
    const Path catalog = m.catalogs().forBackup(m.drive()->rememberedId().value());
    fs::remove(catalog);
    fs::create_directories(catalog);
    backUpNow();
    EXPECT_EQ(drivers.size(), 2u);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].refused);
}

TEST_F(ShortcutTest, BackUpNowThatCannotStartIsRefusedWithTheFootersFullLineAndStartsNothing) {
    // Each case, and what the answer adds to the footer's line: the drive card's reason,
    // or the command that sets a folder.
    const struct {
        std::string name;
        std::function<void(BackupModel&)> arrange;
        std::string added;
    } cases[] = {
        {"check running", [](BackupModel& m) { ModelProbe(m).setCheck(BackupModel::Check::running(1, 9)); }, ""},
        {"no destination", [](BackupModel& m) { m.drive()->changeDestination(std::nullopt); },
         ". Choose a folder with: orrery use-folder DIR."},
        {"no photos access", [](BackupModel& m) { ModelProbe(m).setAccess(BackupModel::Access::denied); }, ""},
        {"drive gone", [this](BackupModel& m) {
             fs::remove_all(backup);
             m.drive()->refresh();
         }, ""},
        {"read-only drive", [](BackupModel& m) { ModelProbe(m).setDriveUse(DriveUse::unusable(DriveUse::Reason::readOnly())); },
         ". " + Words::key::driveReadOnly()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackupModel& m = model();
        c.arrange(m);
        const std::string line = m.rules().foot(true).line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line, Words::key::axStarted());
        EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = line + c.added, .refused = true}}));
        EXPECT_TRUE(drivers.empty());
        EXPECT_NE(m.rules().activity(), Activity::backup);
        ModelProbe(m).setCheck(std::nullopt);
        ModelProbe(m).setAccess(BackupModel::Access::allowed);
        fs::create_directories(backup);
        m.drive()->changeDestination(backup);
    }
}

TEST_F(ShortcutTest, WithoutAModelEachShortcutAnswersItsFixedTextAndTouchesNothing) {
    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNow(nullptr, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    EXPECT_EQ(answers, (std::vector<Shortcuts::Answer>{{.line = Words::key::shortcutNotBacking(), .refused = true}}));
    EXPECT_EQ(Shortcuts::stopBackup(nullptr), Words::key::shortcutNothing());
    EXPECT_EQ(Shortcuts::currentBackup(nullptr), Words::key::shortcutNotBacking());
    EXPECT_EQ(Shortcuts::lastBackup(nullptr), Words::key::cardNever());
    EXPECT_TRUE(useFolder(nullptr, backup).refused);
}

TEST_F(ShortcutTest, StopBackupStopsOnlyWhatRunsAndSaysWhetherItDid) {
    BackupModel& m = ready();
    ModelProbe(m).checkStop() = std::make_shared<FilesStop>();
    ModelProbe(m).filesStop() = std::make_shared<FilesStop>();
    EXPECT_EQ(Shortcuts::stopBackup(&m), Words::key::shortcutNothing());
    EXPECT_FALSE(ModelProbe(m).checkStop()->isStopped());
    EXPECT_FALSE(ModelProbe(m).filesStop()->isStopped());

    ModelProbe(m).setCheck(BackupModel::Check::running(1, 9));
    EXPECT_EQ(Shortcuts::stopBackup(&m), Words::key::footCheckStopped()) << "no pick-up is promised for a check";
    EXPECT_TRUE(ModelProbe(m).checkStop()->isStopped());

    ModelProbe(m).setCheck(std::nullopt);
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(Shortcuts::stopBackup(&m), Words::key::shortcutStopped());
    EXPECT_EQ(driver->stopped, StopReason::user());
    EXPECT_EQ(m.rules().activity(), Activity::backup) << "the stop waits for nothing";
}

TEST_F(ShortcutTest, CurrentBackupIsTheFootersLineWhileWorkGoesOn) {
    BackupModel& m = ready();
    EXPECT_EQ(Shortcuts::currentBackup(&m), Words::key::shortcutNotBacking());

    ModelProbe(m).setFilesRunning(true);
    const std::string line = m.rules().foot(true).line;
    EXPECT_NE(line, Words::key::shortcutNotBacking());
    EXPECT_NE(line, m.rules().readyFoot());
    EXPECT_EQ(Shortcuts::currentBackup(&m), line);

    ModelProbe(m).setFilesRunning(false);
    ModelProbe(m).setCheck(BackupModel::Check::running(2, 9));
    EXPECT_EQ(Shortcuts::currentBackup(&m), m.rules().foot(true).line);
}

TEST_F(ShortcutTest, LastBackupJoinsTheCardsLinesAlsoBeforeAnyBackup) {
    BackupModel& m = ready();
    const std::vector<std::string> lines = m.rules().lastBackupLines();
    ASSERT_FALSE(lines.empty());
    const std::string answer = Shortcuts::lastBackup(&m);
    EXPECT_EQ(answer, ShortcutReply::join(lines));
    EXPECT_NE(answer.find(lines[0]), std::string::npos);
    EXPECT_TRUE(answer.ends_with(".")) << answer;
}

TEST_F(ShortcutTest, AMissingLibraryFolderStartsNoRunAndTheCardAndTheVerbsNameIt) {
    std::optional<std::string>& missing = libraryAccess->missing;
    missing = "/media/alice/Photos/Pictures";
    BackupModel m(context, photos, runServices());
    m.drive()->changeDestination(backup);
    const std::string line = Words::key::libraryMissing(*missing);
    EXPECT_EQ(m.library()->missing(), missing);
    EXPECT_FALSE(m.rules().canBackUp());
    EXPECT_EQ(m.rules().photosCardLines(), (std::vector<std::string>{line, Words::key::libraryMissingLine()}));
    // Also over the summary of the run before, which would otherwise take the footer.
    ModelProbe(m).setReport(clean());
    EXPECT_EQ(m.rules().foot(true).line, line);

    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNow(&m, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    workers->runJobs();
    scheduler->drain();
    EXPECT_EQ(answers, (std::vector<Shortcuts::Answer>{{.line = line, .refused = true}}));
    m.triggers()->consider(RunPolicy::Trigger::manual);
    EXPECT_TRUE(drivers.empty()) << "no run, so nothing on the drive is taken for deleted";

    // The folder is back: the next refresh lets the backup run.
    missing.reset();
    Shortcuts::backUpNow(&m, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    workers->runJobs();
    scheduler->drain();
    ASSERT_EQ(drivers.size(), 1u);
    report(*drivers[0], progress(1, RunProgress::Phase::copying, 0, 10));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back(), (Shortcuts::Answer{.line = Words::key::axStarted()}));
    EXPECT_EQ(m.library()->missing(), std::nullopt);
}

// A disk mounted on the library's folder and then unmounted leaves the folder behind on the
// disk beneath: that is a library that is not there, whatever was saved into it since, not
// one of no photos. Another disk mounted at its place (the library moved whole to a new
// disk) is read. Something where the disk is no longer mounted may also be the library put
// back on the disk beneath: the user is asked, and the folder is read once they take it.
TEST_F(ShortcutTest, ALibraryFolderWhoseDiskIsNotMountedIsMissingUntilItsDiskIsBackOrItIsTakenAsItIs) {
    const VolumeFacts::Identity disk{.uuid = "PICTURES-DISK", .device = "8:33"};
    const VolumeFacts::Identity root{.uuid = "ROOT", .device = "259:2"};
    enum class Missing { no, untilRemounted, untilTaken };
    const struct {
        const char* name;
        bool remembered;  // a run found photos there on `disk` before
        VolumeFacts::Identity now;
        bool mountedThere;  // `now` is mounted on the library's folder (else at the top)
        std::vector<std::string> holds;
        Missing missing;
    } cases[] = {
        {"the disk unmounted", true, root, false, {}, Missing::untilRemounted},
        {"only hidden names at its mount point", true, root, false, {".directory"}, Missing::untilRemounted},
        {"a screenshot saved into its mount point", true, root, false, {"Screenshots"}, Missing::untilRemounted},
        {"the same disk again, at another device number", true, {.uuid = "PICTURES-DISK", .device = "8:49"}, true, {},
         Missing::no},
        {"the library moved whole to another disk at its place", true, {.uuid = "NEW-DISK", .device = "8:49"}, true,
         {"IMG_1.JPG"}, Missing::no},
        {"another disk at its place without a UUID", true, {.uuid = std::nullopt, .device = "8:33"}, true, {"IMG_1.JPG"},
         Missing::no},
        {"the library put back on the computer's disk", true, root, false, {"IMG_1.JPG"}, Missing::untilTaken},
        {"no run found photos there yet", false, root, false, {}, Missing::no},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().remove("folderVolumes");
        const Path pictures = folder(std::string("Pictures ") + c.name, {"IMG_1.JPG"});
        // The library's folder lies on `at`, mounted on `mount`; any other folder on no
        // volume that can be read.
        disks->systemVolumes = false;
        disks->volumes = {{pictures, disk}};
        disks->mounts = {{pictures, pictures}};
        std::optional<VolumeFacts::Identity>& at = disks->volumes[pictures];
        std::optional<Path>& mount = disks->mounts[pictures];
        ModelServices services = runServices();
        services.library = pictures;
        BackupModel m(context, photos, std::move(services));
        m.drive()->changeDestination(backup);
        const size_t before = drivers.size();
        if (c.remembered) {
            EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}}));
            ASSERT_EQ(drivers.size(), before + 1);
            finish(*drivers.back(), clean());
        }

        at = c.now;
        mount = c.mountedThere ? pictures : Path("/");
        std::filesystem::remove_all(pictures);
        folder(pictures.filename().string(), c.holds);
        const std::vector<Shortcuts::Answer> answer = replyToBackUpNow(m);
        if (c.missing != Missing::no) {
            const std::string line = Words::key::libraryMissing(pictures.string());
            const bool holds = c.holds == std::vector<std::string>{"Screenshots"} || c.missing == Missing::untilTaken;
            // Where something lies, the verb's user is told how to take it, as the card offers.
            EXPECT_EQ(answer, (std::vector<Shortcuts::Answer>{
                                  {.line = holds ? line + "." + asItIs(pictures) : line, .refused = true}}));
            EXPECT_EQ(m.library()->missing(), pictures.string());
            EXPECT_EQ(m.rules().photosCardLines(), (std::vector<std::string>{line, Words::key::libraryMissingLine()}));
            EXPECT_EQ(m.library()->missingHoldsSomething(), holds) << "the user is asked only where something lies there";
            EXPECT_EQ(drivers.size(), before + (c.remembered ? 1 : 0)) << "no run, so nothing is set aside";
            if (c.missing == Missing::untilRemounted) {
                // Once the screenshot is gone the bare mount point is still not the library.
                std::filesystem::remove_all(pictures / "Screenshots");
                m.library()->checkMissing();  // as the verb's refresh reads it
                EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = line, .refused = true}}));
                at = disk;
                mount = pictures;
                m.library()->checkMissing();
            } else {
                m.library()->takeAsItIs();
            }
            EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}}));
        } else {
            EXPECT_EQ(answer, (std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}}));
        }
        EXPECT_EQ(m.library()->missing(), std::nullopt);
        EXPECT_FALSE(m.library()->missingHoldsSomething());
        ASSERT_FALSE(drivers.empty());
        finish(*drivers.back(), clean());
    }
}

// What lies in the library's folder where its disk is gone is told against what the last
// backup found there, on the Photos card and in Back Up Now's refusal, so that a screenshot
// saved into the bare mount point does not look like the library put back. The verb takes
// the folder as it is, as the card's action does, and the card then counts what a run reads.
TEST_F(ShortcutTest, ALibraryFolderWhereItsDiskWasIsToldByWhatItHoldsAndTheVerbTakesItAsItIs) {
    for (const std::string id : {"p1", "p2", "p3"}) photos->add(AssetRow{.id = id}, {ScriptedResource::of(1, id + ".JPG", id)});
    const Path pictures = folder("Pictures", {"p1.JPG"});
    disks->systemVolumes = false;
    disks->volumes = {{pictures, VolumeFacts::Identity{.uuid = "PICTURES-DISK", .device = "8:33"}}};
    disks->mounts = {{pictures, pictures}};
    ModelServices services = runServices();
    services.library = pictures;
    BackupModel m(context, photos, std::move(services));
    m.drive()->changeDestination(backup);
    ASSERT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}}));
    finish(*drivers.back(), clean());
    workers->runJobs();  // the run's end counts what it found there
    scheduler->drain();
    const size_t runs = drivers.size();

    // The disk is gone; what the source reads at its mount point now is one screenshot.
    disks->volumes[pictures] = VolumeFacts::Identity{.uuid = "ROOT", .device = "259:2"};
    disks->mounts[pictures] = Path("/");
    photos->removeAsset("p2").removeAsset("p3");
    const std::string line = Words::key::libraryMissing(pictures.string());
    const auto told = [&](int64_t now) {
        return std::vector<std::string>{line, Words::key::libraryHoldsAgainst(now, 3), Words::key::libraryMissingLine()};
    };
    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNow(&m, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    workers->runJobs();
    scheduler->drain();
    EXPECT_EQ(m.rules().photosCardLines(), told(1));
    EXPECT_EQ(answers, (std::vector<Shortcuts::Answer>{
                           {.line = line + ". " + Words::key::libraryHoldsAgainst(1, 3) + asItIs(pictures), .refused = true}}));
    EXPECT_EQ(drivers.size(), runs) << "nothing is set aside";
    EXPECT_NE(m.library()->counts(), (LibraryCounts{.photos = 1})) << "the library's own count is not the screenshot's";

    // The library put back on the disk beneath (two of its photos, say) reads as the library.
    photos->add(AssetRow{.id = "p2"});
    m.refresh();
    workers->runJobs();
    scheduler->drain();
    EXPECT_EQ(m.rules().photosCardLines(), told(2));

    // Only such a folder is taken, and only once.
    EXPECT_TRUE(Shortcuts::takeAsItIs(&m, backup).refused);
    EXPECT_TRUE(Shortcuts::takeAsItIs(&m, "Pictures").refused) << "not an absolute path";
    EXPECT_EQ(Shortcuts::takeAsItIs(&m, pictures),
              (Shortcuts::Answer{.line = pictures.string() + " is read as it is from now on: the next backup copies what it holds"}));
    workers->runJobs();
    scheduler->drain();
    EXPECT_EQ(m.library()->missing(), std::nullopt);
    EXPECT_EQ(m.library()->counts(), (LibraryCounts{.photos = 2})) << "the card counts what the run reads, not the 3 before";
    EXPECT_TRUE(Shortcuts::takeAsItIs(&m, pictures).refused) << "read already";
    EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}}));
}

TEST_F(ShortcutTest, ASkippedFileIsLoggedWithWhyKeptInTheHistoryAndCountedByLastBackup) {
    BackupModel& m = ready();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    RunReport report = clean();
    report.skipped = {BackupRunTypes::Skip::make("Trips/IMG_2.JPG",
                                                 BackupRunTypes::Skip::Reason::failed("Permission denied"), "IMG_2.JPG"),
                      BackupRunTypes::Skip::make("IMG_3.JPG", BackupRunTypes::Skip::Reason::readBack())};
    const RecordingLog log;
    finish(*driver, report);
    workers->runJobs();

    std::vector<std::string> lines;
    for (const auto& entry : log.entries()) lines.push_back(entry.message);
    const std::vector<std::string> expected{"IMG_2.JPG (Trips/IMG_2.JPG) was not copied: Permission denied",
                                            "IMG_3.JPG was not copied: " + Words::key::skipReadBack()};
    for (const std::string& line : expected) EXPECT_NE(std::ranges::find(lines, line), lines.end()) << line;
    const auto saved = savedHistory();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(saved[0].skipped.size(), 2u);
    EXPECT_EQ(saved[0].skipped[0].reason, BackupRunTypes::Skip::Reason::failed("Permission denied"));

    // The reply says what the card shows below its lines: that files were skipped.
    std::vector<std::string> reply = m.rules().lastBackupLines();
    reply.push_back(Words::key::cardSkipped(2));
    EXPECT_EQ(Shortcuts::lastBackup(&m), ShortcutReply::join(reply));
    // Also in an instance that started after the run, from the history.
    BackupModel later(context, photos, runServices());
    EXPECT_EQ(later.rules().latestSkipped(), 2);
    EXPECT_NE(Shortcuts::lastBackup(&later).find(Words::key::cardSkipped(2)), std::string::npos);
    // While a check is shown the card lists nothing skipped, and the reply neither.
    ModelProbe(m).setCheck(BackupModel::Check::running(1, 9));
    EXPECT_EQ(Shortcuts::lastBackup(&m).find(Words::key::cardSkipped(2)), std::string::npos);
}

TEST_F(ShortcutTest, CurrentBackupWhenIdleTellsHowTheLatestRunStoppedUntilACheckSpeaks) {
    BackupModel& m = ready();
    ModelProbe(m).setReport(RunReport{.stop = StopReason::notEnoughRoom(100, 10)});
    const std::string stopped = Words::stopLine(StopReason::notEnoughRoom(100, 10), m.drive()->driveName());
    EXPECT_EQ(Shortcuts::currentBackup(&m), stopped);
    EXPECT_EQ(m.rules().latestStop(), StopReason::notEnoughRoom(100, 10));

    ModelProbe(m).setCheck(BackupModel::Check::running(2, 9));
    EXPECT_EQ(Shortcuts::currentBackup(&m), m.rules().foot(true).line) << "work going on comes first";
    ModelProbe(m).setCheck(std::nullopt);
    ModelProbe(m).setReport(RunReport{});
    EXPECT_EQ(Shortcuts::currentBackup(&m), Words::key::shortcutNotBacking()) << "a run without a stop";
}

TEST_F(ShortcutTest, UseFolderTakesAnAbsoluteFolderWhileNothingRunsAndSaysWhyNot) {
    BackupModel& m = ready();
    const RecordingLog log;
    const auto logged = [&] { return log.entries().empty() ? std::string() : log.entries().back().message; };
    const Path other = folder("Other");
    const Path file = backup.parent_path() / "file";
    writeFile(file, "x");
    const struct {
        std::string name;
        Path path;
        std::string reason;
    } refusals[] = {
        {"relative", "Other", "Other: not an absolute path"},
        {"missing", other / "missing", (other / "missing").string() + ": No such file or directory"},
        {"a file", file, file.string() + ": Not a directory"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(useFolder(&m, c.path), (Shortcuts::Answer{.line = c.reason, .refused = true}));
        EXPECT_EQ(m.drive()->destination(), backup);
        EXPECT_EQ(logged(), c.path.string() + " did not become the backup folder: " + c.reason);
    }

    const Shortcuts::Answer taken = useFolder(&m, other);
    EXPECT_EQ(m.drive()->destination(), other);
    EXPECT_FALSE(taken.refused);
    EXPECT_EQ(logged(), "the backup folder is now " + other.string());
    // The folder, then the drive card: the drive's name first, its room last.
    EXPECT_TRUE(taken.line.starts_with(other.string() + "\nDrive\n")) << taken.line;
    EXPECT_TRUE(taken.line.ends_with("\n" + m.rules().driveCardLines().back())) << taken.line;

    ASSERT_NE(backUpNow(), nullptr);
    EXPECT_EQ(useFolder(&m, backup), (Shortcuts::Answer{.line = m.rules().foot(true).line, .refused = true}))
        << "work runs";
    EXPECT_EQ(m.drive()->destination(), other);
}

}  // namespace
}  // namespace orrery::test
