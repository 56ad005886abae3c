// Back Up Now through the model with nothing scripted: the live scheduler and workers, the
// engine's driver over the live photo source reading a copy of the fixture library, a real
// drive writer and catalog in temporary folders.
#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/runtime/QtMainScheduler.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/ModelFixture.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/WordsKey.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/HistoryStore.h"
#include "platform/photos/LibraryFolder.h"
#include "platform/volumes/UnmountWarnings.h"
#include "drive-and-files/EjectApproval.h"
#include "testing/TempDir.h"

#include <cstdlib>
#include <fstream>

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
    ~RunEndToEnd() override { EXPECT_TRUE(spinUntil([] { return LiveWorkers::busy() == 0; })); }

    std::unique_ptr<BackupModel> makeLive() {
        auto main = std::make_shared<QtMainScheduler>();
        ModelServices live = services();
        live.scheduler = main;
        live.workers = std::make_shared<LiveWorkers>(main);
        live.makeDrive = [this](const fs::path& folder) -> std::shared_ptr<DriveWriter> {
            return FileDriveWriter::open(folder.string(), FileDriveWriter::Options{.approval = &approval});
        };
        live.settings = [](larkspur::Date runDate) {
            RunSettings settings(Layout::make(LayoutKind::yearThenAlbum, Calendar{.timeZone = "UTC"}, "en"), runDate);
            settings.floor = 0;
            return settings;
        };
        auto photos = std::make_shared<LivePhotoSource>(std::make_shared<platform::photos::LibraryFolder>(dir / "library"));
        auto model = std::make_unique<BackupModel>(context, photos, std::move(live));
        model->changeDestination(backup);
        return model;
    }

    // Back Up Now, then the event loop until the run has ended and its history is saved.
    RunReport backUpNow(BackupModel& model, size_t historyAfter) {
        model.backUp(true, true, std::nullopt, NotchPlan::Origin::manual);
        EXPECT_TRUE(model.progress());
        EXPECT_TRUE(spinUntil([&] { return !model.progress() && model.report(); }));
        EXPECT_TRUE(spinUntil([&] { return fs::exists(historyFile) && HistoryStore(historyFile).load().size() == historyAfter; }));
        return model.report().value_or(RunReport{});
    }

    void expectChecksumsPass() {
        const std::string command = "cd '" + backup.string() + "' && sha256sum --quiet -c 'Backup info/checksums.sha256'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    TempDir dir;
    fs::path backup = dir / "Backup";
    fs::path historyFile = context->folders().app / "history.json";
    EjectApproval approval{std::make_unique<platform::RecordingUnmountWarnings>()};
};

TEST_F(RunEndToEnd, TheFirstRunCopiesEveryFileAndTheSecondNothing) {
    auto model = makeLive();
    ASSERT_TRUE(model->canBackUp());

    const RunReport first = backUpNow(*model, 1);
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_GT(first.copied, 0);
    EXPECT_EQ(first.copied, first.planned);
    ASSERT_EQ(model->history().size(), 1u);
    EXPECT_EQ(model->history()[0].copied, first.copied);
    EXPECT_EQ(model->lastBackup(), (BackupModel::LastBackup{now, first.copied}));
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
    model->setFileSource("Desktop", true);
    model->setFileSource("Documents", true);
    ASSERT_TRUE(model->filesRefused().empty());

    const RunReport first = backUpNow(*model, 1);
    EXPECT_GT(first.copied, 0);
    ASSERT_TRUE(spinUntil([&] { return !model->filesRunning() && model->filesReport(); }));
    EXPECT_EQ(model->filesReport()->copied, 2);
    EXPECT_EQ(model->filesReport()->stop, std::nullopt);
    EXPECT_EQ(readFile(backup / "Desktop/note.txt"), "on the desk");
    EXPECT_EQ(readFile(backup / "Documents/letters/one.txt"), "dear you");
    EXPECT_EQ(model->filesCardLines().front(), Words::key::countAdded(2));

    now = now.adding(3600);
    ModelProbe(*model).setFilesReport(std::nullopt);
    const RunReport second = backUpNow(*model, 1);
    EXPECT_EQ(second.copied, 0);
    ASSERT_TRUE(spinUntil([&] { return !model->filesRunning() && model->filesReport(); }));
    EXPECT_EQ(model->filesReport()->copied, 0);
    EXPECT_EQ(model->filesReport()->alreadyThere, 2);
    EXPECT_EQ(model->filesCardLines().front(), Words::key::filesUpToDate());
}

TEST_F(RunEndToEnd, ACheckFindsWhatLeftTheDriveAndCopyAgainHasTheNextRunRestoreIt) {
    auto model = makeLive();
    const RunReport first = backUpNow(*model, 1);
    ASSERT_EQ(first.stop, std::nullopt);
    ASSERT_TRUE(model->facts().catalog);
    const Catalog catalog = *CatalogStore(*model->facts().catalog, true).load();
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
        model->checkBackup();
        EXPECT_TRUE(spinUntil([&] { return model->check() && !model->check()->isRunning(); }));
        return std::get<BackupModel::Check::Done>(model->check().value_or(BackupModel::Check::done({}, 0, false)).value);
    };
    const auto found = checkNow();
    EXPECT_EQ(found.report.missing, std::vector<std::string>{lost});
    ASSERT_EQ(found.report.changed.size(), 1u);
    EXPECT_EQ(found.report.changed[0].path, edited);
    EXPECT_GE(found.copyable, 2);
    EXPECT_EQ(model->lastCheck()->look, 2);

    model->copyAgain();
    EXPECT_TRUE(spinUntil([&] { return model->check() == BackupModel::Check::done(found.report, found.copyable, true); }));

    now = now.adding(3600);
    const RunReport second = backUpNow(*model, 2);
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_EQ(second.copied, found.copyable);
    expectChecksumsPass();
    const auto after = checkNow();
    EXPECT_TRUE(after.report.missing.empty());
    EXPECT_TRUE(after.report.changed.empty());
    EXPECT_EQ(model->checksDone(), 2);
}

}  // namespace
}  // namespace orrery::test
