// The looks at the drive, the library and the file sources: made on workers, never on the
// main thread; a disk that answers late is being read, not absent, and what waits for it
// (Back Up Now, a nightly start, a check) starts or is refused for what it answers; a disk
// silent for long is told as not answering, once in the journal, and nothing is opened on it.
#include "Orrery/shell/Shortcuts.h"
#include "Orrery/tests/RunFixture.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/RecordingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace orrery::test
