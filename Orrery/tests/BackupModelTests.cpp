/*
 * Checks the state the backup model keeps: what it restores from the defaults, what its setters
 * store and signal, and which screen, activity and answers follow from its fields. Stored values
 * and the history file have to be in place before make(), because they are read while the model is
 * built. After that ModelProbe assigns fields directly, so a state such as a running backup needs
 * no real run. Values derived for a window are announced when the event loop turns, which the test
 * does by hand with processEvents().
 */
#include "Orrery/tests/ModelFixture.h"
#include "testing/model/ModelProbe.h"

#include "LarkspurKit/Json.h"
#include "drive-and-files/HistoryStore.h"
#include "testing/ScriptedPhotoSource.h"

#include <QCoreApplication>

#include <string>

namespace orrery::test {
namespace {

using Access = LivePhotoSource::Access;
using Screen = BackupModel::Screen;
using Activity = BackupModel::Activity;

// Records are stored as bytes, not as text, and the type counts: a string under a key that expects
// bytes is read as no value.
larkspur::UserDefaults::Bytes bytes(const std::string& text) {
    return larkspur::UserDefaults::Bytes(text.begin(), text.end());
}

// Keeps a removed key, "<absent>", apart from a stored JSON null, "null"; the tests below rely on
// that difference.
std::string text(const std::optional<larkspur::UserDefaults::Bytes>& stored) {
    return stored ? std::string(stored->begin(), stored->end()) : "<absent>";
}

using ModelStateTest = ModelFixture;

TEST_F(ModelStateTest, EmptyDefaultsGiveAModelWithNothingSetUp) {
    const auto model = make();
    EXPECT_EQ(model->drive()->destination(), std::nullopt);
    EXPECT_EQ(model->options(), BackupOptions::standard);
    EXPECT_EQ(model->scheduling()->schedule(), Schedule::make(false, false, 2, Schedule::Repeat::daily, 1, 1));
    EXPECT_EQ(model->drive()->otherDrive(), std::nullopt);
    EXPECT_FALSE(model->notices()->noticesOn());
    EXPECT_TRUE(model->files()->fileSources().empty());
    // Access is already allowed, even without a photo source, so the missing drive is what decides
    // the screen.
    EXPECT_EQ(model->rules().screen(), Screen{Screen::NoDrive{}});
    EXPECT_FALSE(model->rules().canBackUp());
    EXPECT_EQ(model->library()->access(), Access::allowed);
    EXPECT_EQ(ModelProbe(*model).settings()->runDate, now);
    EXPECT_NE(ModelProbe(*model).runId(), ModelProbe(*model).checkId());
    // The optional records are written back as null, never left undecodable.
    EXPECT_EQ(text(defaults().bytes("lastCheck")), "null");
    EXPECT_EQ(text(defaults().bytes("otherDrive")), "null");
}

TEST_F(ModelStateTest, StoredSettingsAreRestored) {
    const BackupModel::LastBackup last{.date = larkspur::Date{800'000'000}, .added = 12};
    const LastCheck check{.date = larkspur::Date{800'000'100}, .ok = 5, .look = 1, .backupId = "B1"};
    const DriveSlot slot{.path = "/media/me/Spare", .backupId = "B2"};
    const auto schedule = Schedule::make(true, true, 5, Schedule::Repeat::weekly, 3, 1);
    // Differs from the standard in one option, so the comparison below cannot pass by falling back
    // to the default.
    auto options = BackupOptions::standard;
    options.includeHidden = true;
    defaults().set("destination", std::string("/media/me/Drive"));
    // This record and "backup" are spelled out by hand, which pins their key names. The ones
    // passed through encode only prove a round trip, so a renamed key would go unnoticed for them
    // here.
    defaults().set("lastBackup", bytes(R"({"date":800000000,"added":12})"));
    defaults().set("lastCheck", bytes(larkspur::json::encode(check).dump()));
    defaults().set("backup", bytes(R"({"path":"/media/me/Drive","id":"B1"})"));
    defaults().set("otherDrive", bytes(larkspur::json::encode(slot).dump()));
    defaults().set("schedule", bytes(larkspur::json::encode(schedule).dump()));
    defaults().set("options", bytes(larkspur::json::encode(options).dump()));
    defaults().set("nightlySince", larkspur::Date{700'000'000});
    defaults().set("fileSources", std::vector<std::string>{"Documents", "Desktop"});
    defaults().set("notices", true);

    const auto model = make();
    EXPECT_EQ(model->drive()->destination(), std::filesystem::path("/media/me/Drive"));
    EXPECT_EQ(defaults().text("destination"), "/media/me/Drive");
    EXPECT_EQ(model->drive()->lastBackup(), last);
    EXPECT_EQ(model->checking()->lastCheck(), check);
    EXPECT_EQ(model->drive()->backupRef(), (BackupModel::BackupRef{.path = "/media/me/Drive", .id = "B1"}));
    EXPECT_EQ(model->drive()->otherDrive(), slot);
    EXPECT_EQ(model->scheduling()->schedule(), schedule);
    EXPECT_EQ(model->options(), options);
    EXPECT_EQ(model->scheduling()->nightlySince(), larkspur::Date{700'000'000});
    // The sources come back as a set: the stored order is not kept.
    EXPECT_EQ(model->files()->fileSources(), (std::set<std::string>{"Desktop", "Documents"}));
    EXPECT_TRUE(model->notices()->noticesOn());
}

TEST_F(ModelStateTest, UnreadableValuesFallBack) {
    // Each value is broken in its own way: a text where a number belongs, a missing path, no JSON
    // at all, text instead of bytes, an array instead of an object, an integer instead of a date,
    // a text instead of a boolean. Each key falls back by itself, and building the model must not
    // fail.
    defaults().set("lastCheck", bytes(R"({"date":1,"ok":"many"})"));
    defaults().set("otherDrive", bytes(R"({"backupId":"B2"})"));
    defaults().set("lastBackup", bytes("not json"));
    defaults().set("backup", std::string("a text, not bytes"));
    defaults().set("schedule", bytes(R"({"hour":"two"})"));
    defaults().set("options", bytes("[]"));
    // The number is one the test above restores as a date; here the stored type alone makes it
    // unreadable.
    defaults().set("nightlySince", int64_t{700'000'000});
    defaults().set("notices", std::string("yes"));

    const auto model = make();
    EXPECT_EQ(model->checking()->lastCheck(), std::nullopt);
    // Building the model has already replaced the unreadable bytes, so the next start finds a
    // proper null.
    EXPECT_EQ(text(defaults().bytes("lastCheck")), "null");
    EXPECT_EQ(model->drive()->otherDrive(), std::nullopt);
    EXPECT_EQ(text(defaults().bytes("otherDrive")), "null");
    EXPECT_EQ(model->drive()->lastBackup(), std::nullopt);
    EXPECT_EQ(model->drive()->backupRef(), std::nullopt);
    EXPECT_EQ(model->scheduling()->schedule(), Schedule::make(false, false, 2, Schedule::Repeat::daily, 1, 1));
    EXPECT_EQ(model->options(), BackupOptions::standard);
    EXPECT_EQ(model->scheduling()->nightlySince(), std::nullopt);
    EXPECT_FALSE(model->notices()->noticesOn());
}

TEST_F(ModelStateTest, RecordsAreStoredAsTheirJsonAndNoneAsNullOrNothing) {
    const auto model = make();
    ModelProbe(*model).setLastCheck(LastCheck{.date = larkspur::Date{10.5}, .ok = 3, .look = 0, .backupId = "B"});
    // The exact text is compared, so the order of the keys and the form of the numbers are part of
    // what is stored. A date is written as a floating-point number: 10.5 stays 10.5, and the whole
    // 20 below becomes 20.0.
    EXPECT_EQ(text(defaults().bytes("lastCheck")), R"({"date":10.5,"ok":3,"look":0,"backupId":"B"})");
    model->drive()->setOtherDrive(DriveSlot{.path = "/media/me/Spare"});
    // A slot without a backup identifier leaves the key out instead of writing null.
    EXPECT_EQ(text(defaults().bytes("otherDrive")), R"({"path":"/media/me/Spare"})");
    ModelProbe(*model).setBackupRef(BackupModel::BackupRef{.path = "/media/me/Drive", .id = "B"});
    // The probe only assigns the field; this call is what stores it.
    model->drive()->saveBackupRef();
    EXPECT_EQ(text(defaults().bytes("backup")), R"({"path":"/media/me/Drive","id":"B"})");
    model->drive()->setLastBackup(BackupModel::LastBackup{.date = larkspur::Date{20}, .added = 4});
    EXPECT_EQ(text(defaults().bytes("lastBackup")), R"({"date":20.0,"added":4})");

    ModelProbe(*model).setBackupRef(std::nullopt);
    model->drive()->saveBackupRef();
    EXPECT_EQ(text(defaults().bytes("backup")), "null");
    model->drive()->setLastBackup(std::nullopt);
    // Clearing the last backup removes its key, whereas clearing the backup reference above stores
    // null. Code that reads the defaults has to accept both as none.
    EXPECT_EQ(defaults().bytes("lastBackup"), std::nullopt);

    // A text that cannot be encoded removes the key instead of storing half a record.
    model->drive()->setOtherDrive(DriveSlot{.path = "/media/\xff"});
    EXPECT_EQ(defaults().bytes("otherDrive"), std::nullopt);
}

TEST_F(ModelStateTest, ASetterSignalsEvenWhenTheValueStaysTheSame) {
    const auto model = make();
    int paused = 0;
    int drive = 0;
    QObject::connect(model->photos(), &hub::PhotosRun::pausedChanged, [&] { ++paused; });
    QObject::connect(model->drive(), &hub::Destination::otherDriveChanged, [&] { ++drive; });
    ModelProbe(*model).setPaused(false);
    ModelProbe(*model).setPaused(false);
    // The other drive is already empty after make() with empty defaults, so this changes nothing
    // and must still signal. Listeners therefore cannot take a signal as proof of a new value.
    model->drive()->setOtherDrive(std::nullopt);
    EXPECT_EQ(paused, 2);
    EXPECT_EQ(drive, 1);
}

// One row: the fields to assign, then the four answers expected from them.
struct DerivedCase {
    const char* name;
    Access access;
    std::optional<std::string> destination;
    // Empty means that no verdict on the drive is known yet. The screen is then Ready, but no
    // backup may start.
    std::optional<DriveUse> driveUse;
    bool progress;
    bool filesRunning;
    std::optional<BackupModel::Check> check;
    Screen screen;
    Activity activity;
    bool isRunning;
    bool canBackUp;
};

// These constants have to stay above derivedCases, which copies them: objects at namespace scope
// are initialised in the order they are written in the file.
const auto usable = DriveUse::usable();
const auto readOnly = DriveUse::unusable(DriveUse::Reason::readOnly());
const auto doneCheck = BackupModel::Check::done({}, false, false);

// The less obvious rows: a running backup keeps the Ready screen even when access is denied, a
// files run alone counts as a backup, and a finished check counts as idle and allows a backup
// again, while a running one blocks it.
const DerivedCase derivedCases[] = {
    {"ready and idle", Access::allowed, "/d", usable, false, false, {}, {Screen::Ready{}}, Activity::idle, false, true},
    {"limited access counts", Access::limited, "/d", usable, false, false, {}, {Screen::Ready{}}, Activity::idle, false,
     true},
    {"running backup, access denied", Access::denied, "/d", usable, true, false, {}, {Screen::Ready{}},
     Activity::backup, true, false},
    {"no access", Access::notAsked, "/d", usable, false, false, {}, {Screen::NoAccess{Access::notAsked}},
     Activity::idle, false, false},
    {"no drive", Access::allowed, {}, usable, false, false, {}, {Screen::NoDrive{}}, Activity::idle, false, false},
    {"verdict unknown", Access::allowed, "/d", {}, false, false, {}, {Screen::Ready{}}, Activity::idle, false, false},
    {"drive unusable", Access::allowed, "/d", readOnly, false, false, {}, {Screen::Unusable{"Drive",
     DriveUse::Reason::readOnly()}}, Activity::idle, false, false},
    {"files run alone", Access::allowed, "/d", usable, false, true, {}, {Screen::Ready{}}, Activity::backup, true,
     false},
    {"check running", Access::allowed, "/d", usable, false, false, BackupModel::Check::running(1, 4),
     {Screen::Ready{}}, Activity::check, true, false},
    {"check done", Access::allowed, "/d", usable, false, false, doneCheck, {Screen::Ready{}}, Activity::idle, false,
     true},
};

TEST_F(ModelStateTest, DerivedValuesFollowTheFields) {
    // The scripted source is needed because without a photo source canBackUp() is false in every
    // row.
    const auto model = make(std::make_shared<ScriptedPhotoSource>());
    // One model serves all rows, so each round assigns every field; one left out would keep the
    // value of the row before.
    for (const auto& c : derivedCases) {
        SCOPED_TRACE(c.name);
        ModelProbe(*model).setAccess(c.access);
        ModelProbe(*model).setDestination(c.destination ? std::optional(std::filesystem::path(*c.destination)) : std::nullopt);
        // Has to match the name in the "drive unusable" row's expected screen.
        ModelProbe(*model).setDriveName("Drive");
        ModelProbe(*model).setDriveUse(c.driveUse);
        // A default progress is enough, since its presence is what marks the run.
        ModelProbe(*model).setProgress(c.progress ? std::optional(RunProgress{}) : std::nullopt);
        ModelProbe(*model).setFilesRunning(c.filesRunning);
        ModelProbe(*model).setCheck(c.check);
        EXPECT_EQ(model->rules().screen(), c.screen);
        EXPECT_EQ(model->rules().activity(), c.activity);
        EXPECT_EQ(model->isRunning(), c.isRunning);
        EXPECT_EQ(model->rules().canBackUp(), c.canBackUp);
    }
}

TEST_F(ModelStateTest, AWindowsDerivedValueFollowsAnyFieldOnceATurnUntilDropped) {
    const auto model = make(std::make_shared<ScriptedPhotoSource>());
    int told = 0;
    int computed = 0;
    // Registers a function that computes the value and one that is told of changes. The index
    // returned is the handle for reading the value and for dropping it.
    const std::size_t index = model->status()->derive<std::string>(
        [&] {
            ++computed;
            return model->drive()->driveName() + (model->photos()->paused() ? " paused" : "");
        },
        [&] { ++told; });
    EXPECT_EQ(model->status()->derivedValue<std::string>(index), "");

    // Read before the turn's announcement, it is already up to date; told once for the turn.
    ModelProbe(*model).setDriveName("Travel");
    ModelProbe(*model).setPaused(true);
    // Reading brings the value up to date early but does not use up the announcement: the listener
    // is still told when the loop turns, once for both assignments.
    EXPECT_EQ(model->status()->derivedValue<std::string>(index), "Travel paused");
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);

    // A field it does not read is assigned: computed again, the same, not told.
    const int before = computed;
    // The model does not track which fields a function reads, so any assignment leads to a new
    // computation; comparing the result with the old one decides whether the listener is told.
    ModelProbe(*model).setTimeLeft(12.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(computed, before + 1);
    EXPECT_EQ(told, 1);

    // Dropped: never computed or told again.
    model->status()->underive(index);
    ModelProbe(*model).setDriveName("Home");
    QCoreApplication::processEvents();
    EXPECT_EQ(computed, before + 1);
    EXPECT_EQ(told, 1);

    // One told at once hears of each assignment that changes it, before the turn ends. It
    // takes the dropped value's place (windows opened and closed leave no empty places), and
    // the dropped value's listener is not told in its stead.
    int toldAtOnce = 0;
    const std::size_t again =
        model->status()->derive<bool>([&] { return model->photos()->paused(); }, [&] { ++toldAtOnce; }, /*atOnce=*/true);
    // An index is reused after underive(), so one kept beyond that point may refer to another
    // window's value.
    EXPECT_EQ(again, index);
    // Paused has been true since the first step, so this is a real change, and the count is right
    // without a turn of the loop. It also shows that registering alone told nobody.
    ModelProbe(*model).setPaused(false);
    EXPECT_EQ(toldAtOnce, 1);
    // The same value again, then a field the function does not read: neither changes the result,
    // so the count stays at 1.
    ModelProbe(*model).setPaused(false);
    ModelProbe(*model).setTimeLeft(3.0);
    EXPECT_EQ(toldAtOnce, 1);
    ModelProbe(*model).setPaused(true);
    EXPECT_EQ(toldAtOnce, 2);
    QCoreApplication::processEvents();
    // Still the one call from the first turn.
    EXPECT_EQ(told, 1);
}

TEST_F(ModelStateTest, NoPhotoSourceMeansNoBackup) {
    const auto model = make();
    ModelProbe(*model).setDestination(std::filesystem::path("/d"));
    ModelProbe(*model).setDriveUse(DriveUse::usable());
    EXPECT_EQ(model->rules().screen(), Screen{Screen::Ready{}});
    // The fields match the "ready and idle" row above and only the source is missing. The screen
    // does not show that, so a caller has to ask canBackUp() and not infer it from Ready.
    EXPECT_FALSE(model->rules().canBackUp());
}

// Traced by its dates: nothing gives none; switched on at 100 gives 100; a backup at 200 gives
// 200; switched on again at 300 gives 300; with the switch-on date cleared, the backup's 200
// counts again.
TEST_F(ModelStateTest, TheScheduleAnchorIsTheLaterOfLastBackupAndSwitchOn) {
    const auto model = make();
    EXPECT_EQ(model->scheduling()->anchor(), std::nullopt);
    model->scheduling()->saveNightlySince(larkspur::Date{100});
    EXPECT_EQ(model->scheduling()->anchor(), larkspur::Date{100});
    model->drive()->setLastBackup(BackupModel::LastBackup{.date = larkspur::Date{200}, .added = 1});
    EXPECT_EQ(model->scheduling()->anchor(), larkspur::Date{200});
    model->scheduling()->saveNightlySince(larkspur::Date{300});
    EXPECT_EQ(model->scheduling()->anchor(), larkspur::Date{300});
    model->scheduling()->saveNightlySince(std::nullopt);
    EXPECT_EQ(model->scheduling()->anchor(), larkspur::Date{200});
}

TEST_F(ModelStateTest, DriveHistoryTakesTheCurrentBackupsEntries) {
    auto entry = [](std::string id) {
        HistoryEntry e;
        e.backupId = std::move(id);
        return e;
    };
    const auto model = make();
    // Without a destination or a known identity no entry matches, although the history itself is
    // not empty.
    ModelProbe(*model).setHistory({entry("A"), entry("B"), entry("A")});
    EXPECT_TRUE(model->rules().driveHistory().empty());

    ModelProbe(*model).setDestination(std::filesystem::path("/media/me/Drive"));
    ModelProbe(*model).setBackupRef(BackupModel::BackupRef{.path = "/media/me/Other", .id = "B"});
    EXPECT_TRUE(model->rules().driveHistory().empty()) << "the remembered identity belongs to another folder";

    // With the remembered reference pointing to another folder, this identifier decides which
    // entries belong to the drive.
    ModelProbe(*model).setRenderBackupId("B");
    EXPECT_EQ(model->rules().driveHistory(), std::vector{entry("B")});

    ModelProbe(*model).setBackupRef(BackupModel::BackupRef{.path = "/media/me/Drive", .id = "A"});
    // The reference now matches the destination and wins over the "B" still set above. Both "A"
    // entries are kept; they are not merged.
    EXPECT_EQ(model->rules().driveHistory(), (std::vector{entry("A"), entry("A")}));
}

TEST_F(ModelStateTest, TheHistoryFileIsLoadedFromTheStateFolder) {
    std::filesystem::create_directories(context->folders().app);
    HistoryEntry entry;
    entry.backupId = "A";
    // Written to the place the model reads from, and before make(), since the history is loaded
    // while the model is built.
    HistoryStore(context->folders().app / "history.json").save({entry});
    const auto model = make();
    ASSERT_EQ(model->history().size(), 1u);
    EXPECT_EQ(model->history()[0].backupId, "A");
}

}  // namespace
}  // namespace orrery::test
