// The looks at the drive, the library and the file sources: made on workers, never on the
// main thread; a disk that answers late is being read, not absent, and what waits for it
// (Back Up Now, a nightly start, a check) starts or is refused for what it answers; a disk
// silent for long is told as not answering, once in the journal, and nothing is opened on it.
#include "Orrery/model/FileUrl.h"
#include "Orrery/shell/Shortcuts.h"
#include "Orrery/tests/RunFixture.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/model/ModelProbe.h"
#include "testing/model/ThreadWorkers.h"
#include "testing/RecordingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

class ModelLook : public RunFixture {
protected:
    ModelLook() {
        // The looks wait on the manual workers, so that the test says when a disk answers.
        looks = workers;
        disks->drive = Disks::Verdict{.use = DriveUse::usable(), .volumeName = "Slow"};
    }

    // The disks answer: every look out returns, and what it found is shown.
    void answer() {
        while (workers->runJobs() + scheduler->drain() > 0) {
        }
    }

    int silenceLines() const {
        const auto entries = log.entries();
        return static_cast<int>(std::ranges::count_if(entries, [](const larkspur::Log::Entry& entry) {
            return entry.message.find("has not answered") != std::string::npos;
        }));
    }

    RecordingLog log;
};

TEST_F(ModelLook, ADriveThatAnswersLateIsBeingReadAndBackUpNowWaitsForItThenStarts) {
    // The run says that it copies, past every check that could refuse it, before it ends.
    runsSay = progress(1, RunProgress::Phase::copying, 0, 0);
    BackupModel& m = model();
    // A disk waking from sleep takes seconds over its first read: it is being read, not
    // missing, and nothing is taken from a look that has not come back.
    scheduler->advance(5);
    EXPECT_EQ(m.drive()->driveQuiet(), hub::DriveQuiet::reading);
    EXPECT_EQ(m.rules().driveCardLines(), (std::vector<std::string>{"Backup", Words::key::cardReading()}));
    EXPECT_EQ(m.rules().foot(true).line, Words::key::driveReading("Backup"));
    EXPECT_FALSE(m.rules().canBackUp());
    EXPECT_EQ(silenceLines(), 0);

    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNow(&m, [&](Shortcuts::Answer said) { answers.push_back(std::move(said)); });
    EXPECT_TRUE(answers.empty()) << "the verb waits for the drive's answer";
    EXPECT_TRUE(drivers.empty());
    answer();
    ASSERT_EQ(drivers.size(), 1u) << "the run starts once the drive answered";
    EXPECT_EQ(m.drive()->driveQuiet(), std::nullopt);
    EXPECT_EQ(m.drive()->driveName(), "Slow");
    EXPECT_EQ(answers, std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}});
}

TEST_F(ModelLook, ANightlyStartWhileTheDriveIsReadWaitsForItsAnswer) {
    BackupModel& m = model();
    answer();
    m.scheduling()->change(Schedule::make(false, true, 2, Schedule::Repeat::daily, 1, 1));
    m.drive()->setLastBackup(BackupModel::LastBackup{now.adding(-2 * day), 1});
    // The look the start asks for is slow to come back: the start waits, then runs.
    m.triggers()->consider(RunPolicy::Trigger::nightly);
    EXPECT_TRUE(drivers.empty());
    scheduler->advance(5);
    answer();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(m.photos()->origin(), NotchPlan::Origin::nightly);
}

TEST_F(ModelLook, ADriveSilentForLongIsNotAnsweringOnceInTheJournalAndNothingOpensOnIt) {
    BackupModel& m = model();
    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNow(&m, [&](Shortcuts::Answer said) { answers.push_back(std::move(said)); });
    int opened = 0;
    disks->opens = [&](const Path&) -> std::shared_ptr<DriveWriter> {
        ++opened;
        throw std::runtime_error("opened a drive that has not answered");
    };
    scheduler->advance(29);
    EXPECT_TRUE(answers.empty());
    scheduler->advance(1);
    EXPECT_EQ(m.drive()->driveQuiet(), hub::DriveQuiet::notAnswering);
    EXPECT_EQ(m.rules().driveCardLines(), (std::vector<std::string>{"Backup", Words::key::cardNotAnswering()}));
    ASSERT_EQ(answers.size(), 1u) << "the verb is answered once the drive is told as not answering";
    EXPECT_TRUE(answers[0].refused);
    EXPECT_EQ(answers[0].line, Words::key::driveNotAnswering("Backup"));

    // Refreshes and starts while it stays silent add no journal line and open nothing.
    for (int again = 0; again < 3; ++again) {
        m.refresh();
        m.backUpNow();
        scheduler->advance(40);
    }
    EXPECT_EQ(silenceLines(), 1);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(drivers.empty());

    // It answers at last: its facts are shown, and a silence after that is told again.
    answer();
    EXPECT_EQ(m.drive()->driveQuiet(), std::nullopt);
    EXPECT_EQ(m.drive()->driveName(), "Slow");
    m.refresh();
    scheduler->advance(30);
    EXPECT_EQ(silenceLines(), 2);
}

// A drive that is there is told for what is so, never as one to plug in: a record that
// cannot be read (and why), a folder gone from a disk that is there. Only a drive whose
// volume is gone is one to plug in.
TEST_F(ModelLook, ADriveThatIsThereIsToldWhatIsSoAndAnUnreadableRecordIsJournalledOnce) {
    const VolumeFacts::Identity stick{.uuid = "STICK-1", .device = "8:1"};
    disks->drive = Disks::Verdict{.use = DriveUse::usable(), .volumeName = "Stick", .volumeId = stick};
    writeInfo(backup, "B1");
    BackupModel& m = model();
    answer();
    ModelProbe(m).setBackupRef(BackupModel::BackupRef{.path = backup.string(), .id = "B1"});
    m.refresh();
    answer();
    ASSERT_EQ(m.drive()->driveName(), "Stick");
    const Path record = backup / std::string(BackupFiles::info);
    const std::string tooLarge = "it is larger than 1048576 bytes";

    struct Case {
        std::string name;
        std::function<void()> make;
        std::string card;
        std::string foot;
    };
    const std::vector<Case> cases = {
        {"bad JSON", [&] { writeFile(record, "{not json"); }, "", ""},
        {"too large", [&] { writeFile(record, std::string(BackupInfo::largestFile + 1, ' ')); },
         Words::key::cardRecordUnreadable(tooLarge), Words::key::driveRecordUnreadable("Stick", tooLarge)},
        {"not a regular file",
         [&] {
             std::filesystem::remove(record);
             std::filesystem::create_directory(record);
         },
         Words::key::cardRecordUnreadable("it is not a regular file"),
         Words::key::driveRecordUnreadable("Stick", "it is not a regular file")},
        {"folder gone from the disk that is there",
         [&] {
             disks->volumes[backup.parent_path()] = stick;
             std::filesystem::remove_all(backup);
         },
         Words::key::cardFolderMissing(), Words::key::driveFolderMissing("Stick")},
        {"unplugged",
         [&] {
             disks->volumes.clear();
             disks->drive = std::nullopt;
         },
         Words::key::cardNotConnected(), Words::key::driveAway("Stick")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        for (int again = 0; again < 3; ++again) {
            m.refresh();
            answer();
        }
        const auto lines = m.rules().driveCardLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Stick");
        if (c.card.empty()) {
            // The decoder's own reason, whatever its words.
            EXPECT_TRUE(lines[1].starts_with("Backup record can't be read: ")) << lines[1];
            EXPECT_TRUE(m.rules().foot(true).line.starts_with("The backup record on Stick can't be read ("));
        } else {
            EXPECT_EQ(lines[1], c.card);
            EXPECT_EQ(m.rules().foot(true).line, c.foot);
        }
        EXPECT_FALSE(m.rules().canBackUp());
        const auto answers = replyToBackUpNow(m);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].refused);
        EXPECT_EQ(answers[0].line, m.rules().foot(true).line);
    }
    // Three refreshes for each of three reasons: one line a reason.
    const auto entries = log.entries();
    EXPECT_EQ(std::ranges::count_if(entries,
                                    [](const larkspur::Log::Entry& entry) {
                                        return entry.message.find("is unreadable") != std::string::npos;
                                    }),
              3);
    EXPECT_TRUE(drivers.empty());
}

// A folder on the computer's own disk, not seen on a drive yet, that is gone is missing,
// not a drive to plug in.
TEST_F(ModelLook, AFolderGoneFromTheComputersOwnDiskIsMissing) {
    disks->startupDisk = true;
    BackupModel& m = model();
    answer();
    std::filesystem::remove_all(backup);
    m.refresh();
    answer();
    EXPECT_EQ(m.rules().driveCardLines()[1], Words::key::cardFolderMissing());
    EXPECT_EQ(m.rules().foot(true).line, Words::key::driveFolderMissing(m.drive()->driveName()));
}

TEST_F(ModelLook, ALaterLookSupersedesOneStillOutAndTheLibraryAndSourcesAreLookedAtOffTheMainThread) {
    surroundings->away = {"iCloud Drive", "Desktop"};
    BackupModel& m = model();
    EXPECT_TRUE(m.files()->offeredSources().empty()) << "no source is offered before its look answers";
    EXPECT_EQ(m.library()->access(), LivePhotoSource::Access::notAsked) << "read on a worker, not yet";
    disks->drive = Disks::Verdict{.use = DriveUse::usable(), .volumeName = "Later"};
    m.refresh();
    answer();
    EXPECT_EQ(m.drive()->driveName(), "Later") << "only the newest look is shown";
    EXPECT_EQ(m.files()->offeredSources(), std::vector<std::string>{"Documents"});
    EXPECT_EQ(m.library()->access(), access);
}

// A library whose folder's disk blocks every call, until let go (or 10 s, so that a test
// fails rather than hangs).
class StalledLibrary final : public LibraryAccess {
public:
    Access read() override { return Access::allowed; }
    std::optional<std::string> unavailable() override {
        std::unique_lock hold(mutex_);
        stalled_.wait_for(hold, std::chrono::seconds(10), [this] { return released_; });
        return std::nullopt;
    }
    void ask(std::function<void(Access)> given) override { given(Access::allowed); }
    bool offersSettings() const override { return false; }
    void openSettings() override {}
    void release() {
        {
            std::scoped_lock hold(mutex_);
            released_ = true;
        }
        stalled_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable stalled_;
    bool released_ = false;  // guarded by mutex_
};

// A library that stalls holds its own look, not the drive's: after the look's patience it
// is told as not answering, once in the journal, and Back Up Now is refused for it while
// the drive, which answers, is shown as it is; once it answers, a backup can start again.
TEST_F(ModelLook, ALibrarySilentForLongIsNotAnsweringAndStartsNoRunWhileTheDriveAnswers) {
    const auto library = std::make_shared<StalledLibrary>();
    const auto threads = std::make_shared<ThreadWorkers>(scheduler);
    struct Release {
        StalledLibrary& library;
        ~Release() { library.release(); }
    } release{*library};
    ModelServices services = runServices();
    services.looks = threads;
    services.libraryAccess = library;
    services.library = Path("/media/me/Pictures");
    auto m = std::make_unique<BackupModel>(context, photos, std::move(services));
    m->drive()->changeDestination(backup);
    ASSERT_TRUE(threads->settle(1));
    EXPECT_EQ(m->drive()->driveName(), "Slow");

    std::vector<Shortcuts::Answer> answers;
    Shortcuts::backUpNow(m.get(), [&](Shortcuts::Answer said) { answers.push_back(std::move(said)); });
    ASSERT_TRUE(threads->settle(1));
    scheduler->advance(29);
    EXPECT_TRUE(answers.empty()) << "the verb waits for the library's answer";
    scheduler->advance(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].refused);
    EXPECT_EQ(answers[0].line, Words::key::libraryNotAnswering("/media/me/Pictures"));
    EXPECT_EQ(m->drive()->driveQuiet(), std::nullopt) << "the drive answered: it is not blamed";
    EXPECT_EQ(m->drive()->driveName(), "Slow");
    EXPECT_FALSE(m->rules().canBackUp());
    EXPECT_TRUE(drivers.empty());
    const auto lines = [&] {
        const auto entries = log.entries();
        return std::ranges::count_if(entries, [](const larkspur::Log::Entry& entry) {
            return entry.message.starts_with("the library folder /media/me/Pictures has not answered");
        });
    };
    m->refresh();
    ASSERT_TRUE(threads->settle(1));
    scheduler->advance(40);
    EXPECT_EQ(lines(), 1);

    library->release();
    ASSERT_TRUE(threads->settle());
    EXPECT_EQ(m->library()->notAnswering(), std::nullopt);
    EXPECT_TRUE(m->rules().canBackUp());
}

// A folder the user takes is read on a worker: the main thread goes on while the read is
// held, and the folder is taken, its backup claimed, once the read answers.
TEST_F(ModelLook, AFolderTheUserTakesIsReadOffTheMainThreadAndTakenWhenTheReadAnswers) {
    const Path other = folder("Other");
    writeInfo(other, "B2");
    const std::vector<std::pair<std::string, std::function<void(BackupModel&)>>> roads{
        {"Choose Folder",
         [&](BackupModel& m) {
             calls.openAnswer = {FileUrl::of(other)};
             m.chooseFolder();
         }},
        {"a second drive",
         [&](BackupModel& m) {
             calls.openAnswer = {FileUrl::of(other)};
             m.addSecondDrive();
         }},
        {"a switch", [&](BackupModel& m) { m.drive()->switchDestination(other); }},
        {"a drop", [&](BackupModel& m) { EXPECT_TRUE(m.dropFolder({FileUrl::of(other)})); }},
    };
    for (const auto& [name, take] : roads) {
        SCOPED_TRACE(name);
        const auto m = makeModel();
        // As the road before left it: the second drive it may have made is forgotten.
        m->drive()->setOtherDrive(std::nullopt);
        m->drive()->changeDestination(backup);
        answer();
        take(*m);
        EXPECT_EQ(m->drive()->destination(), backup) << "nothing is taken before the read answers";
        EXPECT_EQ(m->drive()->otherDrive(), std::nullopt);
        answer();
        EXPECT_EQ(m->drive()->destination(), other);
        ASSERT_TRUE(m->drive()->facts().info);
        EXPECT_EQ(m->drive()->facts().info->id, "B2");
        EXPECT_EQ(m->drive()->driveName(), "Slow");
        const bool swapped = name == "a second drive" || name == "a switch";
        EXPECT_EQ(m->drive()->otherDrive().has_value(), swapped);
    }
}

// use-folder answers from what the looks found, once they have answered: the folder's drive
// as its own look read it.
TEST_F(ModelLook, UseFolderAnswersOnceTheFolderAndItsDriveHaveBeenRead) {
    BackupModel& m = model();
    answer();
    const Path stranger = folder("Stranger", {"notes.txt"});
    std::vector<Shortcuts::Answer> answers;
    Shortcuts::useFolder(&m, stranger, [&](Shortcuts::Answer said) { answers.push_back(std::move(said)); });
    EXPECT_TRUE(answers.empty()) << "the verb waits for the folder's read";
    EXPECT_EQ(m.drive()->destination(), backup);
    answer();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].refused);
    const std::string first = stranger.string() + ": " + Words::driveRefusal(DriveUse::Reason::otherFiles());
    EXPECT_TRUE(answers[0].line.starts_with(first + "\nSlow\n")) << answers[0].line;
    EXPECT_EQ(m.drive()->destination(), stranger);
    EXPECT_EQ(m.drive()->driveUse(), DriveUse::unusable(DriveUse::Reason::otherFiles()));
}

// A choice still being read is dropped, and answered so, for a newer one or when the
// destination moves meanwhile; one whose disk is silent for 30 s is refused as not
// answering, once in the journal, and is never taken when it answers after all.
TEST_F(ModelLook, AChoiceOvertakenOrSilentForLongIsNotTaken) {
    BackupModel& m = model();
    answer();
    const Path first = folder("First");
    const Path second = folder("Second");
    const Path third = folder("Third");
    const Path slow = folder("Slow");
    std::vector<Shortcuts::Answer> answers;
    const auto use = [&](const Path& path) {
        Shortcuts::useFolder(&m, path, [&](Shortcuts::Answer said) { answers.push_back(std::move(said)); });
    };
    const auto overtaken = [](const Path& path) {
        return Shortcuts::Answer{.line = path.string() + ": another folder became the backup folder while it was read",
                                 .refused = true};
    };

    use(first);
    use(second);
    ASSERT_EQ(answers.size(), 1u) << "the older choice is answered at once";
    EXPECT_EQ(answers[0], overtaken(first));
    answer();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].refused) << answers[1].line;
    EXPECT_EQ(m.drive()->destination(), second);

    use(third);
    m.drive()->changeDestination(backup);
    answer();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], overtaken(third));
    EXPECT_EQ(m.drive()->destination(), backup);

    use(slow);
    scheduler->advance(29);
    EXPECT_EQ(answers.size(), 3u);
    scheduler->advance(1);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3], (Shortcuts::Answer{.line = Words::key::driveNotAnswering(slow.string()), .refused = true}));
    answer();
    EXPECT_EQ(m.drive()->destination(), backup) << "an answer after the silence is dropped";
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(silenceLines(), 1);
}

// A mounted volume is searched for the backups on a worker: the second drive found on it
// becomes the destination when the search answers.
TEST_F(ModelLook, ABackupFoundOnAMountedVolumeIsTakenWhenTheSearchAnswers) {
    const Path gone = "/media/alice/Gone/Backup";
    const Path spare = folder("Spare");
    writeInfo(spare, "B2");
    mountPoint = volume.path();
    BackupModel& m = model();
    m.drive()->changeDestination(gone);
    ModelProbe(m).setBackupRef(BackupModel::BackupRef{.path = gone.string(), .id = "B1"});
    m.drive()->setOtherDrive(DriveSlot{.path = spare.string(), .backupId = "B2"});
    m.scheduling()->change(Schedule::make(true, false, 2, Schedule::Repeat::daily, 1, 1));
    m.start();
    answer();

    volumes.mount(volume.path().string());
    EXPECT_EQ(m.drive()->destination(), gone) << "nothing is taken before the search answers";
    answer();
    EXPECT_EQ(m.drive()->destination(), spare);
    ASSERT_TRUE(m.drive()->otherDrive());
    EXPECT_EQ(m.drive()->otherDrive()->path, gone.string());
}

TEST_F(ModelLook, AYearFolderOpensOnceTheLookAtItAnswers) {
    BackupModel& m = model();
    answer();
    std::filesystem::create_directories(backup / "2024");
    const struct {
        YearBox box;
        Path opened;
    } cases[] = {
        {YearBox{.year = 2024}, backup / "2024"},
        {YearBox{.year = 2019}, backup},
    };
    for (const auto& c : cases) {
        calls.opened.clear();
        m.drive()->openYearFolder(c.box);
        EXPECT_TRUE(calls.opened.empty());
        answer();
        EXPECT_EQ(calls.opened, std::vector<larkspur::Url>{FileUrl::of(c.opened)}) << c.box.key();
    }
    // The backup moved before the look answered: the box was the old one's.
    calls.opened.clear();
    m.drive()->openYearFolder(YearBox{.year = 2024});
    m.drive()->changeDestination(folder("Elsewhere"));
    answer();
    EXPECT_TRUE(calls.opened.empty());
}

}  // namespace
}  // namespace orrery::test
