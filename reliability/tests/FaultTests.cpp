// A real backup in a child process whose drive runs out of room or leaves, through the
// fault layer or, as root, a real small tmpfs.
#include "reliability/tests/CrashHarness.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <utility>

namespace orrery::reliability {
namespace {

// A tmpfs of `size` mounted for the test's life; none unless the test runs as root and
// may mount.
class SmallVolume {
public:
    SmallVolume(SmallVolume&& other) noexcept
        : at_(other.at_), folder_(other.folder_), mounted_(std::exchange(other.mounted_, false)) {}
    SmallVolume(const fs::path& at, const std::string& size) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallVolume() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool resize(const std::string& size) {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()) == 0;
    }
    // Detaches the volume at once; files open on it stay usable, paths no longer reach it.
    void leave() {
        if (mounted_ && ::umount2(at_.c_str(), MNT_DETACH) == 0) mounted_ = false;
    }

    // A folder bound at `at` in place of a tmpfs: what it holds outlives an unmount.
    static SmallVolume bound(const fs::path& folder, const fs::path& at) {
        SmallVolume volume(at);
        fs::create_directories(folder);
        volume.folder_ = folder;
        volume.comeBack();
        return volume;
    }
    // Binds the folder again after leave().
    void comeBack() {
        mounted_ = ::geteuid() == 0 && ::mount(folder_.c_str(), at_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }

private:
    explicit SmallVolume(const fs::path& at) : at_(at) { fs::create_directories(at_); }
    fs::path at_;
    fs::path folder_;
    bool mounted_ = false;
};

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
    // How many drive calls a whole run makes, to leave at a third, half and two thirds.
    int64_t total = 0;
    {
        Sandbox clean;
        makeLibrary(clean.library(), photos);
        const Outcome outcome = clean.run({"--batch-files", "3"});
        ASSERT_TRUE(outcome.finished()) << outcome.report.dump() << outcome.errors;
        total = outcome.report["calls"].get<int64_t>();
    }
    for (int64_t from : {total / 3, total / 2, 2 * total / 3}) {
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
