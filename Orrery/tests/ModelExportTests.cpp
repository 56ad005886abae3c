// Export Photo Details through the model: a real local catalog, recording desktop calls, the
// model's file work through a fault-injecting seam, the manual scheduler and workers.
#include "Orrery/tests/RunFixture.h"
#include "testing/model/ModelProbe.h"

#include "Orrery/model/FileUrl.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/files/StateName.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/CatalogStore.h"
#include "testing/RecordingLog.h"
#include "testing/TempDir.h"

#include <cstring>
#include <functional>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;


// The state folder and the backup are set up once per test, not once per case, so the looping
// tests below carry over whatever an earlier case changed on disk or in the model.
class ModelExport : public RunFixture {
protected:
    ModelExport() {
        writeInfo(backup, idA);
        writeCatalog(catalogFile(), {"2024/01/a.jpg", "2024/02/b.heic", "2023/12/c.mov"});
    }

    // Lies in the state folder, outside the backup, so it is still readable once the backup folder
    // has been removed.
    fs::path catalogFile() const { return stateFolder() / "catalogs" / (StateName::of(idA) + ".sqlite"); }

    // Ties the model to idA, the id catalogFile() is named after. It leaves no job queued, so a
    // later pendingJobs() of 0 means that the export itself queued nothing.
    BackupModel& exportModel() {
        BackupModel& m = model();
        ModelProbe(m).setBackupRef(BackupModel::BackupRef{backup.string(), idA});
        // The preview the destination asked for is done with.
        workers->runJobs();
        scheduler->drain();
        return m;
    }

    // Chooses `file` in the panel, exports, and lets the export end.
    void exportTo(BackupModel& m, const fs::path& file) {
        // The answer has to be in place before the call, because the panel is answered within it.
        // It stays set afterwards, which is why the cancelled case resets it.
        calls.saveAnswer = FileUrl::of(file);
        m.exportPhotoDetails();
        workers->runJobs();
        scheduler->drain();
    }

    // Built with the same BackupFiles::photoDetails from the catalog on disk, so the tests check
    // that this text reaches the file, not how its columns look. The catalog must load, as the
    // result is dereferenced unchecked.
    std::string expectedDetails() const {
        const Catalog catalog = *CatalogStore(catalogFile(), true).load();
        return BackupFiles::photoDetails(catalog.entries, Calendar{.timeZone = "UTC"});
    }

    TempDir places;
};

TEST_F(ModelExport, WritesThePhotoDetailsOfTheLocalCatalogAndRevealsThem) {
    // In this order: the last one takes the drive away.
    const std::vector<std::pair<std::string, std::function<void(BackupModel&)>>> cases{
        {"drive connected", [](BackupModel&) {}},
        {"beside a running backup",
         [this](BackupModel& m) {
             // The run is started and not finished here, so the export is asked for while the
             // activity is backup.
             ASSERT_NE(backUpNow(), nullptr);
             ASSERT_EQ(m.rules().activity(), BackupModel::Activity::backup);
         }},
        {"drive not connected",
         [this](BackupModel& m) {
             // The folder goes before the refresh, so that the refresh finds it missing and the
             // export has only the local catalog to work from.
             fs::remove_all(backup);
             m.drive()->refresh();
         }},
    };
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        BackupModel& m = exportModel();
        arrange(m);
        ASSERT_TRUE(m.rules().canExport());
        // The recorded calls are shared by the cases, and the checks below expect exactly one of
        // each.
        calls.saveAsks.clear();
        calls.revealed.clear();
        const fs::path file = places / (name + ".csv");
        exportTo(m, file);
        ASSERT_EQ(calls.saveAsks.size(), 1u);
        EXPECT_EQ(calls.saveAsks[0], (larkspur::SaveAsk{.name = Words::key::exportName(), .types = {"text/csv"}}));
        EXPECT_FALSE(m.photos()->exportFailed());
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(readFile(file), expectedDetails());
        // The outer list holds the reveal calls, the inner one the files of a call: one call with
        // one file.
        EXPECT_EQ(calls.revealed, std::vector<std::vector<larkspur::Url>>{{FileUrl::of(file)}});
    }
}

TEST_F(ModelExport, AFailureLeavesTheFileWholeAndStaysUntilAPlaceIsChosenAgain) {
    const auto into = [this](const std::string& name) { return places / name / "details.csv"; };
    // Each case writes into a folder of its own name, and logs what failed with the system's text.
    const struct {
        std::string name;
        std::function<void()> arrange;
        std::string failure;     // what failed
        std::string systemText;  // how the line ends
    } cases[] = {
        {"locked",
         [this] { faulty->add(Fault{.call = Call::open, .error = EACCES, .times = 0, .path = "locked"}); },
         into("locked").string() + " could not be written: ", std::strerror(EACCES)},
        {"full",
         [this] { faulty->add(Fault{.call = Call::write, .error = ENOSPC, .times = 0, .path = "full"}); },
         into("full").string() + " could not be written: ", std::strerror(ENOSPC)},
        {"unreadable catalog",
         [this] {
             // A folder in the catalog's place cannot be read as a file, whatever rights the tests
             // run with, hence EISDIR. This case comes last because the catalog is not put back.
             fs::remove(catalogFile());
             fs::create_directories(catalogFile());
         },
         "the catalog " + catalogFile().string() + " could not be opened: ",
         "(" + std::string(std::strerror(EISDIR)) + ")"},
    };
    for (const auto& [name, arrange, failure, systemText] : cases) {
        SCOPED_TRACE(name);
        BackupModel& m = exportModel();
        const fs::path file = into(name);
        calls.revealed.clear();
        writeFile(file, "an earlier export");
        // Arranged only once the model is ready and the earlier export is written, so the trouble
        // meets the export and not its preparation.
        arrange();
        {
            // Opened just before the export, so the single entry counted can only come from it.
            const RecordingLog log;
            exportTo(m, file);
            ASSERT_EQ(log.entries().size(), 1u);
            EXPECT_EQ(log.entries()[0].level, larkspur::Log::Level::error);
            const std::string line = log.entries()[0].message;
            // Start and end are checked apart. For "locked" the line starts with "Export Photo
            // Details: ", the path of locked/details.csv and " could not be written: ", and ends
            // with the text for EACCES.
            EXPECT_TRUE(line.starts_with("Export Photo Details: " + failure)) << line;
            EXPECT_TRUE(line.ends_with(systemText)) << line;
        }
        EXPECT_TRUE(m.photos()->exportFailed());
        EXPECT_EQ(readFile(file), "an earlier export");
        // No temporary file is left beside i
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
        EXPECT_TRUE(calls.revealed.empty());

        // A cancelled panel changes nothing.
        calls.saveAnswer.reset();
        m.exportPhotoDetails();
        EXPECT_EQ(workers->pendingJobs(), 0);
        EXPECT_TRUE(m.photos()->exportFailed());

        // A chosen place clears the failure at once, before the export has run.
        calls.saveAnswer = FileUrl::of(places / "fine.csv");
        // The manual workers hold the export until runJobs(), so the next check sees the state
        // between choosing and writing.
        m.exportPhotoDetails();
        EXPECT_FALSE(m.photos()->exportFailed());
        // Empties the queue for the next case. How this export ends is not checked, since the
        // catalog may still be unreadable.
        workers->runJobs();
        scheduler->drain();
    }
}

TEST_F(ModelExport, NothingIsAskedWithoutALocalCatalog) {
    BackupModel& m = exportModel();
    // Only the drive's info is kept and the other facts fall back to their defaults. The catalog
    // file is still on disk, so the refusal comes from the facts the model holds.
    ModelProbe(m).setFacts(BackupModel::Facts{.info = m.drive()->facts().info});
    EXPECT_FALSE(m.rules().canExport());
    // Called although canExport() is false: the method has to refuse by itself, before it opens
    // the panel.
    m.exportPhotoDetails();
    EXPECT_TRUE(calls.saveAsks.empty());
    EXPECT_EQ(workers->pendingJobs(), 0);
}

}  // namespace
}  // namespace orrery::test
