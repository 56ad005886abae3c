/*
 * Tests how a model takes, judges and remembers the folder it backs up to. The tests lay out
 * folders on the fixture's temporary volume, make a model and drive it through its own calls, with
 * ModelProbe setting state that would otherwise need a run or a check. What the disk and the
 * folder panel answer comes from fixture members such as mountPoint, library, disks->judge and
 * calls.openAnswer, so these are set before the call that reads them. The defaults outlive a
 * model, and a second makeModel() in a test therefore acts as a restart that sees what the first
 * one stored.
 */
#include "Orrery/tests/DriveFixture.h"
#include "testing/model/ModelProbe.h"

#include "Orrery/model/FileUrl.h"
#include "Orrery/model/ModelValues.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/VolumeFacts.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

using Path = std::filesystem::path;
using Check = BackupModel::Check;
using LastBackup = BackupModel::LastBackup;

// The verdict on a folder whose files belong to no known backup. Two tests below expect it.
const DriveUse otherFiles = DriveUse::unusable(DriveUse::Reason::otherFiles());

using DestinationTest = DriveFixture;

// With no folder to ask, the name comes from the text of the path. A mount directory and a user's
// name are passed over: /media/alice/X/folder gives X. A path under no known mount directory, or
// /Volumes with nothing below it, gives its last part.
TEST_F(DestinationTest, AFolderThatIsNotThereIsNamedFromItsPath) {
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"/Volumes/X/folder", "X"},
        {"/media/alice/X/folder", "X"},
        {"/media/alice/Photo Backup/Photos copy", "Photo Backup"},
        {"/run/media/alice/Photo Backup", "Photo Backup"},
        {(home.home() / "Backups/Photos").string(), "Photos"},
        {"/Volumes", "Volumes"},
    };
    const auto model = makeModel();
    // Values set ahead of the loop, so that the checks after it can tell a fact that was left
    // alone from one that was reset.
    ModelProbe(*model).setDriveUnit(512);
    ModelProbe(*model).setSameDisk(true);
    for (const auto& c : cases) {
        model->drive()->changeDestination(Path(c.path));
        EXPECT_EQ(model->drive()->driveName(), c.name) << c.path;
        // An absent folder has no verdict at all, which is different from being refused: nothing
        // is known about its drive yet.
        EXPECT_EQ(model->drive()->driveUse(), std::nullopt) << c.path;
        EXPECT_EQ(model->drive()->driveFree(), std::nullopt) << c.path;
        EXPECT_EQ(model->drive()->folderLine(), std::nullopt) << c.path;
    }
    // Left as they were, for the card to keep showing.
    EXPECT_EQ(model->drive()->driveUnit(), 512);
    EXPECT_TRUE(model->drive()->sameDisk());
    // The last case of the loop is what stays stored, although that folder was not there either.
    EXPECT_EQ(defaults().text("destination"), "/Volumes");
    // Taking the destination away does reset the facts, unlike a folder that is merely absent, and
    // removes the stored path as well.
    model->drive()->changeDestination(std::nullopt);
    EXPECT_EQ(model->drive()->driveName(), "");
    EXPECT_EQ(model->drive()->facts(), BackupModel::Facts{});
    EXPECT_EQ(defaults().text("destination"), std::nullopt);
}

TEST_F(DestinationTest, APresentFolderShowsItsVolumesFacts) {
    const Path photos = folder("Photos");
    const auto model = makeModel();
    int published = 0;
    // The seven signals have one signature, so one loop connects them to one counter. It is a sum:
    // 7 after the first reading and 14 after the second fit one signal for each fact and reading.
    for (auto signal : {&hub::Destination::driveNameChanged, &hub::Destination::driveUseChanged,
                        &hub::Destination::factsChanged, &hub::Destination::driveFreeChanged,
                        &hub::Destination::driveUnitChanged, &hub::Destination::folderLineChanged,
                        &hub::Destination::sameDiskChanged})
        QObject::connect(model->drive(), signal, [&] { ++published; });
    model->drive()->changeDestination(photos);
    EXPECT_EQ(model->drive()->driveName(), "Drive");
    EXPECT_EQ(model->drive()->driveUse(), DriveUse::usable());
    EXPECT_EQ(model->drive()->driveFree(), 1'000'000'000'000);
    EXPECT_EQ(model->drive()->driveUnit(), 4096);
    // The folder's place within its volume: Photos lies directly under the mount point, so its
    // path there is just its name.
    EXPECT_EQ(model->drive()->folderLine(), "Photos");
    EXPECT_EQ(published, 7);
    // Nothing changes, and every fact is published again.
    model->drive()->refresh();
    EXPECT_EQ(published, 14);
    mountPoint = photos;  // the folder is the volume itself
    const auto atTop = makeModel();
    atTop->drive()->changeDestination(photos);
    // At the top of a volume there is no path below the mount point to show, so the line is absent
    // and not an empty text.
    EXPECT_EQ(atTop->drive()->folderLine(), std::nullopt);
}

// A folder with foreign files is accepted if it carries a backup's record or if the catalog kept
// for it names a file that is still there. Otherwise one visible file of the user's is enough to
// refuse it.
TEST_F(DestinationTest, OnlyAFolderHoldingFilesThatAreNoBackupsIsRefused) {
    // Names beginning with a dot and the Backup info folder do not count as the user's files, so
    // this folder passes as if it were empty, even without a record.
    const Path hidden = folder("Hidden", {".DS_Store", ".config/x", "Backup info/README.txt"});
    const Path stranger = folder("Stranger", {"notes.txt"});
    const Path recorded = folder("Recorded", {"notes.txt"});
    // The same notes.txt that gets Stranger refused is accepted here, because the record marks the
    // folder as a backup.
    writeInfo(recorded, "B1");
    const Path known = folder("Known", {"2024/b.jpg"});
    const Path moved = folder("Moved", {"2023/elsewhere.jpg"});
    const Path fresh = folder("Fresh");
    std::filesystem::create_directories(fresh / "lost+found");
    const auto model = makeModel();
    std::vector<std::string> paths;
    // Nineteen catalogued files are gone and one is left. The one must be enough, so the look
    // through the catalog may not give up at the missing ones.
    for (int n = 0; n < 19; ++n) paths.push_back("2024/gone-" + std::to_string(n) + ".jpg");
    paths.push_back("2024/b.jpg");  // the 20th entry
    writeCatalog(model->catalogs().forFolder(known), paths);
    // None of these may vouch for the folder: the first exists but climbs out to a neighbour, the
    // second is an absolute path outside it, and the third is not in this folder. Joining catalog
    // paths without checking them would accept Moved by the file in Stranger.
    writeCatalog(model->catalogs().forFolder(moved), {"../Stranger/notes.txt", "/etc/hostname", "2024/b.jpg"});

    const struct {
        Path folder;
        std::optional<Path> mount;
        DriveUse use;
    } cases[] = {
        {hidden, std::nullopt, DriveUse::usable()},
        {stranger, std::nullopt, otherFiles},
        {recorded, std::nullopt, DriveUse::usable()},
        {known, std::nullopt, DriveUse::usable()},
        {moved, std::nullopt, otherFiles},
        {fresh, fresh, DriveUse::usable()},  // the top of a fresh ext4 volume
        {fresh, std::nullopt, otherFiles},   // a folder of that name anywhere else is the user's
    };
    for (const auto& c : cases) {
        // Set before the change of destination, which is when the folder is judged. The two rows
        // for Fresh differ in nothing but this.
        mountPoint = c.mount;
        model->drive()->changeDestination(c.folder);
        EXPECT_EQ(model->drive()->driveUse(), c.use) << c.folder << (c.mount ? " at the top" : "");
    }
    // holdsOtherFiles() hands back a function, and the second pair of parentheses runs it. The
    // folder is looked at apart from the model's current destination.
    EXPECT_EQ(model->catalogs().holdsOtherFiles(stranger, std::nullopt)(), true);
}

// The verdict depends on where the folder lies relative to the library once links are resolved. It
// is refused if it is the library, lies inside it or is its direct parent.
TEST_F(DestinationTest, TheLibrarysOwnFolderInsideOrHoldingItIsRefusedAsAPhotoLibrary) {
    const DriveUse inLibrary = DriveUse::unusable(DriveUse::Reason::photosLibrary());
    const Path pictures = folder("Home/Pictures", {"IMG_1.jpg"});
    std::filesystem::create_directory_symlink(pictures, volume / "Link");
    // This name and Pictures Backup begin with the text of the library's own path. Comparing paths
    // as strings instead of part by part would refuse both.
    folder("Pictures2");
    folder("Home/Pictures Backup");
    folder("Deep/Inner");
    // Building the table also creates Home/Pictures/2024/Backup, so that Link/2024 exists through
    // the link by the time the cases run.
    const struct {
        Path destination;
        std::optional<DriveUse> verdict;
    } cases[] = {
        {pictures, inLibrary},
        {pictures.string() + "/", inLibrary},
        {folder("Home/Pictures/2024/Backup"), inLibrary},
        {volume / "Link", inLibrary},
        {volume / "Link" / "2024", inLibrary},
        {volume / "Home" / "Pictures Backup", DriveUse::usable()},
        {volume / "Pictures2", DriveUse::usable()},
        {volume / "Home", inLibrary},             // holds the library directly
        {volume.path(), otherFiles},                   // holds it further down: only its other files count
    };
    // The library's own path may be a link or contain a dot too. The verdicts must be the same for
    // the three spellings, so both sides of the comparison have to be resolved.
    for (const Path& given : {pictures, volume / "Link", volume / "Home" / "." / "Pictures"}) {
        // makeModel() copies the library path into the model's services, so it has to be set
        // first. A later change would not reach a model already made.
        library = given;
        const auto model = makeModel();
        for (const auto& c : cases) {
            SCOPED_TRACE(given.string() + " <- " + c.destination.string());
            model->drive()->changeDestination(c.destination);
            EXPECT_EQ(model->drive()->driveUse(), c.verdict);
        }
    }
    // A stored destination is judged at launch, and the card says why.
    library = pictures;
    // Stored before the model is made: no changeDestination() follows, so the verdict below can
    // only come from what the model does as it starts.
    defaults().set("destination", (pictures / "2024/Backup").string());
    const auto launched = makeModel();
    EXPECT_EQ(launched->drive()->driveUse(), inLibrary);
    EXPECT_FALSE(launched->rules().canBackUp());
    // The reason stands last among the lines of the drive card.
    EXPECT_EQ(launched->rules().driveCardLines().back(), Words::key::drivePhotosLibrary());
    // Cloud storage is still the first reason.
    disks->judge = [](const Path&) -> std::optional<ModelServices::Verdict> {
        return ModelServices::Verdict{.use = DriveUse::unusable(DriveUse::Reason::cloudFolder()), .volumeName = "Drive"};
    };
    // The stored folder still lies inside the library, so both reasons apply here, and the one the
    // disk gives wins over the one drawn from the library.
    EXPECT_EQ(makeModel()->drive()->driveUse(), DriveUse::unusable(DriveUse::Reason::cloudFolder()));
}

// What is shown about a folder is dropped when another one is taken, and kept when the same one is
// taken again.
TEST_F(DestinationTest, TheSameFolderAgainOnlyRefreshesTheDrive) {
    const Path photos = folder("Photos");
    const Path other = folder("Other");
    const auto model = makeModel();
    model->drive()->changeDestination(photos);
    // Fills in what a change of folder may clear, so that each check below sees a value that was
    // kept or removed, not one that was missing from the start. It is called again after a change
    // has emptied the model.
    const auto fill = [&](std::optional<Check> check) {
        model->library()->showYears({YearBox{.year = 2024, .items = 3}});
        model->library()->showRecent({"A"});
        ModelProbe(*model).setReport(RunReport{});
        model->drive()->showBackupBytes(10);
        ModelProbe(*model).setCheck(std::move(check));
    };
    const auto done = Check::done(BackupCheck::Report{}, false, false);
    fill(done);
    // A new Path made from the text: the folders are compared by value, so picking the same one
    // again in a panel does not empty the window.
    model->drive()->changeDestination(Path(photos.string()));
    EXPECT_EQ(model->library()->years().size(), 1u);
    EXPECT_EQ(model->library()->recent(), std::vector<std::string>{"A"});
    EXPECT_TRUE(model->photos()->report());
    EXPECT_EQ(model->checking()->check(), done);

    // Another folder makes the years, the recent items, the report, the bytes and a finished check
    // untrue, for they described the one before.
    model->drive()->changeDestination(other);
    EXPECT_TRUE(model->library()->years().empty());
    EXPECT_TRUE(model->library()->recent().empty());
    EXPECT_EQ(model->photos()->report(), std::nullopt);
    EXPECT_EQ(model->drive()->backupBytes(), std::nullopt);
    EXPECT_EQ(model->checking()->check(), std::nullopt);

    // A check still running is kept where a finished one was dropped above: it is work in
    // progress, not a result of the old folder to be thrown away.
    fill(Check::running(1, 5));
    model->drive()->changeDestination(photos);
    EXPECT_EQ(model->checking()->check(), Check::running(1, 5));
    // During a run the report stays too.
    ModelProbe(*model).setCheck(std::nullopt);
    fill(done);
    // Progress is what marks a run as going on. The finished check, dropped without a run, now
    // stays with the report, while the years are still cleared.
    ModelProbe(*model).setProgress(RunProgress{});
    model->drive()->changeDestination(other);
    EXPECT_TRUE(model->photos()->report());
    EXPECT_EQ(model->checking()->check(), done);
    EXPECT_TRUE(model->library()->years().empty());
}

// The folder panel, a drop and the use-folder request must end in the same state, so one sequence
// of folders is walked over each of them.
TEST_F(DestinationTest, AFolderTakenByAnyRoadShowsTheLastBackupItHolds) {
    const Path first = folder("First");
    const Path second = folder("Second");
    const Path empty = folder("Empty");
    writeInfo(first, "B1");
    writeInfo(second, "B2");
    // The newest entry for B2, but a stopped run does not count as its last backup. The choice
    // falls on the entry dated 800 with 4 copied, and B1's entry must not be mixed in.
    const HistoryEntry stopped{.date = larkspur::Date{900}, .backupId = "B2", .copied = 9, .stop = StopReason::user()};
    const HistoryEntry finished{.date = larkspur::Date{800}, .backupId = "B2", .copied = 4};
    const HistoryEntry other{.date = larkspur::Date{600}, .backupId = "B1", .copied = 20000};
    const LastBackup shown{.date = larkspur::Date{600}, .added = 20000};
    const std::function<void(BackupModel&, const Path&)> roads[] = {
        [&](BackupModel& model, const Path& to) {
            // The panel takes its answer from here, so the folder is set before chooseFolder()
            // asks.
            calls.openAnswer = {FileUrl::of(to)};
            model.chooseFolder();
        },
        [](BackupModel& model, const Path& to) { EXPECT_TRUE(droppedFolder(model, {FileUrl::of(to)})); },
        [](BackupModel& model, const Path& to) { EXPECT_EQ(usedFolder(model, to), std::nullopt); },
    };
    for (const auto& road : roads) {
        const auto model = makeModel();
        ModelProbe(*model).setHistory({stopped, finished, other});
        model->drive()->changeDestination(first);
        model->drive()->setLastBackup(shown);
        // The same folder again keeps the card as it is.
        road(*model, first);
        EXPECT_EQ(model->drive()->lastBackup(), shown);
        // The newest run of the folder's own backup that was not stopped.
        road(*model, second);
        EXPECT_EQ(model->drive()->destination(), second);
        EXPECT_EQ(model->drive()->lastBackup(), (LastBackup{.date = larkspur::Date{800}, .added = 4}));
        // A folder without a backup has no last backup, in memory and in the defaults.
        road(*model, empty);
        EXPECT_EQ(model->drive()->destination(), empty);
        EXPECT_EQ(model->drive()->lastBackup(), std::nullopt);
        // The stored value has to go too, or a restart would bring back the last backup of a
        // folder left behind.
        EXPECT_EQ(defaults().bytes("lastBackup"), std::nullopt);
        // The card's value was dropped on the way through the other two folders. It is built again
        // from the B1 entry in the history: date 600, with 20000 copied shown as 20000 added.
        road(*model, first);
        EXPECT_EQ(model->drive()->lastBackup(), shown);
    }
}

// The folder's record is read once however the folder is taken: its claim, its last backup
// and its drive's facts share that reading.
TEST_F(DestinationTest, AFolderTakenReadsItsRecordOnce) {
    const Path first = folder("First");
    const Path second = folder("Second");
    writeInfo(second, "B2");
    const std::string record = (second / "Backup info/backup.json").string();
    // The model works through the same faulty calls, as makeModel() hands them over, so its reads
    // of this one file can be counted from outside.
    const auto reads = [&] { return faulty->count(Call::read, record); };
    const int before = reads();
    // One reading may take several read calls, so its cost is measured here instead of being taken
    // as 1.
    ASSERT_TRUE(VolumeFacts::info(second.string(), *faulty));
    const int once = reads() - before;
    // Without this a record path that matched no call would let the comparison below pass as 0
    // equals 0.
    ASSERT_GT(once, 0);
    const std::vector<std::pair<std::string, std::function<void(BackupModel&)>>> roads{
        {"Choose Folder",
         [&](BackupModel& model) {
             calls.openAnswer = {FileUrl::of(second)};
             model.chooseFolder();
         }},
        {"a drop", [&](BackupModel& model) { EXPECT_TRUE(droppedFolder(model, {FileUrl::of(second)})); }},
        {"use-folder", [&](BackupModel& model) { EXPECT_EQ(usedFolder(model, second), std::nullopt); }},
        {"a second drive",
         [&](BackupModel& model) {
             calls.openAnswer = {FileUrl::of(second)};
             model.addSecondDrive();
         }},
    };
    for (const auto& [name, take] : roads) {
        SCOPED_TRACE(name);
        const auto model = makeModel();
        model->drive()->changeDestination(first);
        // Counted from here because the model has already started by now: from the second round
        // on, the stored destination is the folder left by the round before, and reading it at the
        // start must not count.
        const int start = reads();
        take(*model);
        EXPECT_EQ(model->drive()->destination(), second);
        ASSERT_TRUE(model->drive()->facts().info);
        EXPECT_EQ(model->drive()->facts().info->id, "B2");
        // Equal to the cost of one reading. A road that looked up the claim, the last backup and
        // the facts separately would come to a multiple of it.
        EXPECT_EQ(reads() - start, once);
    }
}

// When a second drive is added, the current one moves into the slot with its identifier and last
// backup, and the new one becomes the destination.
TEST_F(DestinationTest, AddingASecondDriveKeepsTheCurrentOneInTheSlot) {
    const Path first = folder("First");
    const Path second = folder("Second");
    writeInfo(second, "B2");
    HistoryEntry stopped{.date = larkspur::Date{900}, .backupId = "B2", .copied = 9, .stop = StopReason::user()};
    HistoryEntry finished{.date = larkspur::Date{800}, .backupId = "B2", .copied = 4};
    HistoryEntry older{.date = larkspur::Date{700}, .backupId = "B2", .copied = 2};
    const auto model = makeModel();
    ModelProbe(*model).setHistory({stopped, finished, older});
    model->drive()->changeDestination(first);
    // First holds no record, so its identifier is set by hand. The slot is expected to carry it
    // below.
    ModelProbe(*model).setBackupRef(BackupModel::BackupRef{.path = first.string(), .id = "B1"});
    model->drive()->setLastBackup(LastBackup{.date = larkspur::Date{500}, .added = 3});

    // While a check runs, a second drive is not added.
    ModelProbe(*model).setCheck(Check::running(0, 1));
    calls.openAnswer = {FileUrl::of(second)};
    model->addSecondDrive();
    EXPECT_EQ(model->drive()->destination(), first);
    EXPECT_EQ(model->drive()->otherDrive(), std::nullopt);
    ModelProbe(*model).setCheck(std::nullopt);
    // Switching to the current folder must not fill the slot, or one folder would be both the
    // destination and the other drive.
    model->drive()->switchDestination(first);
    EXPECT_EQ(model->drive()->otherDrive(), std::nullopt);

    // The last backup set for First, date 500 with 3 added, goes into the slot. Second gets its
    // identifier from its record and its last backup from the history: 900 was stopped and 700 is
    // older, so 800 with 4 is shown.
    model->drive()->switchDestination(second);
    EXPECT_EQ(model->drive()->destination(), second);
    EXPECT_EQ(model->drive()->otherDrive(), (DriveSlot{.path = first.string(), .backupId = "B1",
                                              .lastDate = larkspur::Date{500}, .lastAdded = 3}));
    EXPECT_EQ(model->drive()->backupRef(), (BackupModel::BackupRef{.path = second.string(), .id = "B2"}));
    EXPECT_EQ(model->drive()->lastBackup(), (LastBackup{.date = larkspur::Date{800}, .added = 4}));
    EXPECT_EQ(defaults().text("destination"), second.string());

    // A second drive is remembered now: another one is not taken.
    const Path third = folder("Third");
    // The slot holds a single drive. Taking a third would push out a remembered one, so the call
    // leaves the destination as it is.
    model->drive()->switchDestination(third);
    EXPECT_EQ(model->drive()->destination(), second);
}

TEST_F(DestinationTest, SwitchingToTheOtherDriveSwapsTheTwo) {
    const Path first = folder("First");
    const Path second = folder("Second");
    const auto model = makeModel();
    model->drive()->changeDestination(first);
    model->drive()->setLastBackup(LastBackup{.date = larkspur::Date{500}, .added = 3});
    // Neither folder has a record here and the history is empty. What is shown for Second after
    // the switch can only come from this slot, which has a date but no count.
    model->drive()->setOtherDrive(DriveSlot{.path = second.string(), .backupId = "B2", .lastDate = larkspur::Date{800}});
    // A run held back for the drive that is about to be left, so that the switch has something to
    // clear.
    model->scheduling()->hold(RunPolicy::Trigger::connected, RunPolicy::Wait::battery);
    EXPECT_TRUE(model->drive()->otherDriveHere());

    model->switchToOtherDrive();
    EXPECT_EQ(model->drive()->destination(), second);
    // The count missing from the slot is shown as 0.
    EXPECT_EQ(model->drive()->lastBackup(), (LastBackup{.date = larkspur::Date{800}, .added = 0}));
    // No identifier was known for First, so its slot has none either.
    EXPECT_EQ(model->drive()->otherDrive(), (DriveSlot{.path = first.string(), .lastDate = larkspur::Date{500}, .lastAdded = 3}));
    EXPECT_EQ(model->drive()->backupRef(), (BackupModel::BackupRef{.path = second.string(), .id = "B2"}));
    EXPECT_EQ(model->scheduling()->held(), std::nullopt);
    EXPECT_EQ(model->scheduling()->waiting(), std::nullopt);

    // Whether the other drive is here is checked again after a refresh, which notices that its
    // folder has gone.
    std::filesystem::remove_all(first);
    model->drive()->refresh();
    EXPECT_FALSE(model->drive()->otherDriveHere());
    // With a run in progress and the other folder gone, asking for the switch leaves the
    // destination alone.
    ModelProbe(*model).setProgress(RunProgress{});
    model->switchToOtherDrive();
    EXPECT_EQ(model->drive()->destination(), second);
}

TEST_F(DestinationTest, TheFolderPanelPicksTheDestinationOrTheSecondDrive) {
    const Path first = folder("First");
    const Path second = folder("Second");
    const auto model = makeModel();
    model->chooseFolder();  // cancelled
    EXPECT_EQ(model->drive()->destination(), std::nullopt);
    // The panel was asked for even though it gave no answer, and a cancelled panel leaves the
    // model without a destination.
    ASSERT_EQ(calls.openAsks.size(), 1u);
    EXPECT_EQ(calls.openAsks[0], (larkspur::OpenAsk{.folders = true, .prompt = Words::key::driveChoose(),
                                                    .canCreateFolders = true}));
    calls.openAnswer = {FileUrl::of(first)};
    model->chooseFolder();
    EXPECT_EQ(model->drive()->destination(), first);
    // The same kind of answer has another effect through addSecondDrive(): First is not replaced
    // but kept in the slot.
    calls.openAnswer = {FileUrl::of(second)};
    model->addSecondDrive();
    EXPECT_EQ(model->drive()->destination(), second);
    EXPECT_EQ(model->drive()->otherDrive()->path, first.string());
}

// A year becomes a folder name of four digits, so 987 opens 0987, and a box without a year opens
// Undated. If that folder is missing, or the box stands for earlier years, the backup folder is
// opened instead.
TEST_F(DestinationTest, AYearBoxOpensItsFolderOrElseTheBackupFolder) {
    const Path photos = folder("Photo Backup", {"2024/a.jpg", "Undated/b.jpg", "0987/c.jpg"});
    const auto model = makeModel();
    model->drive()->openYearFolder(YearBox{.year = 2024});
    // Without a destination there is no folder to fall back on, so nothing is opened.
    EXPECT_TRUE(calls.opened.empty());
    model->drive()->changeDestination(photos);
    const struct {
        YearBox box;
        Path opened;
    } cases[] = {
        {YearBox{.year = 2024}, photos / "2024"},
        {YearBox{.year = 987}, photos / "0987"},
        {YearBox{}, photos / "Undated"},
        {YearBox{.year = 2019}, photos},
        {YearBox{.year = 2024, .earlier = true}, photos},
    };
    for (const auto& c : cases) {
        calls.opened.clear();
        model->drive()->openYearFolder(c.box);
        EXPECT_EQ(calls.opened, std::vector<larkspur::Url>{FileUrl::of(c.opened)}) << c.box.key();
    }
    // The fallback covers Undated as well, and the folder is looked for at the moment of opening,
    // not remembered from the call before.
    std::filesystem::remove_all(photos / "Undated");
    calls.opened.clear();
    model->drive()->openYearFolder(YearBox{});
    EXPECT_EQ(calls.opened, std::vector<larkspur::Url>{FileUrl::of(photos)});
}

// A box that comes from a window is checked against the years the model shows. 2019 is not among
// them and opens nothing, while the same year given directly in the test above falls back to the
// backup folder.
TEST_F(DestinationTest, AWindowOpensTheModelsYearsAndTheFoldedBoxButNoOtherYear) {
    const Path photos = folder("Photo Backup", {"2024/a.jpg", "2023/b.jpg"});
    const auto model = makeModel();
    model->drive()->changeDestination(photos);
    model->library()->showYears({YearBox{.year = 2024, .items = 1, .done = 1}, YearBox{.year = 2023, .items = 1, .done = 1}});
    const struct {
        YearBox box;
        std::vector<larkspur::Url> opened;
    } cases[] = {
        {YearBox{.year = 2024, .items = 1, .done = 1}, {FileUrl::of(photos / "2024")}},
        // The strip folds older years into a box of its own, which opens the backup folder.
        {YearBox{.year = 2023, .items = 1, .done = 1, .earlier = true}, {FileUrl::of(photos)}},
        {YearBox{.year = 2019, .items = 1, .done = 1}, {}},
    };
    for (const auto& c : cases) {
        calls.opened.clear();
        // Goes through the QML form of the box, as a window would hand it over.
        model->drive()->openYearFolder(qml::toQml(c.box));
        EXPECT_EQ(calls.opened, c.opened) << c.box.key();
    }
}

TEST_F(DestinationTest, ABackupIsFoundOnTheVolumeItWasSavedOnOnlyByItsIdentifier) {
    const Path photos = folder("Photos");
    writeInfo(photos, "B1");
    const auto model = makeModel();
    // What the search answered, over looks that answer at once.
    const auto find = [&](const Path& saved, const std::string& id, const Path& at) {
        // Two layers: the outer one tells whether the search answered at all, the inner one
        // whether it found a folder. A search that stays silent gives "unanswered", which cannot
        // be taken for finding nothing.
        std::optional<std::optional<std::string>> found;
        model->drive()->findBackup(saved, id, at, [&](const std::optional<std::string>& where) { found = where; });
        EXPECT_TRUE(found) << "answered at once";
        return found.value_or("unanswered");
    };
    mountPoint = volume.path();
    EXPECT_EQ(find(photos, "B1", volume.path()), photos.string());
    // The place is right but the record there says B1, so the folder is not taken for B9.
    EXPECT_EQ(find(photos, "B9", volume.path()), std::nullopt);
    // Elsewhere only the same place under the new volume counts, and it holds nothing here.
    mountPoint.reset();
    EXPECT_EQ(find("/media/alice/Photos/b", "B1", "/media/alice/Photos1"), std::nullopt);
    // The backup still lies at its saved path, yet it is not reported, because the search was
    // asked about another volume.
    EXPECT_EQ(find(photos, "B1", "/media/alice/Photos1"), std::nullopt);
}

TEST_F(DestinationTest, ABackupsFolderWithoutItsRecordIsNotConnectedUntilTheUserChoosesItForANewBackup) {
    const Path drive = folder("PhotoDrive");
    writeInfo(drive, "X");
    // The disk's answer below reads this and the name by reference, so changing them later acts as
    // another volume turning up at the same path.
    VolumeFacts::Identity at{.uuid = "DRIVE", .device = "8:17"};
    std::string name = "PhotoDrive";
    disks->judge = [&](const Path&) {
        return std::optional(ModelServices::Verdict{.use = DriveUse::usable(), .volumeName = name, .volumeId = at});
    };
    const auto model = makeModel();
    ModelProbe(*model).setBackupRef(BackupModel::BackupRef{.path = drive.string(), .id = "X"});
    // Stored as well as set, so that the model made further down knows which backup it expects in
    // this folder.
    model->drive()->saveBackupRef();
    model->drive()->changeDestination(drive);
    ASSERT_EQ(model->drive()->driveUse(), DriveUse::usable());

    // Unmounted: its mount point is left, an empty folder of the computer's own disk.
    std::filesystem::remove_all(drive / "Backup info");
    at = VolumeFacts::Identity{.uuid = "ROOT", .device = "259:2"};
    name = std::string(VolumeFacts::computerDisk);
    model->drive()->refresh();
    // The disk still calls the folder usable. It is the missing record of X that makes the drive
    // count as away, or a run would fill the computer's own disk under the empty mount point.
    EXPECT_EQ(model->drive()->driveUse(), std::nullopt);
    EXPECT_EQ(model->drive()->driveFree(), std::nullopt);
    EXPECT_EQ(model->drive()->driveName(), "PhotoDrive") << "a drive that has gone keeps its name";
    EXPECT_FALSE(model->rules().canBackUp());
    EXPECT_EQ(model->rules().foot(true).line, Words::key::driveAway("PhotoDrive"));
    // So after a restart too.
    const auto again = makeModel();
    EXPECT_EQ(again->drive()->driveUse(), std::nullopt);
    EXPECT_EQ(again->drive()->driveName(), "PhotoDrive");

    // Chosen by the user, the folder is a new backup of its own, on the disk it lies on.
    EXPECT_EQ(usedFolder(*model, drive), std::nullopt);
    EXPECT_EQ(model->drive()->backupRef(), std::nullopt);
    EXPECT_EQ(model->drive()->driveUse(), DriveUse::usable());
    EXPECT_EQ(model->drive()->driveName(), VolumeFacts::computerDisk);
}

// Where no UUID can be read (no udev links, or a stick whose UUID was cleared), a stick
// plugged in at the drive's device number and holding a copy of its record is not the
// drive, and the drive's UUID stays remembered: the drive is found again by it.
TEST_F(DestinationTest, AStickWithoutAReadableUuidAtTheDrivesDeviceNumberIsNotTheDrive) {
    // The folder and its record stay the same throughout. Only the identity the disk reports for
    // the volume changes.
    const Path drive = folder("PhotoDrive");
    writeInfo(drive, "A");
    const VolumeFacts::Identity driveA{.uuid = "DRIVE-A", .device = "8:17"};
    VolumeFacts::Identity at = driveA;
    disks->judge = [&](const Path&) {
        return std::optional(ModelServices::Verdict{.use = DriveUse::usable(), .volumeName = "PhotoDrive", .volumeId = at});
    };
    const auto model = makeModel();
    model->drive()->changeDestination(drive);
    ASSERT_EQ(model->drive()->driveUse(), DriveUse::usable());

    // The device number and the record match the drive, and only the UUID is missing. A device
    // number can pass to the next stick plugged in, so it does not stand in for a known UUID.
    at = VolumeFacts::Identity{.uuid = std::nullopt, .device = "8:17"};
    model->drive()->refresh();
    EXPECT_EQ(model->drive()->driveUse(), std::nullopt);
    EXPECT_FALSE(model->rules().canBackUp());
    ASSERT_NE(model->drive()->volumeOf("A"), nullptr);
    // The reading without a UUID must not overwrite the remembered identity, or the returning
    // drive could no longer be told from the stick.
    EXPECT_EQ(model->drive()->volumeOf("A")->volume, driveA);
    // The new model gets the UUID from storage, since the disk still reports none at this point.
    EXPECT_EQ(makeModel()->drive()->volumeOf("A")->volume, driveA) << "and so it is stored";

    at = driveA;
    model->drive()->refresh();
    EXPECT_EQ(model->drive()->driveUse(), DriveUse::usable());
}

TEST_F(DestinationTest, TheVolumeEachBackupWasSeenOnOutlivesARestartWithAnotherDriveConnected) {
    // Hides the fixture's own home within this test.
    const Path home = folder("Home");
    const Path travel = folder("Travel");
    writeInfo(home, "H");
    writeInfo(travel, "T");
    // Both drives report the device number 8:1, so what sets their identities apart is the UUID.
    disks->judge = [&](const Path& at) {
        const std::string name = at == home ? "Home" : "Travel";
        return std::optional(ModelServices::Verdict{
            .use = DriveUse::usable(), .volumeName = name, .volumeId = VolumeFacts::Identity{.uuid = name, .device = "8:1"}});
    };
    const auto model = makeModel();
    model->drive()->changeDestination(travel);
    // Home is taken last and is therefore the stored destination. Travel is not read again after
    // the restart, so what is known of it must come from storage.
    model->drive()->changeDestination(home);
    ASSERT_NE(model->drive()->volumeOf("T"), nullptr);

    // The restarted application reads the connected drive at once: what it remembers of the
    // other one stays.
    const auto again = makeModel();
    ASSERT_EQ(again->drive()->driveName(), "Home");
    const DriveVolume* seen = again->drive()->volumeOf("T");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->name, "Travel");
    // A third model shows that the second, on reading Home at its start, did not store a list
    // without Travel.
    ASSERT_NE(makeModel()->drive()->volumeOf("T"), nullptr) << "and so it is stored";
}

// A ticked file source and the backup may not overlap in either direction. Whichever comes second
// is refused: the folder if the source is ticked, the tick if the backup is already there.
TEST_F(DestinationTest, AFolderSharingATickedFileSourceIsRefusedAndSoIsTheTickOfASourceHoldingTheBackup) {
    const Path documents = folder("Documents");
    const Path inside = folder("Documents/Backup");
    const Path holding = volume.path();
    const Path elsewhere = folder("Elsewhere");
    const auto model = makeModel();
    // The test needs the name and the folder of a source but nothing read from it, so the maker
    // gives no source object.
    ModelProbe(*model).setFileSourceMaker([](const std::string&) { return nullptr; });
    ModelProbe(*model).setFileSourceFolder([&](const std::string& name) {
        return name == "Documents" ? std::optional(documents) : std::nullopt;
    });
    model->drive()->changeDestination(elsewhere);
    // The result is the text of a refusal, so nullopt means the tick was taken.
    ASSERT_EQ(model->files()->setFileSource("Documents", true), std::nullopt);
    const DriveUse::Reason reason = DriveUse::Reason::fileSource("Documents");
    // A folder inside the source, one holding it and the source itself: the three ways to overlap.
    for (const Path& shared : {inside, holding, documents}) {
        SCOPED_TRACE(shared.string());
        // Named by the user, it is refused with the reason and the destination stays.
        EXPECT_EQ(usedFolder(*model, shared), Words::driveRefusal(reason));
        EXPECT_EQ(model->drive()->destination(), elsewhere);
    }
    // Dropped, it becomes the folder, which cannot hold a backup for that reason.
    model->drive()->changeDestination(inside);
    EXPECT_EQ(model->drive()->driveUse(), DriveUse::unusable(reason));
    EXPECT_FALSE(model->rules().canBackUp());

    // Unticked, the folder can hold the backup; ticking Documents again is refused, with its reason.
    model->files()->setFileSource("Documents", false);
    // The refusal came from an earlier reading, so the drive is read again before the verdict is
    // checked.
    model->drive()->refresh();
    EXPECT_EQ(model->drive()->driveUse(), DriveUse::usable());
    const std::string holds = Words::key::filesHoldsBackup("Documents");
    EXPECT_EQ(model->files()->setFileSource("Documents", true), holds);
    // A refused tick leaves the source out of the ticked ones, so the drive stays usable, and the
    // reason is kept for the window to show.
    EXPECT_FALSE(model->files()->fileSources().contains("Documents"));
    EXPECT_EQ(model->rules().refusedFilesLine(), std::set<std::string>{holds});
    EXPECT_EQ(model->drive()->driveUse(), DriveUse::usable());

    // With the backup elsewhere the refusal goes, and the tick is taken.
    model->drive()->changeDestination(elsewhere);
    EXPECT_TRUE(model->rules().refusedFilesLine().empty());
    EXPECT_EQ(model->files()->setFileSource("Documents", true), std::nullopt);
    EXPECT_TRUE(model->files()->fileSources().contains("Documents"));
}

}  // namespace
}  // namespace orrery::test
