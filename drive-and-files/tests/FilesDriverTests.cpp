// A files run of several sources through the engine's files driver, over live sources,
// the drive writer and the state store in temporary folders.
#include "OrreryCore/files/FilesDriver.h"
#include "drive-and-files/FilesStateStore.h"
#include "drive-and-files/tests/FilesRunFixture.h"

#include <stdexcept>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;
using Progress = FilesDriver::Progress;

class FilesDriverTest : public FilesRunTest {
public:
    std::filesystem::path state() const { return dir / "state"; }
    // A store of its own over the driver's state folder, so the tests look at what was saved there
    // and not at the driver's own objects.
    FilesStateStore store() const { return FilesStateStore(state()); }

    // Over "Desktop" (a folder that does not exist: refused) and the fixture's "Documents".
    FilesDriver& driver() {
        // Built at the first call and kept, so that a call from inside onReport reaches the driver
        // that is running and its stop() takes effect there.
        if (!driver_) {
            auto desktop = std::make_shared<LiveFileSource>("Desktop", (dir / "no such folder").string());
            // The fixture's source and writer, held by the driver without owning them.
            std::shared_ptr<FileSource> documents(std::shared_ptr<FileSource>{}, &source());
            // With an empty owner these pointers keep nothing alive, so the source and the writer
            // must outlive the driver. They do: driver_ belongs to the derived class and is
            // destroyed before the base fixture's members.
            std::shared_ptr<DriveWriter> drive(std::shared_ptr<DriveWriter>{}, &writer());
            driver_.emplace(FilesDriver::Ports{.sources = {desktop, documents},
                                               .drive = drive,
                                               .state = std::make_shared<FilesStateStore>(state())},
                            FilesDriver::Settings{.backupId = "B1", .startupFree = [] { return roomy; }, .stop = {}},
                            [this](const Progress& progress) {
                                // Recorded before the hook runs, so the report that makes a test
                                // ask for the stop is itself counted.
                                reports.push_back(progress);
                                if (onReport) onReport(progress);
                            });
        }
        return *driver_;
    }

    std::vector<Progress> reports;
    std::function<void(const Progress&)> onReport;

private:
    std::optional<FilesDriver> driver_;
};

TEST_F(FilesDriverTest, RunsTheSourcesInOrderRefusingOneThatCannotBeListedAndSavesAfterTheListedOne) {
    file("a.txt", "alpha");
    file("b.txt", "beta");
    const FilesDriver::Outcome outcome = driver().run();

    const FilesDriver::Outcome refused{.total = {}, .refused = {"Desktop"}};
    const FilesDriver::Outcome end{.total = {.copied = 2}, .refused = {"Desktop"}};
    EXPECT_EQ(outcome, end);
    // Two reports for each source: one with its name before it starts and one without a name after
    // it, both carrying the totals so far. The refused Desktop therefore already appears in the
    // report that opens Documents.
    EXPECT_EQ(reports, (std::vector<Progress>{{.source = "Desktop", .done = {}},
                                              {.source = std::nullopt, .done = refused},
                                              {.source = "Documents", .done = refused},
                                              {.source = std::nullopt, .done = end}}));
    EXPECT_EQ(store().loadCatalog("B1").entries.size(), 2u);
    EXPECT_TRUE(fs::exists(state() / "files/pulled.json"));
    EXPECT_TRUE(store().placed("B1").empty()) << "the notes go once the catalog is saved";
}

TEST_F(FilesDriverTest, AStopAskedBetweenTwoSourcesLeavesTheRestAsTheUsersStop) {
    file("a.txt", "alpha");
    onReport = [this](const Progress& progress) {
        // The first report without a name comes right after Desktop is refused, so the stop falls
        // before Documents starts.
        if (!progress.source) driver().stop();
    };
    const FilesDriver::Outcome outcome = driver().run();
    // Nothing is counted as left, although a.txt was not copied: Documents was not listed, so its
    // files are not known.
    EXPECT_EQ(outcome, (FilesDriver::Outcome{.total = {.stop = StopReason::user()}, .refused = {"Desktop"}}));
    EXPECT_TRUE(driver().stopAsked());
    EXPECT_EQ(reports.size(), 2u) << "no report after the stop";
    EXPECT_FALSE(hasCopy("a.txt"));
}

TEST_F(FilesDriverTest, AnErrorOfNoPortEndsTheRunAsAFailureAfterSavingWhatItCopied) {
    file("a.txt", "alpha");
    file("b.txt", "beta");
    calls->setHook([](Call call, const std::string& path) -> int {
        // Thrown out of the read of b.txt, after a.txt has been copied; a logic_error stands for
        // an error that neither the source nor the drive reports as its own.
        if (call == Call::read && path.ends_with("/b.txt")) throw std::logic_error("a part written twice");
        return 0;
    });
    const FilesDriver::Outcome outcome = driver().run();
    // a.txt is the copied one and b.txt the one left; the exception's text becomes the reason for
    // the stop.
    EXPECT_EQ(outcome.total, (FilesReport{.copied = 1, .left = 1, .stop = StopReason::failed("a part written twice")}));
    EXPECT_EQ(store().loadCatalog("B1").entries.size(), 1u);
}

}  // namespace
}  // namespace orrery::test
