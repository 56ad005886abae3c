// Back Up Now through the model with nothing scripted: the live scheduler and workers, the
// engine's driver over the live photo source reading a copy of the fixture library, a real
// drive writer and catalog in temporary folders.
#include "LarkspurKit/AppContext.h"
#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/runtime/QtMainScheduler.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/shell/Shortcuts.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/ModelFixture.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/HistoryStore.h"
#include "drive-and-files/MountTable.h"
#include "drive-and-files/VolumeFacts.h"
#include "platform/photos/LibraryFolder.h"
#include "platform/photos/PicturesFolder.h"
#include "drive-and-files/EjectApproval.h"
#include "testing/HostileFile.h"
#include "testing/LoopVolume.h"
#include "testing/RecordingLog.h"
#include "testing/RecordingUnmountWarnings.h"
#include "testing/TempDir.h"
#include "testing/model/ModelProbe.h"


#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

class RunEndToEnd : public ModelFixture {
protected:
    RunEndToEnd() {
        const char* root = std::getenv("ORRERY_SOURCE_DIR");
        fs::copy(fs::path(root ? root : ".") / "fixtures" / "library", dir / "library", fs::copy_options::recursive);
        fs::create_directories(backup);
    }
    // The end of a run starts a preview of the next one on a worker that nobody joins: let
    // it end before the folders and the process's static objects go (the application
    // leaves at once instead, without destroying them).
    ~RunEndToEnd() override { EXPECT_TRUE(workersSettle()); }
    static bool workersSettle() { return spinUntil([] { return LiveWorkers::busy() == 0; }); }

    // Over the fixture library, or over a Pictures folder when one is given; with the
    // fixture's state folder and defaults, or another computer's.
    std::unique_ptr<BackupModel> makeLive(std::optional<fs::path> pictures = std::nullopt,
                                          std::shared_ptr<larkspur::AppContext> on = nullptr) {
        auto main = std::make_shared<QtMainScheduler>();
        ModelServices live = services();
        live.scheduler = main;
        live.workers = std::make_shared<LiveWorkers>(main);
        disks->opens = [this](const fs::path& folder) -> std::shared_ptr<DriveWriter> {
            return FileDriveWriter::open(folder.string(), FileDriveWriter::Options{.approval = &approval});
        };
        if (!surroundings->floor) surroundings->floor = 0;
        std::shared_ptr<platform::photos::PhotoLibrary> library;
        if (pictures) library = std::make_shared<platform::photos::PicturesFolder>(*pictures, platform::photos::PicturesFolder::Options{});
        if (pictures) live.library = *pictures;
        else library = std::make_shared<platform::photos::LibraryFolder>(dir / "library");
        auto photos = std::make_shared<LivePhotoSource>(library);
        auto model = std::make_unique<BackupModel>(on ? on : context, photos, std::move(live));
        model->drive()->changeDestination(backup);
        return model;
    }

    // Back Up Now, then the event loop until the run has ended and its history is saved.
    RunReport backUpNow(BackupModel& model, size_t historyAfter) {
        const RunReport report = runToEnd(model);
        const fs::path history = model.context()->folders().app / "history.json";
        EXPECT_TRUE(spinUntil([&] { return fs::exists(history) && HistoryStore(history).load().size() == historyAfter; }));
        return report;
    }
    // Back Up Now, then the event loop until the run has ended.
    static RunReport runToEnd(BackupModel& model) {
        model.backUpNow();
        // The run starts once the look made for it has read the drive.
        EXPECT_TRUE(spinUntil([&] { return model.photos()->progress().has_value(); }));
        EXPECT_TRUE(spinUntil([&] { return !model.photos()->progress() && model.photos()->report(); }));
        return model.photos()->report().value_or(RunReport{});
    }

    // The model's refresh, and the event loop until its count has come back.
    static void refreshed(BackupModel& model) {
        bool done = false;
        model.refresh([&] { done = true; });
        EXPECT_TRUE(spinUntil([&] { return done; }));
    }

    // The verb Back Up Now, then the event loop until it has answered.
    static Shortcuts::Answer verbBackUpNow(BackupModel& model) {
        std::optional<Shortcuts::Answer> answer;
        Shortcuts::backUpNow(&model, [&](Shortcuts::Answer given) {
            EXPECT_FALSE(answer) << "answered twice";
            answer = std::move(given);
        });
        EXPECT_TRUE(spinUntil([&] { return answer.has_value(); }));
        return answer.value_or(Shortcuts::Answer{});
    }
    // Another library, under its own state folder, chooses the backup folder and backs up
    // into it: it takes the folder over.
    void takeOver(const std::string& name) {
        const fs::path theirPictures = dir / ("TheirPictures " + name);
        for (int n = 1; n <= 3; ++n) writeFile(theirPictures / ("DSC_" + std::to_string(n) + ".JPG"), "theirs " + std::to_string(n));
        const auto theirs = larkspur::AppContext::make(
            context->bundleId(), larkspur::AccentPair::orrery, larkspur::OwnerConfig(),
            {"orrery-tests", "--state-dir", (dir / ("their-state " + name)).string()}, true);
        auto other = makeLive(theirPictures, theirs);
        ASSERT_EQ(usedFolder(*other, backup), std::nullopt);
        ASSERT_TRUE(spinUntil([&] { return other->rules().canBackUp() && !other->catalogs().takingBack(); }));
        ASSERT_TRUE(runToEnd(*other).startedFresh);
        ASSERT_TRUE(workersSettle());
    }

    void expectChecksumsPass(const fs::path& folder) {
        const std::string command = "cd '" + folder.string() + "' && sha256sum --quiet -c 'Backup info/checksums.sha256'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    void expectChecksumsPass() { expectChecksumsPass(backup); }
    // A photo of the Pictures folder, its bytes its own, dated by its modification time.
    void addPicture(const std::string& name) {
        writeFile(pictures / name, "the picture " + name);
        const timespec times[2] = {{1'714'550'400, 0}, {1'714'550'400, 0}};
        ::utimensat(AT_FDCWD, (pictures / name).c_str(), times, 0);
    }
    // Whether the folder's checksum list names a file of that name.
    static bool listed(const fs::path& folder, const std::string& name) {
        return readFile(folder / "Backup info/checksums.sha256").find(name) != std::string::npos;
    }
    static bool emptyFolder(const fs::path& folder) { return fs::is_empty(folder); }

    // The first run onto the drive, the drive leaving with its mount point left behind
    // (`unmount`), Back Up Now refused as for a drive that is not connected with nothing
    // written there, and the run once it is back (`remount`) completing with the drive's
    // record rewritten.
    void backUpAcrossAnUnmount(const std::function<void()>& unmount, const std::function<void()>& remount,
                               const std::string& driveName) {
        addPicture("IMG_1.JPG");
        auto model = makeLive(pictures);
        ASSERT_TRUE(model->rules().canBackUp());
        ASSERT_EQ(backUpNow(*model, 1).stop, std::nullopt);
        EXPECT_EQ(model->drive()->driveName(), driveName);

        // Gone after the drive facts were read: the run does not start.
        unmount();
        ASSERT_TRUE(emptyFolder(backup));
        model->backUpNow();
        EXPECT_FALSE(model->photos()->progress());
        EXPECT_EQ(model->drive()->driveUse(), std::nullopt);
        // Nor does a check, which would find every copy missing.
        remount();
        model->drive()->refresh();
        ASSERT_TRUE(model->rules().canCheck());
        unmount();
        model->checking()->checkBackup();
        EXPECT_FALSE(model->checking()->check());
        EXPECT_EQ(model->drive()->driveUse(), std::nullopt);
        // And as Back Up Now answers after its refresh.
        const Shortcuts::Answer answer = verbBackUpNow(*model);
        EXPECT_TRUE(answer.refused);
        EXPECT_EQ(answer.line, Words::key::driveAway(driveName));
        EXPECT_EQ(model->drive()->driveName(), driveName) << "the drive keeps its name";
        const std::vector<std::string> lines = model->rules().driveCardLines();
        EXPECT_NE(std::ranges::find(lines, Words::key::cardNotConnected()), lines.end());
        EXPECT_TRUE(emptyFolder(backup)) << "nothing is written at the drive's place";

        addPicture("IMG_2.JPG");
        remount();
        model->drive()->refresh();
        ASSERT_TRUE(model->rules().canBackUp());
        now = now.adding(3600);
        const RunReport back = backUpNow(*model, 2);
        EXPECT_EQ(back.stop, std::nullopt);
        EXPECT_EQ(back.copied, 1);
        EXPECT_TRUE(back.conflicts.empty()) << back.conflicts.front();
        EXPECT_TRUE(listed(backup, "IMG_2.JPG")) << "the record is rewritten";
        expectChecksumsPass();
    }

    TempDir dir;
    fs::path backup = dir / "Backup";
    fs::path pictures = dir / "Pictures";
    fs::path historyFile = context->folders().app / "history.json";
    EjectApproval approval{std::make_unique<platform::RecordingUnmountWarnings>()};
};

TEST_F(RunEndToEnd, TheFirstRunCopiesEveryFileAndTheSecondNothing) {
    auto model = makeLive();
    ASSERT_TRUE(model->rules().canBackUp());

    const RunReport first = backUpNow(*model, 1);
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_GT(first.copied, 0);
    EXPECT_EQ(first.copied, first.planned);
    ASSERT_EQ(model->history().size(), 1u);
    EXPECT_EQ(model->history()[0].copied, first.copied);
    EXPECT_EQ(model->drive()->lastBackup(), (BackupModel::LastBackup{now, first.copied}));
    expectChecksumsPass();

    now = now.adding(3600);
    // Saved again although nothing was added: its return shows the save has run.
    fs::remove(historyFile);
    const RunReport second = backUpNow(*model, 1);
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_EQ(second.copied, 0);
    EXPECT_EQ(model->history().size(), 1u);
    expectChecksumsPass();
}

TEST_F(RunEndToEnd, TheTickedUserFoldersAreCopiedAfterThePhotosAndThenFoundInPlace) {
    // The user's own desktop and documents folders, wherever the user directories put them.
    writeFile(dir / "Work/Pult/note.txt", "on the desk");
    writeFile(dir / "Work/Papers/letters/one.txt", "dear you");
    writeFile(dir / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (dir / "Work/Pult").string() +
                                                 "\"\nXDG_DOCUMENTS_DIR=\"" + (dir / "Work/Papers").string() + "\"\n");
    home.set("XDG_CONFIG_HOME", (dir / "config").string());
    auto model = makeLive();
    model->files()->setFileSource("Desktop", true);
    model->files()->setFileSource("Documents", true);
    ASSERT_TRUE(model->files()->filesRefused().empty());

    const RunReport first = backUpNow(*model, 1);
    EXPECT_GT(first.copied, 0);
    ASSERT_TRUE(spinUntil([&] { return !model->files()->filesRunning() && model->files()->filesReport(); }));
    EXPECT_EQ(model->files()->filesReport()->copied, 2);
    EXPECT_EQ(model->files()->filesReport()->stop, std::nullopt);
    EXPECT_EQ(readFile(backup / "Desktop/note.txt"), "on the desk");
    EXPECT_EQ(readFile(backup / "Documents/letters/one.txt"), "dear you");
    EXPECT_EQ(model->rules().filesCardLines().front(), Words::key::countAdded(2));

    now = now.adding(3600);
    ModelProbe(*model).setFilesReport(std::nullopt);
    const RunReport second = backUpNow(*model, 1);
    EXPECT_EQ(second.copied, 0);
    ASSERT_TRUE(spinUntil([&] { return !model->files()->filesRunning() && model->files()->filesReport(); }));
    EXPECT_EQ(model->files()->filesReport()->copied, 0);
    EXPECT_EQ(model->files()->filesReport()->alreadyThere, 2);
    EXPECT_EQ(model->rules().filesCardLines().front(), Words::key::filesUpToDate());
}

TEST_F(RunEndToEnd, ACheckFindsWhatLeftTheDriveAndCopyAgainHasTheNextRunRestoreIt) {
    auto model = makeLive();
    const RunReport first = backUpNow(*model, 1);
    ASSERT_EQ(first.stop, std::nullopt);
    ASSERT_TRUE(model->drive()->facts().catalog);
    const Catalog catalog = *CatalogStore(*model->drive()->facts().catalog, true).load();
    const auto files = BackupCheck::expectedFiles(catalog.entries);
    ASSERT_GE(files.size(), 2u);
    const std::string lost = *files.begin();
    const std::string edited = *std::next(files.begin());
    fs::remove(backup / lost);
    {
        std::ofstream out(backup / edited, std::ios::app);
        out << "edited";
    }

    const auto checkNow = [&] {
        model->checking()->checkBackup();
        EXPECT_TRUE(spinUntil([&] { return model->checking()->check() && !model->checking()->check()->isRunning(); }));
        return std::get<BackupModel::Check::Done>(model->checking()->check().value_or(BackupModel::Check::done({}, 0, false)).value);
    };
    const auto found = checkNow();
    EXPECT_EQ(found.report.missing, std::vector<std::string>{lost});
    ASSERT_EQ(found.report.changed.size(), 1u);
    EXPECT_EQ(found.report.changed[0].path, edited);
    EXPECT_GE(found.copyable, 2);
    EXPECT_EQ(model->checking()->lastCheck()->look, 2);

    model->checking()->copyAgain();
    EXPECT_TRUE(spinUntil([&] { return model->checking()->check() == BackupModel::Check::done(found.report, found.copyable, true, found.copyableChanged); }));

    now = now.adding(3600);
    const RunReport second = backUpNow(*model, 2);
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_EQ(second.copied, found.copyable);
    expectChecksumsPass();
    const auto after = checkNow();
    EXPECT_TRUE(after.report.missing.empty());
    EXPECT_TRUE(after.report.changed.empty());
    EXPECT_EQ(model->checking()->checksDone(), 2);
}

// The drive's volume as the test has it: the test doubles of the volume facts.
TEST_F(RunEndToEnd, ADriveGoneFromItsMountPointTakesNoBackupThereAndItsOwnNextRunCompletes) {
    fs::create_directories(pictures);
    VolumeFacts::Identity at{.uuid = "4A1B-DRIVE", .device = "8:17"};
    std::string label = "PhotoDrive";
    disks->judge = [&](const fs::path&) {
        return std::optional(ModelServices::Verdict{.use = DriveUse::usable(), .volumeName = label, .volumeId = at});
    };
    const fs::path away = dir / "away";
    backUpAcrossAnUnmount(
        [&] {
            fs::rename(backup, away);
            fs::create_directories(backup);
            at = VolumeFacts::Identity{.uuid = "ROOT-UUID", .device = "259:2"};
            label = std::string(VolumeFacts::computerDisk);
        },
        [&] {
            fs::remove(backup);
            fs::rename(away, backup);
            at = VolumeFacts::Identity{.uuid = "4A1B-DRIVE", .device = "8:17"};
            label = "PhotoDrive";
        },
        "PhotoDrive");
}

// A real drive: an ext4 image mounted on the backup folder (root only). Its loop device
// stays the same across the unmount, as a drive's does while it stays plugged in.
TEST_F(RunEndToEnd, AnUnmountedDriveTakesNoBackupAtItsMountPointAndItsOwnNextRunCompletes) {
    fs::create_directories(pictures);
    LoopVolume drive(dir / "drive.img", backup, "2G", "-L PhotoDrive");
    SKIP_UNLESS_LOOP_MOUNTED(drive);
    disks->judge = [](const fs::path& folder) -> std::optional<ModelServices::Verdict> {
        const auto use = VolumeFacts::use(folder.string(), folder.string());
        if (!use) return std::nullopt;
        return ModelServices::Verdict{.use = use->use, .volumeName = use->volume, .volumeId = use->identity};
    };
    disks->systemMounts = true;
    // Its label where udev links it, else its mount point's name, as a file manager shows it.
    const std::string name = VolumeFacts::use(backup.string(), backup.string())->volume;
    EXPECT_NE(name, "/");
    backUpAcrossAnUnmount(
        // As `umount -l` leaves a drive mounted by fstab or systemd: its mount point stays.
        [&] { ASSERT_TRUE(drive.unmount()); },
        [&] { ASSERT_TRUE(drive.mount()); },
        name);
}

// A Pictures folder that is a disk of its own (root only: an ext4 image on a loop device).
// Unmounted, the disk leaves its mount point, a folder of the disk beneath: Back Up Now
// answers that the library is missing and nothing is set aside, whether a screenshot was
// saved there or not; mounted again, the next run completes with every photo still in the
// library. Moved whole to another disk mounted at the same place, the library is read.
TEST_F(RunEndToEnd, APicturesDiskThatIsNotMountedIsAMissingLibraryAndNothingIsSetAside) {
    LoopVolume disk(dir / "pictures.img", pictures, "16M", "-L Pictures");
    SKIP_UNLESS_LOOP_MOUNTED(disk);
    disks->systemMounts = true;
    fs::remove_all(pictures / "lost+found");
    const std::vector<std::string> photos{"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"};
    for (const std::string& name : photos) addPicture(name);
    // Every row of the manifest marks its photo as still in the library.
    const auto allInLibrary = [&] {
        std::istringstream rows(readFile(backup / "Backup info/manifest.csv"));
        std::string row;
        std::getline(rows, row);  // the header
        int64_t count = 0;
        for (; std::getline(rows, row); ++count)
            if (!row.ends_with(",Yes") && !row.ends_with(",Yes\r")) return int64_t{-1};
        return count;
    };

    auto model = makeLive(pictures);
    ASSERT_EQ(backUpNow(*model, 1).stop, std::nullopt);
    ASSERT_EQ(allInLibrary(), 3);
    // What the run found there is counted as it ends, and kept.
    ASSERT_TRUE(spinUntil([&] {
        return storedRecord::read<std::map<std::string, int64_t>>(context->defaults(), "folderItems") ==
               std::map<std::string, int64_t>{{pictures.string(), 3}};
    }));

    ASSERT_TRUE(disk.unmount());
    ASSERT_TRUE(emptyFolder(pictures));
    const std::string line = Words::key::libraryMissing(pictures.string());
    // As a desktop's screenshot tool saves into the Pictures folder, and then without it.
    writeFile(pictures / "Screenshots/Screenshot.jpg", "a screenshot");
    for (const bool screenshot : {true, false}) {
        SCOPED_TRACE(screenshot ? "a screenshot in the bare mount point" : "the bare mount point");
        if (!screenshot) fs::remove_all(pictures / "Screenshots");
        // What lies there, against the three photos the last backup found.
        const std::string holds = Words::key::libraryHoldsAgainst(1, 3);
        const std::string hint = " Back it up as it is with: orrery take-as-it-is " + pictures.string();
        EXPECT_EQ(verbBackUpNow(*model),
                  (Shortcuts::Answer{.line = screenshot ? line + ". " + holds + hint : line, .refused = true}));
        EXPECT_FALSE(model->photos()->progress());
        EXPECT_EQ(model->library()->missing(), pictures.string());
        EXPECT_EQ(model->library()->missingHoldsSomething(), screenshot);
        const std::vector<std::string> card = screenshot
                                                  ? std::vector<std::string>{line, holds, Words::key::libraryMissingLine()}
                                                  : std::vector<std::string>{line, Words::key::libraryMissingLine()};
        EXPECT_EQ(model->rules().photosCardLines(), card);
        EXPECT_EQ(HistoryStore(historyFile).load().size(), 1u) << "no run";
        EXPECT_EQ(allInLibrary(), 3) << "nothing set aside";
    }

    // The library put back on the disk beneath reads as the library does.
    for (const std::string& name : photos) addPicture(name);
    refreshed(*model);
    EXPECT_EQ(model->rules().photosCardLines(),
              (std::vector<std::string>{line, Words::key::libraryHoldsAgainst(3, 3), Words::key::libraryMissingLine()}));
    for (const std::string& name : photos) fs::remove(pictures / name);

    // The library read again: the run completes, copies `copied` and sets nothing aside.
    const auto readAgain = [&](size_t historyAfter, int64_t copied) {
        model->library()->checkMissing();
        EXPECT_EQ(model->library()->missing(), std::nullopt);
        now = now.adding(3600);
        const RunReport back = backUpNow(*model, historyAfter);
        EXPECT_EQ(back.stop, std::nullopt);
        EXPECT_EQ(back.copied, copied);
        EXPECT_EQ(back.setAside, 0);
        EXPECT_EQ(allInLibrary(), 4);
        expectChecksumsPass();
    };
    ASSERT_TRUE(disk.mount());
    addPicture("IMG_4.JPG");
    readAgain(2, 1);

    // The same photos on a new disk mounted in the old one's place.
    ASSERT_TRUE(disk.unmount());
    LoopVolume moved(dir / "moved.img", pictures, "16M", "-L Pictures");
    ASSERT_TRUE(moved.mounted());
    fs::remove_all(pictures / "lost+found");
    for (const std::string& name : photos) addPicture(name);
    addPicture("IMG_4.JPG");
    readAgain(2, 0);  // a run that changes nothing adds no history entry
}

// A backup copied onto another drive is that backup's only once the user chooses it there;
// the record files on it are then taken as the backup's own, whatever the hashes kept for
// the drive it was made on.
TEST_F(RunEndToEnd, ABackupCopiedToAnotherDriveIsItsDriveOnlyOnceTheUserChoosesIt) {
    fs::create_directories(pictures);
    const fs::path copy = dir / "Copy";
    disks->judge = [&](const fs::path& folder) {
        const bool onCopy = folder.string().starts_with(copy.string());
        return std::optional(ModelServices::Verdict{
            .use = DriveUse::usable(),
            .volumeName = onCopy ? "Spare" : "PhotoDrive",
            .volumeId = VolumeFacts::Identity{.uuid = onCopy ? "SPARE" : "PHOTODRIVE", .device = onCopy ? "8:33" : "8:17"}});
    };
    addPicture("IMG_1.JPG");
    auto model = makeLive(pictures);
    ASSERT_EQ(backUpNow(*model, 1).stop, std::nullopt);
    const fs::path catalog = *model->drive()->facts().catalog;
    ASSERT_TRUE(CatalogStore(catalog, true).load()->own);
    fs::copy(backup, copy, fs::copy_options::recursive);

    // Another volume at a place the backup is not remembered at: not its drive.
    model->drive()->changeDestination(copy);
    EXPECT_FALSE(model->rules().canBackUp());
    EXPECT_EQ(model->drive()->driveUse(), std::nullopt);
    EXPECT_EQ(model->drive()->driveName(), "PhotoDrive");

    EXPECT_EQ(usedFolder(*model, copy), std::nullopt);
    ASSERT_TRUE(model->rules().canBackUp());
    EXPECT_EQ(model->drive()->driveName(), "Spare");
    EXPECT_EQ(CatalogStore(catalog, true).load()->own, std::nullopt);
    addPicture("IMG_2.JPG");
    now = now.adding(3600);
    const RunReport report = backUpNow(*model, 2);
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_TRUE(report.conflicts.empty()) << report.conflicts.front();
    EXPECT_TRUE(listed(copy, "IMG_2.JPG"));
    expectChecksumsPass(copy);
    // The drive it was made on is not the backup's now.
    model->drive()->changeDestination(backup);
    EXPECT_FALSE(model->rules().canBackUp());
}

// Where no local catalog is (another computer, a state folder lost) the drive's catalog is
// taken back, as outside input: a pipe in its place, a link to a device that never ends or
// a file larger than any catalog is refused on a worker with a line in the log within a
// second, the main thread answering meanwhile, and the next run completes without it. The
// pipe and the link are removed at the run's closing, unfollowed, for the run's catalog to
// take their name; a file, whatever it holds, is never overwritten.
TEST_F(RunEndToEnd, AHostileCatalogOnTheDriveIsRefusedWhileTheMainThreadAnswers) {
    fs::create_directories(pictures);
    addPicture("IMG_1.JPG");
    ASSERT_EQ(backUpNow(*makeLive(pictures), 1).stop, std::nullopt);
    const fs::path driveCopy = backup / "Backup info/catalog.sqlite";
    size_t runs = 1;
    for (const Hostile kind : everyHostile) {
        SCOPED_TRACE(hostileName(kind));
        // The last model's preview may still read its catalog here.
        ASSERT_TRUE(workersSettle());
        fs::remove_all(context->folders().app / "catalogs");
        fs::remove(driveCopy);
        makeHostile(kind, driveCopy, hub::LocalCatalogs::maxCatalogBytes + 1);
        const PipeRelease release(driveCopy, /*reading=*/true);
        const RecordingLog log;
        const auto refused = [&] {
            const auto lines = log.entries();
            return std::ranges::any_of(lines, [&](const larkspur::Log::Entry& line) {
                return line.message.starts_with("the drive's catalog " + driveCopy.string() + " was not taken back: ");
            });
        };
        const auto started = std::chrono::steady_clock::now();
        auto model = makeLive(pictures);
        EXPECT_TRUE(spinUntil(refused, std::chrono::seconds(1)));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(model->drive()->facts().catalog, std::nullopt);
        addPicture("IMG_" + std::to_string(++runs) + ".JPG");
        now = now.adding(3600);
        const RunReport report = backUpNow(*model, runs);
        EXPECT_EQ(report.stop, std::nullopt);
        EXPECT_EQ(report.copied, 1);
        expectChecksumsPass();
        if (kind == Hostile::oversized) continue;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(driveCopy)));
        const auto copy = CatalogStore(driveCopy, true).load();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->entries.size(), runs);
        EXPECT_TRUE(std::ranges::any_of(log.entries(), [&](const larkspur::Log::Entry& line) {
            return line.message.starts_with(driveCopy.string() + " was a ");
        }));
    }
}

// The folder's contents, file by file.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

// Back Up Now is answered by the run's own start: started once the run has passed every
// check that can refuse it before it writes a photo, else refused with why, as the footer
// tells it, whatever the model knew before the run read the drive and its catalog.
TEST_F(RunEndToEnd, BackUpNowIsRefusedWithWhyWhenTheRunRefusesBeforeWritingAPhoto) {
    const struct {
        std::string name;
        // Makes the next run refuse; may put a new instance in the model's place.
        std::function<void(std::unique_ptr<BackupModel>& model)> arrange;
        std::string_view stop;
    } cases[] = {
        {"a drive without the room the run must leave free", [&](std::unique_ptr<BackupModel>& model) {
             model.reset();
             ASSERT_TRUE(workersSettle());
             surroundings->floor = static_cast<int64_t>(fs::space(backup).available) + (int64_t{1} << 30);
             model = makeLive(pictures);
         }, "notEnoughRoom"},
        {"a folder another library took over", [&](std::unique_ptr<BackupModel>&) { takeOver("took over"); },
         "otherLibrary"},
        {"a damaged local catalog", [&](std::unique_ptr<BackupModel>& model) {
             ASSERT_TRUE(workersSettle());
             const fs::path catalog = model->catalogs().forBackup(model->drive()->rememberedId().value());
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(catalog.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "INSERT INTO entries VALUES ('A1', 'not a catalog entry')", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }, "catalogDamaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        surroundings->floor.reset();
        backup = dir / ("Backup " + c.name);
        pictures = dir / ("Pictures " + c.name);
        fs::create_directories(backup);
        addPicture("IMG_1.JPG");
        auto model = makeLive(pictures);
        EXPECT_EQ(verbBackUpNow(*model), (Shortcuts::Answer{.line = Words::key::axStarted()}));
        ASSERT_TRUE(spinUntil([&] { return !model->photos()->progress() && model->photos()->report(); }));
        ASSERT_EQ(model->photos()->report()->stop, std::nullopt);

        c.arrange(model);
        ASSERT_TRUE(model->rules().canBackUp()) << "only the run finds out";
        addPicture("IMG_2.JPG");
        now = now.adding(3600);
        const auto before = contentsOf(backup);
        const Shortcuts::Answer answer = verbBackUpNow(*model);
        ASSERT_TRUE(model->photos()->report());
        const RunReport& report = *model->photos()->report();
        ASSERT_TRUE(report.stop);
        EXPECT_EQ(report.stop->caseName(), c.stop);
        EXPECT_TRUE(answer.refused);
        const std::string why = Words::footStop(*report.stop, 0, 0, model->drive()->driveName());
        EXPECT_TRUE(answer.line.starts_with(why)) << answer.line;
        EXPECT_EQ(contentsOf(backup), before) << "nothing was written";
        ASSERT_TRUE(workersSettle());
    }
    surroundings->floor.reset();
}

// Another computer chose the backup folder of this one for its own library: it found the
// record of another library there and started its own. This library's next run writes
// nothing there and says so; the drive is refused with why, in this instance and the next,
// until the user chooses the folder again, which gives it back to this library's backup.
TEST_F(RunEndToEnd, ARunAfterAnotherLibraryTookTheFolderOverWritesNothingAndSaysSo) {
    fs::create_directories(pictures);
    addPicture("IMG_1.JPG");
    addPicture("IMG_2.JPG");
    auto mine = makeLive(pictures);
    ASSERT_EQ(backUpNow(*mine, 1).stop, std::nullopt);

    takeOver("theirs");
    ASSERT_TRUE(listed(backup, "DSC_1.JPG"));

    const auto before = contentsOf(backup);
    addPicture("IMG_3.JPG");
    now = now.adding(3600);
    mine->drive()->refresh();
    const RunReport report = runToEnd(*mine);
    EXPECT_EQ(report.stop, StopReason::otherLibrary());
    EXPECT_EQ(report.copied, 0);
    EXPECT_EQ(contentsOf(backup), before) << "nothing was written";
    const std::string drive = mine->drive()->driveName();
    EXPECT_NE(Shortcuts::lastBackup(mine.get()).find(Words::key::stopOtherLibrary(drive)), std::string::npos)
        << Shortcuts::lastBackup(mine.get());
    const auto next = makeLive(pictures);
    for (BackupModel* model : {mine.get(), next.get()}) {
        EXPECT_EQ(model->drive()->driveUse(), DriveUse::unusable(DriveUse::Reason::otherLibrary()));
        EXPECT_FALSE(model->rules().canBackUp());
        const Shortcuts::Answer answer = verbBackUpNow(*model);
        EXPECT_TRUE(answer.refused);
        EXPECT_TRUE(answer.line.ends_with(". " + Words::key::driveOtherLibrary())) << answer.line;
    }

    // Chosen again: this library's backup there.
    EXPECT_EQ(usedFolder(*mine, backup), std::nullopt);
    ASSERT_TRUE(mine->rules().canBackUp());
    const RunReport back = runToEnd(*mine);
    EXPECT_EQ(back.stop, std::nullopt);
    EXPECT_TRUE(back.conflicts.empty()) << back.conflicts.front();
    for (const char* name : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"}) EXPECT_TRUE(listed(backup, name)) << name;
    EXPECT_FALSE(listed(backup, "DSC_1.JPG"));
    expectChecksumsPass();
}

}  // namespace
}  // namespace orrery::test
