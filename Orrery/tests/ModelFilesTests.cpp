// The files run after a photos run, through the model: live file sources over temporary
// folders, a real drive writer on the fixture's backup folder, a scripted photos run, all in
// virtual time.
#include "Orrery/tests/RunFixture.h"
#include "Orrery/shell/Shortcuts.h"
#include "testing/model/ModelProbe.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/FilesStateStore.h"
#include "drive-and-files/LiveFileSource.h"
#include "testing/FakeCloud.h"
#include "testing/RecordingLog.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <map>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;
using Origin = NotchPlan::Origin;

constexpr time_t fileTime = 1'700'000'000;

class FilesModel : public RunFixture {
protected:
    FilesModel() {
        writeInfo(backup, idA);
        mountPoint = Path(volume.path());
        now = now.adding(14 * hour);
    }

    // The model over the backup folder, its sources over the folders of `sources` (a name
    // without a folder there has none), its drive's calls through `driveCalls`.
    BackupModel& m() {
        if (!model_) {
            ModelServices all = runServices();
            disks->opens = [this](const Path& folder) -> std::shared_ptr<DriveWriter> {
                auto writer = FileDriveWriter::open(folder.string(), {.calls = driveCalls, .approval = &approval});
                writers.push_back(writer);
                return writer;
            };
            model_ = std::make_unique<BackupModel>(context, photos, std::move(all));
            model_->drive()->changeDestination(backup);
            ModelProbe(*model_).setBackupRef(BackupModel::BackupRef{backup.string(), idA});
            ModelProbe(*model_).setFileSourceMaker([this](const std::string& name) -> std::shared_ptr<FileSource> {
                const auto found = sources.find(name);
                if (found == sources.end()) return nullptr;
                LiveFileSource::Options options;
                if (const auto cloud = clouds.find(name); cloud != clouds.end()) options.cloud = cloud->second;
                return std::make_shared<LiveFileSource>(name, found->second.string(), options);
            });
            model_->setOnRunEnd([this] { ++runEnds; });
        }
        return *model_;
    }

    // A source folder holding these files (name and bytes), each dated `fileTime`.
    Path sourceFolder(const std::string& name, const std::map<std::string, std::string>& files) {
        const Path folder = sourcesDir / name;
        fs::create_directories(folder);
        for (const auto& [file, bytes] : files) {
            writeFile(folder / file, bytes);
            const struct ::timespec times[2] = {{fileTime, 0}, {fileTime, 0}};
            ::utimensat(AT_FDCWD, (folder / file).c_str(), times, 0);
        }
        sources[name] = folder;
        return folder;
    }
    // The error lines logged since `log` began.
    static std::vector<std::string> errors(const RecordingLog& log) {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries())
            if (entry.level == larkspur::Log::Level::error) lines.push_back(entry.message);
        return lines;
    }

    // A source whose folder does not exist: it cannot be read or listed.
    void missingSource(const std::string& name) { sources[name] = sourcesDir / ("missing " + name); }

    void tick(const std::vector<std::string>& names) {
        for (const auto& name : names) m().files()->setFileSource(name, true);
    }

    // A photos run of `origin` that ends with `result`, and everything that follows it.
    void photosRun(RunReport result, Origin origin = Origin::manual) {
        const size_t before = drivers.size();
        ModelProbe(m()).startRun(origin);
        ASSERT_EQ(drivers.size(), before + 1);
        finish(*drivers.back(), std::move(result));
        settle();
    }
    // Lets the files run go on, one source a round, until it has ended.
    void settle() {
        for (int round = 0; round < 10 && m().files()->filesRunning(); ++round) {
            workers->runJobs();
            scheduler->drain();
        }
    }

    // A scheduled photos run could go on to this second drive, last backed up long ago.
    Path secondDrive() {
        const Path b = folder("B");
        writeInfo(b, idB);
        m().scheduling()->change(Schedule::make(false, true, 2, Schedule::Repeat::daily, 1, 1));
        m().drive()->setLastBackup(BackupModel::LastBackup{now.adding(-2 * day), 1});
        m().drive()->setOtherDrive(DriveSlot{.path = b.string(), .backupId = idB, .lastDate = now.adding(-10 * day)});
        return b;
    }

    FilesStateStore store() const { return FilesStateStore(stateFolder()); }
    bool onDrive(const std::string& relative) const { return fs::exists(backup / relative); }

    TempDir sourcesDir;
    std::map<std::string, Path> sources;
    std::map<std::string, std::shared_ptr<FakeCloud>> clouds;
    std::shared_ptr<FaultyCalls> driveCalls = std::make_shared<FaultyCalls>();
    int runEnds = 0;

private:
    std::unique_ptr<BackupModel> model_;
};

TEST_F(FilesModel, TickedSourcesAreStoredSortedAndAnUnreadableOneIsRefusedUntilUnticked) {
    // The live factory over the temporary home: its Desktop exists, and there is no cloud
    // drive folder on this system.
    fs::create_directories(home.home() / "Desktop");
    auto model = make();
    model->files()->setFileSource("iCloud Drive", true);
    EXPECT_EQ(model->files()->filesRefused(), std::set<std::string>{"iCloud Drive"});
    model->files()->setFileSource("Desktop", true);
    EXPECT_EQ(defaults().texts("fileSources"), (std::vector<std::string>{"Desktop", "iCloud Drive"}));
    EXPECT_EQ(model->files()->filesRefused(), std::set<std::string>{"iCloud Drive"});

    model->files()->setFileSource("iCloud Drive", false);
    EXPECT_EQ(model->files()->fileSources(), std::set<std::string>{"Desktop"});
    EXPECT_TRUE(model->files()->filesRefused().empty());
    EXPECT_EQ(defaults().texts("fileSources"), std::vector<std::string>{"Desktop"});

    // Ticked again once it can be read: no longer refused.
    model->files()->setFileSource("Documents", true);
    EXPECT_EQ(model->files()->filesRefused(), std::set<std::string>{"Documents"});
    fs::create_directories(home.home() / "Documents");
    model->files()->setFileSource("Documents", true);
    EXPECT_TRUE(model->files()->filesRefused().empty());
}

TEST_F(FilesModel, ARefusedSourceIsListedAndPassedOverAndTheNextOneCopied) {
    missingSource("Desktop");
    sourceFolder("Documents", {{"a.txt", "alpha"}, {"b.txt", "beta"}});
    tick({"Desktop", "Documents"});
    const RecordingLog log;
    photosRun(clean());

    // Why it was refused is in the log: the folder and the system's text.
    EXPECT_EQ(errors(log), std::vector<std::string>{"Desktop could not be listed: " + sources["Desktop"].string() +
                                                    ": " + std::strerror(ENOENT)});
    EXPECT_FALSE(m().files()->filesRunning());
    ASSERT_TRUE(m().files()->filesReport());
    EXPECT_EQ(m().files()->filesReport()->copied, 2);
    EXPECT_EQ(m().files()->filesReport()->stop, std::nullopt);
    EXPECT_EQ(m().files()->filesRefused(), std::set<std::string>{"Desktop"});
    EXPECT_EQ(readFile(backup / "Documents/a.txt"), "alpha");
    EXPECT_TRUE(onDrive("Documents/b.txt"));
    EXPECT_FALSE(onDrive("Desktop"));
    const auto catalog = store().readCatalog(idA);
    EXPECT_EQ(catalog.found, FilesStateStore::Found::sound);
    EXPECT_EQ(catalog.value.entries.size(), 2u);
    EXPECT_TRUE(fs::exists(stateFolder() / "files/pulled.json"));
    // The photos run's end and the files run's end each tell the application.
    EXPECT_EQ(runEnds, 2);
    EXPECT_EQ(awake->held, 2);
    EXPECT_EQ(awake->released, 2);
    EXPECT_EQ(m().rules().filesCardLines().front(), Words::key::countAdded(2));
}

// A disk mounted on Desktop or Documents and then unmounted leaves its folder on the disk
// beneath: the source is passed over as one that cannot be listed, whatever a screenshot
// tool saved there since, its files are not taken for deleted, and once the disk is back
// the next run finds them in place and copies none again. Put back on the disk beneath, the
// folder is read once the user ticks it anew.
TEST_F(FilesModel, ASourceFolderWhoseDiskIsNotMountedIsPassedOverAndNothingOfItTakenForDeleted) {
    // The sources' folders lie on the volumes named here, each mounted on its folder; any
    // other folder on none.
    disks->systemVolumes = false;
    auto& at = disks->volumes;
    auto& mount = disks->mounts;
    const VolumeFacts::Identity root{.uuid = "ROOT", .device = "259:2"};
    const std::map<std::string, std::string> files{{"a.txt", "alpha"}, {"b.txt", "beta"}};
    for (const char* name : {"Desktop", "Documents"}) {
        const Path read = sourceFolder(name, files);
        at[read] = VolumeFacts::Identity{.uuid = std::string("DISK-") + name, .device = "8:33"};
        mount[read] = read;
    }
    ModelProbe(m()).setFileSourceFolder([this](const std::string& name) -> std::optional<Path> {
        const auto found = sources.find(name);
        return found == sources.end() ? std::nullopt : std::optional(found->second);
    });
    tick({"Desktop", "Documents"});
    photosRun(clean());
    ASSERT_EQ(m().files()->filesReport()->copied, 4);
    // Each run reads the other source and passes this one over, taking nothing for deleted.
    const auto passedOver = [&](const std::string& name) {
        const std::string other = name == "Desktop" ? "Documents" : "Desktop";
        const RecordingLog log;
        now = now.adding(hour);
        photosRun(clean());
        ASSERT_TRUE(m().files()->filesReport());
        EXPECT_EQ(m().files()->filesReport()->gone, 0) << "nothing taken for deleted";
        EXPECT_EQ(m().files()->filesReport()->copied, 0);
        EXPECT_EQ(m().files()->filesReport()->alreadyThere, 2) << other << " is read";
        EXPECT_TRUE(m().files()->filesRefused().contains(name));
        EXPECT_EQ(errors(log).size(), 1u);
        const auto catalog = store().readCatalog(idA);
        for (const auto& [path, entry] : catalog.value.entries)
            EXPECT_FALSE(entry.gone) << path;
    };
    // Every file is read where it was, and none is copied again.
    const auto readInPlace = [&](const std::string& name) {
        now = now.adding(hour);
        photosRun(clean());
        EXPECT_EQ(m().files()->filesReport()->gone, 0);
        EXPECT_EQ(m().files()->filesReport()->copied, 0);
        EXPECT_EQ(m().files()->filesReport()->alreadyThere, 4);
        EXPECT_FALSE(m().files()->filesRefused().contains(name));
        EXPECT_FALSE(onDrive(name + "/a (2).txt")) << "copied twice";
    };

    for (const std::string name : {"Desktop", "Documents"}) {
        SCOPED_TRACE(name);
        const Path read = sources[name];
        const VolumeFacts::Identity disk = *at[read];
        // Unmounted: a folder of the computer's own disk, where a screenshot is saved.
        const Path away = sourcesDir / ("unmounted " + name);
        fs::rename(read, away);
        fs::create_directories(read / "Screenshots");
        at[read] = root;
        mount[read] = "/";
        writeFile(read / "Screenshots/Screenshot.png", "pixels");
        passedOver(name);
        // The screenshot moved away: the bare mount point is still not the folder.
        fs::remove_all(read / "Screenshots");
        passedOver(name);
        EXPECT_TRUE(onDrive(name + "/a.txt"));

        // Mounted again: everything is found in place.
        fs::remove(read);
        fs::rename(away, read);
        at[read] = disk;
        mount[read] = read;
        m().files()->setFileSource(name, true);
        readInPlace(name);
    }

    // Documents put back on the computer's disk: passed over until ticked anew.
    const Path documents = sources["Documents"];
    at[documents] = root;
    mount[documents] = "/";
    passedOver("Documents");
    m().files()->setFileSource("Documents", false);
    m().files()->setFileSource("Documents", true);
    readInPlace("Documents");
}

// An instance started later (by a verb, at login) answers last-backup with the lines of the
// instance that ran: the run's own and its files part.
TEST_F(FilesModel, LastBackupFromANewInstanceSaysWhatTheInstanceThatRanSaid) {
    sourceFolder("Documents", {{"a.txt", "alpha"}});
    tick({"Documents"});
    const auto with = [](std::function<void(RunReport&)> change) {
        RunReport report = clean();
        change(report);
        return report;
    };
    const struct {
        const char* name;
        RunReport report;
        std::string line;
    } runs[] = {
        {"set aside", with([](RunReport& r) { r.setAside = 40; }), Words::key::doneSetAside(40)},
        {"started fresh", with([](RunReport& r) { r.startedFresh = true; }), Words::key::doneStartedFresh()},
        {"put back", with([](RunReport& r) { r.putBack = 3; }), Words::key::donePutBack(3, m().drive()->driveName())},
        {"conflicts", with([](RunReport& r) { r.conflicts = {"manifest.csv"}; }), Words::key::doneConflicts("manifest.csv")},
        {"skipped", with([](RunReport& r) { r.skipped = {BackupRunTypes::Skip::make("A1", BackupRunTypes::Skip::Reason::readBack())}; }),
         Words::key::cardSkipped(1)},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        photosRun(run.report);
        workers->runJobs();
        const std::string said = Shortcuts::lastBackup(&m());
        EXPECT_THAT(said, testing::HasSubstr(run.line));
        EXPECT_THAT(said, testing::HasSubstr(Words::key::filesCard() + ": "));
        BackupModel later(context, photos, runServices());
        EXPECT_EQ(Shortcuts::lastBackup(&later), said);
        EXPECT_EQ(later.rules().filesCardLines(), m().rules().filesCardLines());
    }
}

TEST_F(FilesModel, AStoppedPhotosRunIsFollowedByNoFilesRunAndChainsAtOnce) {
    sourceFolder("Desktop", {{"a.txt", "alpha"}});
    tick({"Desktop"});
    const Path b = secondDrive();
    RunReport stopped = clean();
    stopped.stop = StopReason::driveFull();
    photosRun(stopped, Origin::nightly);

    EXPECT_FALSE(m().files()->filesReport());
    EXPECT_FALSE(m().files()->filesRunning());
    EXPECT_FALSE(onDrive("Desktop/a.txt"));
    EXPECT_EQ(m().drive()->destination(), b);
}

TEST_F(FilesModel, NoTickedSourceOrABackupOfAnotherFolderStartsNothingAndKeepsTheOldReport) {
    sourceFolder("Desktop", {{"a.txt", "alpha"}});
    const FilesReport old{.copied = 7};
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "another folder's backup" : "nothing ticked");
        m().files()->setFileSource("Desktop", ticked);
        ModelProbe(m()).setFilesReport(old);
        if (ticked) ModelProbe(m()).setBackupRef(BackupModel::BackupRef{(volume.path() / "Elsewhere").string(), idB});
        m().runFiles(clean(), false);
        settle();
        EXPECT_FALSE(m().files()->filesRunning());
        EXPECT_EQ(m().files()->filesReport(), old);
        EXPECT_FALSE(onDrive("Desktop/a.txt"));
        EXPECT_EQ(awake->held, 0);
    }
}

TEST_F(FilesModel, ADriveThatFillsEndsTheRunWithLaterSourcesLeftAndStillChains) {
    sourceFolder("Desktop", {{"a.txt", "alpha"}});
    sourceFolder("Documents", {{"b.txt", "beta"}});
    tick({"Desktop", "Documents"});
    const Path b = secondDrive();
    driveCalls->add(Fault{.call = Call::write, .error = ENOSPC, .times = 0, .path = ".part"});
    const RecordingLog log;
    photosRun(clean(), Origin::nightly);

    ASSERT_TRUE(m().files()->filesReport());
    EXPECT_EQ(m().files()->filesReport()->stop, StopReason::driveFull());
    EXPECT_EQ(errors(log),
              std::vector<std::string>{"the files backup into " + backup.string() + " stopped: driveFull"});
    EXPECT_EQ(m().files()->filesReport()->copied, 0);
    EXPECT_FALSE(fs::exists(backup / "Documents"));
    EXPECT_EQ(m().drive()->destination(), b);
}

TEST_F(FilesModel, AUsersStopEndsTheFilesRunWithoutChaining) {
    sourceFolder("Desktop", {{"a.txt", "alpha"}});
    sourceFolder("Documents", {{"b.txt", "beta"}});
    tick({"Desktop", "Documents"});
    secondDrive();
    ModelProbe(m()).startRun(Origin::nightly);
    finish(*drivers.back(), clean());
    ASSERT_TRUE(m().files()->filesRunning());
    EXPECT_EQ(m().rules().activity(), BackupModel::Activity::backup);
    const RecordingLog log;
    m().stop();
    settle();
    EXPECT_EQ(errors(log), std::vector<std::string>{}) << "a user's stop is no failure";

    EXPECT_FALSE(m().files()->filesRunning());
    ASSERT_TRUE(m().files()->filesReport());
    EXPECT_EQ(m().files()->filesReport()->stop, StopReason::user());
    EXPECT_FALSE(onDrive("Desktop/a.txt"));
    EXPECT_FALSE(onDrive("Documents/b.txt"));
    EXPECT_EQ(m().drive()->destination(), backup);
    EXPECT_EQ(awake->held, awake->released);
}

TEST_F(FilesModel, AFilesRunCutByTheSessionsEndSaysSoCountsWhatItLeftAndTheCardPromisesNothing) {
    sourceFolder("Documents", {{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}, {"d.txt", "delta"}});
    tick({"Documents"});
    // The session ends as the second document is placed on the drive (the manual workers
    // run the files run on this thread).
    int placed = 0;
    driveCalls->setHook([&](Call call, const std::string&) {
        if (call == Call::renameExclusiveAt && ++placed == 2) m().endWork("sessionEnd");
        return 0;
    });
    const RecordingLog log;
    photosRun(clean());
    driveCalls->setHook({});

    std::vector<larkspur::Log::Entry> lines;
    for (const auto& entry : log.entries())
        if (entry.category == "run" && entry.message.starts_with("The files backup run ended")) lines.push_back(entry);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].message.starts_with("The files backup run ended, stopped (sessionEnd): added 2 files (0 of "
                                              "them new edits), skipped 0, left 2, in "))
        << lines[0].message;
    EXPECT_THAT(lines[0].fields, testing::IsSupersetOf({std::pair<std::string, std::string>{"ORRERY_RUN_KIND", "files backup"},
                                                        {"ORRERY_RUN_END", "sessionEnd"},
                                                        {"ORRERY_ADDED", "2"},
                                                        {"ORRERY_LEFT", "2"}}));
    EXPECT_EQ(m().files()->filesReport()->stop, StopReason::user());
    const auto card = m().rules().filesCardLines();
    EXPECT_EQ(std::ranges::count(card, Words::key::filesUpToDate()), 0);
    EXPECT_EQ(card.front(), Words::key::countAdded(2));
}

TEST_F(FilesModel, AtStartAnEmptyLedgerIsLeftAsItIsADamagedOrHugeOneSetAsideAndAnUnknownSourceKeepsItsPaths) {
    const Path ledger = stateFolder() / "files/pulled.json";
    writeFile(ledger, R"({"pulled":{} })");
    m().start();
    EXPECT_EQ(readFile(ledger), R"({"pulled":{} })");
    EXPECT_EQ(std::distance(fs::directory_iterator(stateFolder() / "files"), fs::directory_iterator()), 1);

    // A ledger cut short, and one grown to 40 GB (sparse): each is moved aside unread past
    // its bound, with a log line, and the model starts.
    const auto huge = [&] {
        writeFile(ledger, "{");
        fs::resize_file(ledger, uintmax_t{40} << 30);
    };
    const auto cut = [&] { writeFile(ledger, R"({"pulled":)"); };
    for (const auto& [damage, why] : std::vector<std::pair<std::function<void()>, std::string>>{
             {cut, "it does not decode"}, {huge, "larger than 67108864 bytes"}}) {
        SCOPED_TRACE(why);
        RecordingLog log;
        damage();
        m().start();
        EXPECT_FALSE(fs::exists(ledger));
        EXPECT_TRUE(fs::exists(stateFolder() / "files/pulled.damaged.json"));
        EXPECT_EQ(errors(log), std::vector<std::string>{"files/pulled.json could not be read (" + why +
                                                        ") and was moved to pulled.damaged.json"});
        fs::remove(stateFolder() / "files/pulled.damaged.json");
    }
    // "Desktop" resolves and its downloaded item is handed back; no source resolves for the
    // other name.
    sourceFolder("Desktop", {{"a.txt", "alpha"}});
    clouds["Desktop"] = std::make_shared<FakeCloud>(sources["Desktop"]);
    clouds["Desktop"]->keepAgain("a.txt", {}, true);
    writeFile(ledger, R"({"pulled":{"Desktop":["a.txt"],"Old Cloud":["x/y.pages","z.txt"]}})");
    m().start();
    // Handed back on a worker, the files backup busy meanwhile.
    EXPECT_TRUE(m().files()->filesRunning());
    while (workers->runJobs() + scheduler->drain() > 0) {
    }
    EXPECT_FALSE(m().files()->filesRunning());
    EXPECT_EQ(store().loadLedger(), (PulledLedger{.pulled = {{"Old Cloud", {"x/y.pages", "z.txt"}}}}));
    EXPECT_FALSE(clouds["Desktop"]->isLocalNow("a.txt"));
}

TEST_F(FilesModel, MovingGoneFilesAsideWaitsForIdleAndClearsTheGoneCount) {
    sourceFolder("Documents", {{"a.txt", "alpha"}, {"b.txt", "beta"}});
    tick({"Documents"});
    photosRun(clean());
    fs::remove(sources["Documents"] / "b.txt");
    photosRun(clean());
    ASSERT_TRUE(m().files()->filesReport());
    ASSERT_EQ(m().files()->filesReport()->gone, 1);

    ModelProbe(m()).setCheck(BackupModel::Check::running(0, 1));
    m().files()->moveGoneFilesToRemoved();
    EXPECT_TRUE(onDrive("Documents/b.txt"));
    EXPECT_EQ(m().files()->filesReport()->gone, 1);

    ModelProbe(m()).setCheck(std::nullopt);
    m().files()->moveGoneFilesToRemoved();
    // The drive is written on a worker, never on the main thread, and no run starts meanwhile.
    EXPECT_TRUE(onDrive("Documents/b.txt"));
    EXPECT_NE(m().rules().activity(), BackupModel::Activity::idle);
    settle();
    EXPECT_EQ(m().rules().activity(), BackupModel::Activity::idle);
    EXPECT_FALSE(onDrive("Documents/b.txt"));
    EXPECT_TRUE(onDrive("Documents/a.txt"));
    EXPECT_EQ(m().files()->filesReport()->gone, 0);
    EXPECT_EQ(store().loadCatalog(idA).entries.size(), 1u);
}

TEST_F(FilesModel, AnUndecodableCatalogIsMovedAsideBeforeTheRunWritesAndSurvivesIt) {
    const Path file = *m().files()->filesCatalogURL();
    EXPECT_EQ(file, stateFolder() / "files" / (std::string(idA) + ".json"));
    writeFile(file, R"({"entries":{"Documents/old.txt":{"source":"Documents"}}})");
    sourceFolder("Documents", {{"a.txt", "alpha"}});
    tick({"Documents"});
    photosRun(clean());

    EXPECT_EQ(readFile(stateFolder() / "files" / (std::string(idA) + ".damaged.json")),
              R"({"entries":{"Documents/old.txt":{"source":"Documents"}}})");
    EXPECT_EQ(store().loadCatalog(idA).entries.size(), 1u);
}

TEST_F(FilesModel, AnUnsafeBackupIdNamesACatalogInsideTheFilesFolder) {
    for (const std::string id : {"../../outside", "a/b", "..", ""}) {
        SCOPED_TRACE(id);
        const Path file = m().files()->filesCatalogURL(id);
        EXPECT_EQ(file.parent_path(), stateFolder() / "files");
        EXPECT_NE(file.filename(), "..");
    }
}

TEST_F(FilesModel, AFilePlacedByARunThatNeverSavedItsCatalogIsTakenBackByTheNextRun) {
    sourceFolder("Documents", {{"a.txt", "alpha"}});
    tick({"Documents"});
    // As a run leaves it when killed between placing the copy and saving the catalog.
    writeFile(backup / "Documents/a.txt", "alpha");
    store().notePlacing(idA, "Documents/a.txt",
                        {.source = "Documents", .sourcePath = "a.txt", .size = 5,
                         .modified = larkspur::Date::fromUnix(static_cast<double>(fileTime)),
                         .sha256 = larkspur::Sha256::hexOf(std::string_view("alpha"))});
    photosRun(clean());

    ASSERT_TRUE(m().files()->filesReport());
    EXPECT_EQ(m().files()->filesReport()->alreadyThere, 1);
    EXPECT_EQ(m().files()->filesReport()->copied, 0);
    EXPECT_TRUE(store().placed(idA).empty());
    EXPECT_EQ(store().loadCatalog(idA).entries.size(), 1u);
}

}  // namespace
}  // namespace orrery::test
