// A real backup in a child process whose drive runs out of room or leaves, through the
// fault layer or, as root, a real small tmpfs.
#include "reliability/tests/CrashHarness.h"
#include "reliability/tests/SmallVolume.h"

#include <gtest/gtest.h>

namespace orrery::reliability {
namespace {

int64_t recordedFiles(const Sandbox& box) {
    int64_t n = 0;
    for (const auto& [id, entry] : box.storedCatalog().entries) n += static_cast<int64_t>(entry.liveFiles().size());
    return n;
}

// Photos whose library understates their size, so the run gets past its room check.
std::vector<LibraryPhoto> understated(int count, size_t bytes) {
    auto photos = plainPhotos(count, bytes);
    for (auto& photo : photos) photo.resources[0].statedSize = 10;
    return photos;
}

void expectFullStop(const Sandbox& box, const Outcome& outcome, const std::vector<LibraryPhoto>& photos) {
    ASSERT_FALSE(outcome.killed);
    EXPECT_TRUE(outcome.stopped("driveFull")) << outcome.report.dump() << outcome.errors;
    expectRecordedFilesIntact(box);
    expectNoPartialFile(box, photos);
}

TEST(FaultTest, NoRoomMidRunStopsAsDriveFullWithWhatWasCommittedRecorded) {
    const auto photos = understated(10, 3000);
    Sandbox box;
    makeLibrary(box.library(), photos);
    // Each file takes six writes: the 45th write to a part, in the eighth file, and every
    // later one find the drive full.
    const Outcome outcome = box.run({"--batch-files", "3", "--fault", "write:45:ENOSPC:0:.part"});
    expectFullStop(box, outcome, photos);
    EXPECT_GT(recordedFiles(box), 0) << "the batches before the full drive were committed";
    EXPECT_LT(recordedFiles(box), 10);
}

TEST(FaultTest, ARealFullVolumeStopsAsDriveFullAndARerunWithRoomCompletes) {
    test::TempDir mountPoint;
    SmallVolume volume(mountPoint / "drive", "96k");
    if (!volume.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const auto photos = understated(12, 16'000);
    Sandbox box(mountPoint / "drive" / "backup");
    makeLibrary(box.library(), photos);
    const Outcome outcome = box.run(std::vector<std::string>{"--batch-files", "3"});
    expectFullStop(box, outcome, photos);
    EXPECT_LT(recordedFiles(box), 12);

    ASSERT_TRUE(volume.resize("4m"));
    const Outcome rerun = box.run({"--batch-files", "3"});
    ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
    expectSoundBackup(box);
}

TEST(FaultTest, EveryCallGoneFromTheNthOnStopsAsDriveLeftRecordingOnlyDurableFiles) {
    const auto photos = plainPhotos(10);
    // How many drive calls a whole run makes, to leave at a quarter, a third and half: the
    // count moves a little from run to run (the volume's free room is asked by the clock),
    // and the run's last third is its closing, after the last photo is recorded.
    int64_t total = 0;
    {
        Sandbox clean;
        makeLibrary(clean.library(), photos);
        const Outcome outcome = clean.run({"--batch-files", "3"});
        ASSERT_TRUE(outcome.finished()) << outcome.report.dump() << outcome.errors;
        total = outcome.report["calls"].get<int64_t>();
    }
    for (int64_t from : {total / 4, total / 3, total / 2}) {
        SCOPED_TRACE(from);
        Sandbox box;
        makeLibrary(box.library(), photos);
        const Outcome outcome = box.run({"--batch-files", "3", "--gone-from", std::to_string(from)});
        ASSERT_FALSE(outcome.killed);
        EXPECT_TRUE(outcome.stopped("driveLeft")) << outcome.report.dump() << outcome.errors;
        expectRecordedFilesIntact(box);
        expectNoPartialFile(box, photos);
        EXPECT_LT(recordedFiles(box), 10);
    }
}

TEST(FaultTest, ADriveUnmountedMidRunStopsAsDriveLeftAndARerunAfterItCameBackCompletes) {
    test::TempDir mountPoint;
    SmallVolume volume = SmallVolume::bound(mountPoint / "disk", mountPoint / "drive");
    if (!volume.mounted()) GTEST_SKIP() << "needs root to mount and unmount a volume";
    const auto photos = plainPhotos(10);
    Sandbox box(mountPoint / "drive" / "backup");
    makeLibrary(box.library(), photos);
    // Stopped just before the second batch's first full flush, the volume leaves.
    const std::vector<std::string> args = std::vector<std::string>{"--batch-files", "3"};
    const Outcome outcome = box.runStoppingAt("syncfs:3", args, [&] { volume.leave(); });
    ASSERT_FALSE(outcome.killed);
    EXPECT_TRUE(outcome.stopped("driveLeft")) << outcome.report.dump() << outcome.errors;
    // The backup folder's path now leads to the empty folder under the mount point.
    EXPECT_FALSE(fs::exists(box.backup()));

    volume.comeBack();
    ASSERT_TRUE(volume.mounted());
    expectRecordedFilesIntact(box);
    expectNoPartialFile(box, photos);
    EXPECT_LT(recordedFiles(box), 10);

    const Outcome rerun = box.run({"--batch-files", "3"});
    ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
    expectSoundBackup(box);
}

}  // namespace
}  // namespace orrery::reliability
