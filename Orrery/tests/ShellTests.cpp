/*
 * Tests what the model does with the desktop around it: writing a diagnostics file and revealing
 * it, naming the destination's file system and the app's version in it, and taking a dropped
 * folder as the destination. The fixture's clock gives the diagnostics file its name, so a test
 * that wants a second report moves the clock on first.
 */
#include "Orrery/tests/DriveFixture.h"
#include "testing/model/ModelProbe.h"

#include "Orrery/model/FileUrl.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <vector>

namespace orrery::test {
namespace {

using Path = std::filesystem::path;

class ShellTest : public DriveFixture {
protected:
    // The number in the name is the fixture clock's time in whole seconds.
    Path reportFile() const { return stateFolder() / "Diagnostics/Orrery diagnostics 1765756800.txt"; }
    // The mount table shows `mountPoint` as a volume of kernel type `type`.
    void mountAs(const Path& mountPoint, const std::string& type) {
        struct ::stat status {};
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_EQ(::stat(mountPoint.c_str(), &status), 0);
        // The second line carries the folder's real device number and its resolved path, so it
        // agrees with what the system says of that folder. The file system type stands after the
        // lone dash.
        faulty->setMountInfo("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n40 22 " + std::to_string(major(status.st_dev)) +
                             ":" + std::to_string(minor(status.st_dev)) + " / " +
                             std::filesystem::canonical(mountPoint).string() + " rw - " + type + " /dev/sdz1 rw\n");
    }
};

TEST_F(ShellTest, TheDiagnosticFileIsWrittenOnceASecondAndRevealed) {
    const auto model = makeModel();
    const auto written = model->writeDiagnosticsFile();
    ASSERT_EQ(written, reportFile());
    const std::string report = readFile(reportFile());
    EXPECT_TRUE(report.starts_with("Orrery diagnostics\n")) << report;
    EXPECT_NE(report.find("drive none chosen\n"), std::string::npos) << report;
    EXPECT_EQ(calls.revealed, std::vector<std::vector<larkspur::Url>>{{FileUrl::of(reportFile())}});

    // A second report within the same second would replace the first: none is written.
    ModelProbe(*model).setAccess(LivePhotoSource::Access::denied);
    // The access changed just before, so a fresh report could differ from the first; the unchanged
    // text below shows that the first file was left alone.
    EXPECT_EQ(model->writeDiagnosticsFile(), std::nullopt);
    EXPECT_EQ(readFile(reportFile()), report);
    EXPECT_EQ(calls.revealed.size(), 1u);
    // The fraction is dropped from the name: 1765756800 + 1.5 gives 1765756801.
    now = now.adding(1.5);
    EXPECT_EQ(model->writeDiagnosticsFile(), stateFolder() / "Diagnostics/Orrery diagnostics 1765756801.txt");

    // No folder can be made for it.
    std::filesystem::remove_all(stateFolder() / "Diagnostics");
    // A plain file takes the folder's name, so no directory can be created there.
    writeFile(stateFolder() / "Diagnostics", "");
    EXPECT_EQ(model->writeDiagnosticsFile(), std::nullopt);
}

TEST_F(ShellTest, TheReportNamesTheDestinationsFileSystemWhileItIsThere) {
    const Path photos = folder("Photos");
    mountAs(volume.path(), "exfat");
    const auto model = makeModel();
    model->drive()->changeDestination(photos);
    ASSERT_TRUE(model->writeDiagnosticsFile());
    EXPECT_NE(readFile(reportFile()).find(", exfat"), std::string::npos) << readFile(reportFile());

    // The mount table still lists exfat, so the type has to drop out of the report because the
    // destination is gone, not because the table changed.
    std::filesystem::remove_all(photos);  // the volume left
    // Without this step the second report would fall in the same second as the first and be
    // refused.
    now = now.adding(1);
    const auto gone = model->writeDiagnosticsFile();
    ASSERT_TRUE(gone);
    EXPECT_EQ(readFile(*gone).find("exfat"), std::string::npos) << readFile(*gone);
}

TEST_F(ShellTest, TheAppFactIsTheVersionAndTheBuild) {
    const auto model = makeModel();
    model->writeDiagnosticsFile();
    // Each question mark stands for a value the app context does not give: first the version, then
    // the build.
    EXPECT_NE(readFile(reportFile()).find("? (?)"), std::string::npos);
    // Only the version is set here, so the build stays a question mark in the next report.
    context = larkspur::AppContext::make("org.example.orrery", larkspur::AccentPair::orrery,
                                         larkspur::OwnerConfig(larkspur::Json{{"CFBundleShortVersionString", "1.4"}}),
                                         {"orrery-tests"}, false);
    now = now.adding(1);
    const auto written = makeModel()->writeDiagnosticsFile();
    ASSERT_TRUE(written);
    EXPECT_NE(readFile(*written).find("1.4 (?)"), std::string::npos) << readFile(*written);
}

TEST_F(ShellTest, TheFirstDroppedFolderBecomesTheDestination) {
    const Path a = folder("A");
    const Path b = folder("B", {"note.txt"});
    // The file lies inside a real folder, which shows that dropping a file does not choose the
    // folder around it.
    const larkspur::Url file = FileUrl::of(b / "note.txt");
    const larkspur::Url web = *larkspur::Url::parse("https://example.com/A");
    const larkspur::Url missing = FileUrl::of(volume / "missing");
    // Entries that are not existing folders are passed over, so a file followed by A gives A,
    // while B followed by A gives B.
    const struct {
        std::vector<larkspur::Url> dropped;
        std::optional<Path> destination;
    } cases[] = {
        {{}, std::nullopt},
        {{file, web, missing}, std::nullopt},
        {{file, FileUrl::of(a)}, a},
        {{FileUrl::of(b), FileUrl::of(a)}, b},
    };
    // The cases that take nothing come first on purpose: a destination set by one case is
    // remembered by the next model, so a later case expecting none would find one.
    for (const auto& c : cases) {
        const auto model = makeModel();
        EXPECT_EQ(droppedFolder(*model, c.dropped), c.destination.has_value());
        EXPECT_EQ(model->drive()->destination(), c.destination);
    }
    const auto model = makeModel();
    // While a check runs, at 1 of 2 here, a drop is refused. The destination stays B, remembered
    // from the last case of the loop.
    ModelProbe(*model).setCheck(BackupModel::Check::running(1, 2));
    EXPECT_FALSE(droppedFolder(*model, {FileUrl::of(a)}));
    EXPECT_EQ(model->drive()->destination(), b);
}

}  // namespace
}  // namespace orrery::test
