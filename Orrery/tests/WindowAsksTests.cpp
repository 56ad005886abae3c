// What a window may do through the hub and its concerns: take a folder, forget what it may
// forget, change the schedule, and nothing else; what it may not do is refused and logged.
#include "Orrery/tests/DriveFixture.h"
#include "testing/model/ModelProbe.h"

#include "OrreryCore/run/RunProgress.h"
#include "Orrery/model/StoredRecord.h"
#include "testing/RecordingCalls.h"
#include "testing/RecordingLog.h"

#include <QUrl>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace orrery::test {
namespace {

using WindowAsksTest = DriveFixture;

// The error lines the model logged, in order.
std::vector<std::string> errors(const RecordingLog& log) {
    std::vector<std::string> lines;
    // Lines of other levels are passed over, so a test can compare the whole list exactly even
    // when the model logs more than errors.
    for (const auto& entry : log.entries())
        if (entry.level == larkspur::Log::Level::error) lines.push_back(entry.message);
    return lines;
}

// The order of the asks matters. Both refusals come while no destination is set, so nullopt after
// them shows that a refused folder leaves nothing behind. After that the destination moves between
// `first` and `second`, so that each check can tell a folder just taken from one left over.
TEST_F(WindowAsksTest, AFolderIsTakenByPathOrByDropOnlyWhenItIsAFolderAndNothingRuns) {
    const auto model = makeModel();
    const Path first = folder("First");
    const Path second = folder("Second");
    const Path file = first.parent_path() / "a file";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // model looks at it.
    std::ofstream(file) << "not a folder";

    // usedFolder gives back the reason for a refusal, or nullopt when the folder was taken.
    EXPECT_EQ(usedFolder(*model, "Relative/Path"), "Relative/Path: not an absolute path");
    // The reason is built with strerror, so the expectation follows the wording of the C library
    // the test runs on.
    EXPECT_EQ(usedFolder(*model, file), file.string() + ": " + std::strerror(ENOTDIR));
    EXPECT_EQ(model->drive()->destination(), std::nullopt);
    EXPECT_EQ(usedFolder(*model, first), std::nullopt);
    EXPECT_EQ(model->drive()->destination(), first);

    // A drop takes the first folder among what was dropped, each URL decoded once.
    const QVariantList dropped{QUrl::fromLocalFile(QString::fromStdString(file.string())),
                               QUrl::fromLocalFile(QString::fromStdString(second.string())), QString("not a url")};
    // The file stands ahead of the folder in the list, so ending at `second` shows that the search
    // goes on past an item that is no folder.
    EXPECT_TRUE(model->dropFolder(dropped));
    EXPECT_EQ(model->drive()->destination(), second);
    // A file alone is looked at, since only the look tells it is no folder, and not taken.
    model->drive()->changeDestination(first);
    // True says only that there was something to look at; whether it was taken shows in the
    // destination alone.
    EXPECT_TRUE(model->dropFolder({QUrl::fromLocalFile(QString::fromStdString(file.string()))}));
    EXPECT_EQ(model->drive()->destination(), first);
    // The refused asks below name `first`, so the destination must be another folder for a wrongly
    // taken one to show.
    model->drive()->changeDestination(second);
    // What is no local path is not looked at.
    EXPECT_FALSE(model->dropFolder({QString("not a url")}));

    // While a run shows progress, nothing is taken and the reason is the status line.
    ModelProbe(*model).setProgress(RunProgress{});
    EXPECT_EQ(usedFolder(*model, first), model->rules().foot(true).line);
    EXPECT_FALSE(model->dropFolder({QUrl::fromLocalFile(QString::fromStdString(first.string()))}));
    EXPECT_EQ(model->drive()->destination(), second);
}

// Each property is first given a real value, which must be refused, and then an empty one, which
// must clear it. The refusals have to come first, while there is still something to keep.
TEST_F(WindowAsksTest, AWindowMayOnlyForgetTheReportAndTheSecondDrive) {
    const auto model = makeModel();
    ModelProbe(*model).setReport(RunReport{});
    model->drive()->setOtherDrive(DriveSlot{.path = "/media/me/Spare"});
    const RecordingLog log;

    // setProperty returns true even for a refused value, because Qt reports only that the property
    // exists and was written to. The refusal itself shows in the value kept and in the log.
    EXPECT_TRUE(model->photos()->setProperty("report", QVariantMap{{"copied", 3}}));
    EXPECT_TRUE(model->drive()->setProperty("otherDrive", "/media/me/Else"));
    EXPECT_TRUE(model->photos()->report());
    EXPECT_TRUE(model->drive()->otherDrive());
    EXPECT_EQ(errors(log), (std::vector<std::string>{"report was refused: a window may only clear the report",
                                                     "otherDrive was refused: a window may only forget the second drive"}));

    // Two kinds of empty value are tried, an invalid QVariant and one holding nullptr. QML's
    // undefined and null arrive as these, so both have to count as clearing.
    EXPECT_TRUE(model->photos()->setProperty("report", QVariant()));
    EXPECT_TRUE(model->drive()->setProperty("otherDrive", QVariant::fromValue(nullptr)));
    EXPECT_EQ(model->photos()->report(), std::nullopt);
    EXPECT_EQ(model->drive()->otherDrive(), std::nullopt);
    // The forgotten drive is stored as the four bytes of a JSON null and the key stays. A missing
    // key would give the empty vector here and fail.
    EXPECT_EQ(defaults().bytes("otherDrive").value_or(std::vector<uint8_t>{}), (std::vector<uint8_t>{'n', 'u', 'l', 'l'}))
        << "forgetting is stored";
}

TEST_F(WindowAsksTest, TheScheduleChangesFromItsOwnMapAndAMalformedOneChangesNothing) {
    const auto model = makeModel();
    hub::Scheduling& scheduling = *model->scheduling();
    // Starting from the model's own map keeps every other entry valid, so the change of one key is
    // the only difference.
    QVariantMap wanted = scheduling.scheduleValue().toMap();
    wanted["onConnect"] = true;
    EXPECT_TRUE(scheduling.changeSchedule(wanted));
    EXPECT_TRUE(scheduling.schedule().onConnect);
    EXPECT_EQ(scheduling.scheduleValue().toMap(), wanted);
    EXPECT_TRUE(storedRecord::read<Schedule>(defaults(), "schedule").value_or(Schedule{}).onConnect) << "and stored";

    const Schedule before = scheduling.schedule();
    const RecordingLog log;
    QVariantMap broken = wanted;
    // The last hour of a day is 23, so 24 is the first value past the range. The rest of the map
    // is the one just accepted, which leaves the hour as the only ground for a refusal.
    broken["hour"] = 24;
    EXPECT_FALSE(scheduling.changeSchedule(broken));
    scheduling.setRepeat("fortnightly");
    EXPECT_TRUE(scheduling.setProperty("nightlySince", "tomorrow"));
    EXPECT_EQ(scheduling.schedule(), before);
    EXPECT_EQ(scheduling.nightlySince(), std::nullopt);
    // This is an ASSERT because the lines below index the list up to 2.
    ASSERT_EQ(errors(log).size(), 3u);
    EXPECT_TRUE(errors(log)[0].starts_with("changeSchedule was refused: ")) << errors(log)[0];
    EXPECT_EQ(errors(log)[1], "setRepeat was refused: no such repeat: fortnightly");
    EXPECT_EQ(errors(log)[2], "nightlySince was refused: not a date: tomorrow");
}

// Three login statuses times two kinds of schedule give six rounds, each with its own
// RecordingCalls and model, so `loginSets` starts empty every time.
TEST_F(WindowAsksTest, TurningEitherScheduleOnOpensAtLoginUnlessItDoesOrAwaitsApprovalAndOffNeverStopsIt) {
    using Status = larkspur::LoginItem::Status;
    struct Case {
        Status status;
        bool registers;
    };
    for (const Case c : {Case{Status::off, true}, Case{Status::on, false}, Case{Status::needsApproval, false}}) {
        for (const bool timed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "status " << int(c.status) << (timed ? ", timed" : ", on connect"));
            RecordingCalls calls;
            // The status is set before the model is built, so the model never sees another one.
            calls.loginStatus = c.status;
            ModelServices held = services();
            held.desktop = calls.calls();
            BackupModel model(context, nullptr, held);
            hub::Scheduling& scheduling = *model.scheduling();
            const auto turn = [&](bool on) { timed ? scheduling.setNightly(on) : scheduling.setOnConnect(on); };
            turn(true);
            EXPECT_EQ(timed ? scheduling.schedule().nightly : scheduling.schedule().onConnect, true);
            EXPECT_EQ(calls.loginSets, c.registers ? std::vector<bool>{true} : std::vector<bool>{});
            turn(false);
            EXPECT_FALSE(scheduling.schedule().isOn());
            // Turning off must add no `false` to the list: with status off it stays at one `true`,
            // and with the other two it stays empty.
            EXPECT_EQ(calls.loginSets, c.registers ? std::vector<bool>{true} : std::vector<bool>{});
        }
    }
}

TEST_F(WindowAsksTest, AllowingAccessPublishesTheAnswerWhenItComesAndNothingOnceTheModelIsGone) {
    // The fake keeps the callback instead of answering, so the test chooses the moment of the
    // answer. `answer` is a reference and therefore also sees the callback of the second ask.
    libraryAccess->holdsAnswer = true;
    std::function<void(LivePhotoSource::Access)>& answer = libraryAccess->held;
    // What the system says when asked again: the user's answer, once given.
    LivePhotoSource::Access& system = access;
    system = LivePhotoSource::Access::notAsked;
    auto model = std::make_unique<BackupModel>(context, nullptr, services());
    model->library()->allowAccess();
    // Calling an empty std::function would throw, so the test stops here if nothing was asked.
    ASSERT_TRUE(answer);
    EXPECT_EQ(model->library()->access(), LivePhotoSource::Access::notAsked) << "nothing is published before the answer";
    system = LivePhotoSource::Access::limited;
    answer(LivePhotoSource::Access::limited);
    EXPECT_EQ(model->library()->access(), LivePhotoSource::Access::limited);

    model->library()->allowAccess();
    // The callback belongs to `libraryAccess` and outlives the model. No expectation follows the
    // last call: the test passes if the call returns without touching the destroyed model.
    model.reset();
    answer(LivePhotoSource::Access::allowed);  // the answer to a model that went reaches nothing
}

}  // namespace
}  // namespace orrery::test
