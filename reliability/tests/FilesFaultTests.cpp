// A files backup in a child process whose drive runs out of room or leaves: through the
// fault layer, or as root a real small tmpfs and a real lazy unmount.
#include "reliability/tests/FilesHarness.h"
#include "reliability/tests/SmallVolume.h"

#include <gtest/gtest.h>


namespace orrery::reliability {
namespace {

// Every file of a folder (`In progress` aside) with its hash.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        if (entry.is_regular_file() && !relative.starts_with("Backup info/In progress/"))
            out[relative] = sha256Of(entry.path());
    }
    return out;
}

// A backup of two files, one of which then goes from the source; a cloud-only file and
// another local one come. `args` make the next run find the drive full as it copies the
// downloaded file; `makeRoom` gives the drive room again.
void fullDriveStopsAndARerunCompletes(FilesSandbox& box, const std::vector<std::string>& args,
                                      const std::function<void()>& makeRoom) {
    box.put("a.txt", "alpha");
    box.put("old.txt", "old");
    ASSERT_TRUE(box.run().finished());
    box.remove("old.txt");
    box.put("cloud/big.bin", std::string(400'000, 'b'));
    box.keepInCloud("cloud/big.bin");
    box.put("z.txt", "omega");

    const Outcome full = box.run(args);
    ASSERT_EQ(full.exitCode, 0) << full.errors;
    EXPECT_TRUE(full.stopped("driveFull")) << full.report.dump();
    EXPECT_EQ(full.report["downloaded"], 1) << full.report.dump();
    EXPECT_EQ(full.report["evicted"], 1) << full.report.dump();
    EXPECT_EQ(box.localCloudItems(), std::vector<std::string>{});
    EXPECT_TRUE(box.storedLedger().pulled.empty());
    EXPECT_FALSE(box.storedCatalog().entries.at("Documents/old.txt").gone) << "a stopped run marks nothing gone";
    expectLiveEntriesIntact(box);
    expectNoPartialFile(box);

    makeRoom();
    const Outcome rerun = box.run();
    ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
    EXPECT_EQ(rerun.report["gone"], 1) << rerun.report.dump();
    expectSoundFilesBackup(box);
}

TEST(FilesFaultTest, AFullDriveStopsTheRunHandsTheDownloadBackAndARerunWithRoomCompletes) {
    {
        SCOPED_TRACE("the fault layer");
        FilesSandbox box;
        fullDriveStopsAndARerunCompletes(box, {"--fault", "write:1:ENOSPC:0:.part"}, [] {});
    }
    {
        SCOPED_TRACE("a small tmpfs");
        test::TempDir mountPoint;
        SmallVolume volume(mountPoint / "drive", "128k");
        if (!volume.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
        FilesSandbox box(mountPoint / "drive" / "backup");
        fullDriveStopsAndARerunCompletes(box, {}, [&] { ASSERT_TRUE(volume.resize("4m")); });
    }
}

// Six files; the drive leaves in the middle of the run, while the child is stopped. What
// the drive holds then is all it holds after the run; the rerun with the drive back
// completes the backup.
void sixFiles(FilesSandbox& box) {
    for (int i = 1; i <= 6; ++i) box.put("f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
}

void expectLeftWithNothingAfter(const Outcome& outcome,
                                const std::map<std::string, std::string>& before, const fs::path& disk) {
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(outcome.stopped("driveLeft")) << outcome.report.dump();
    EXPECT_EQ(contents(disk), before) << "written after the drive left";
    EXPECT_GE(outcome.report["copied"].get<int64_t>(), 1) << outcome.report.dump();
    EXPECT_LT(outcome.report["copied"].get<int64_t>(), 6) << outcome.report.dump();
}

TEST(FilesFaultTest, ADriveThatLeavesStopsTheRunWithNothingWrittenAfterAndARerunCompletes) {
    {
        SCOPED_TRACE("every call gone from the n-th on");
        int64_t total = 0;
        {
            FilesSandbox clean;
            sixFiles(clean);
            const Outcome outcome = clean.run();
            ASSERT_TRUE(outcome.finished()) << outcome.report.dump() << outcome.errors;
            total = outcome.report["calls"].get<int64_t>();
        }
        FilesSandbox box;
        sixFiles(box);
        std::map<std::string, std::string> before;
        const Outcome outcome = box.runStopping({"--gone-from", std::to_string(total / 2) + ":stop"},
                                                [&] { before = contents(box.backup()); });
        expectLeftWithNothingAfter(outcome, before, box.backup());
        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        expectSoundFilesBackup(box);
    }
    {
        SCOPED_TRACE("a lazy unmount");
        test::TempDir mountPoint;
        SmallVolume volume = SmallVolume::bound(mountPoint / "disk", mountPoint / "drive");
        if (!volume.mounted()) GTEST_SKIP() << "needs root to mount and unmount a volume";
        FilesSandbox box(mountPoint / "drive" / "backup");
        sixFiles(box);
        // The writer looks at the backup folder before each step (twice before the run, as
        // it clears the parts left over): stopped there in the second file's copy, it finds
        // the folder gone.
        const fs::path disk = mountPoint / "disk" / "backup";
        std::map<std::string, std::string> before;
        const Outcome outcome = box.runStopping({"--stop-at", "stat:14"}, [&] {
            before = contents(disk);
            volume.leave();
        });
        expectLeftWithNothingAfter(outcome, before, disk);
        EXPECT_FALSE(fs::exists(box.backup()));

        volume.comeBack();
        ASSERT_TRUE(volume.mounted());
        expectLiveEntriesIntact(box);
        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        expectSoundFilesBackup(box);
    }
}

}  // namespace
}  // namespace orrery::reliability
