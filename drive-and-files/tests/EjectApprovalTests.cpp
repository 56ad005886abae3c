/*
 * Checks that a warning of an unmount makes the writers on that volume close their files, and that
 * the mount table is parsed and searched correctly. Writers register with an EjectApproval when
 * opened, and a warning or a direct release reaches those whose volume key matches. The first
 * tests feed each writer an invented mount table, while TmpfsTest mounts a small real volume to
 * see whether the kernel agrees that nothing is held open, and is skipped where it cannot mount.
 */
#include "drive-and-files/MountTable.h"
#include "drive-and-files/tests/WriterFixture.h"
#include "testing/RecordingUnmountWarnings.h"

#include <sys/mount.h>
#include <unistd.h>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

class EjectTest : public WriterTest {
protected:
    // Not owned: it points into the source that announced keeps. It must stay declared before
    // announced, whose initialiser sets it; in the other order the nullptr here would overwrite
    // it.
    platform::RecordingUnmountWarnings* warnings = nullptr;
    std::unique_ptr<EjectApproval> announced = [this] {
        auto source = std::make_unique<platform::RecordingUnmountWarnings>();
        warnings = source.get();
        return std::make_unique<EjectApproval>(std::move(source));
    }();
};

TEST_F(EjectTest, AWarningReleasesEveryWriterOfThatVolumeAndNoOther) {
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    fs::create_directories(dir / "other");
    // All folders lie on the same real file system, so each writer gets its own mount table: one
    // line with the folder's true device number but an invented device name, from which the volume
    // key comes.
    const auto onVolume = [&](const std::string& folder, const std::string& key) {
        auto faults = std::make_shared<FaultyCalls>();
        struct ::stat status {};
        ::stat((dir / folder).c_str(), &status);
        faults->setMountInfo("1 0 " + std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev)) +
                             " / " + (dir / folder).string() + " rw - exfat /dev/" + key + " rw\n");
        return FileDriveWriter::open((dir / folder).string(), {.calls = faults, .approval = announced.get()});
    };
    auto first = onVolume("one", "sdb1");
    auto second = onVolume("two", "sdb1");
    auto other = onVolume("other", "sdc1");
    PartHandle part = first->makePart();
    part->write(asBytes("half"));
    PartHandle otherPart = other->makePart();

    ASSERT_TRUE(warnings->started());
    // The mount point is none of the writers' folders, so the device decides: /dev/sdb1 matches
    // the key sdb1 of two writers and not sdc1.
    EXPECT_TRUE(warnings->announce({.mountPoint = "/media/x", .device = "/dev/sdb1"}));
    EXPECT_TRUE(first->ejectPressed());
    EXPECT_TRUE(second->ejectPressed());
    EXPECT_FALSE(other->ejectPressed());
    EXPECT_EQ(failureOf([&] { part->write(asBytes("more")); }), DriveFailure::gone());
    // Letting go also deleted the unfinished part from the drive.
    EXPECT_FALSE(fs::exists(dir / "one/Backup info/In progress" / fs::path(std::dynamic_pointer_cast<FileDriveWriter::Part>(part)->path()).filename()));
    otherPart->write(asBytes("still fine"));
    other->sealFully(otherPart);
    other->discard(otherPart);
    // Discarding a part whose writer has let go must not throw.
    first->discard(part);
}

TEST_F(EjectTest, DestroyedWritersAreSkippedAndDroppedAtTheNextRegistration) {
    auto kept = FileDriveWriter::open(dir.path().string(), {.approval = announced.get()});
    FileDriveWriter::open(dir.path().string(), {.approval = announced.get()});  // gone at once
    // A destroyed writer's entry stays until another writer registers, so release has to step over
    // it.
    EXPECT_EQ(announced->entries(), 2u);
    announced->release(kept->volumeKey());
    EXPECT_TRUE(kept->ejectPressed());
    FileDriveWriter::open(dir.path().string(), {.approval = announced.get()});
    EXPECT_EQ(announced->entries(), 2u);  // the destroyed one dropped, the new one added
}

TEST(MountTableTest, ParsesEscapesAndFindsTheMountHoldingAFolder) {
    // The \040 is an octal escape for a space, and the number of fields before the lone dash
    // varies from none to two. The malformed line is skipped, leaving three entries of four lines.
    const auto entries = MountTable::parse(
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "40 22 8:17 / /media/me/My\\040Drive rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw,fmask=0022\n"
        "garbage line\n"
        "41 22 0:50 / /mnt/sub rw - btrfs /dev/sdc1 rw\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], (MountTable::Entry{.id = 40, .device = makedev(8, 17), .mountPoint = "/media/me/My Drive", .type = "vfat", .source = "/dev/sdb1"}));
    EXPECT_EQ(MountTable::holding(entries, makedev(8, 17), "/media/me/My Drive/Backup")->source, "/dev/sdb1");
    // A device number of its own (btrfs subvolumes): the longest mount point on the way.
    EXPECT_EQ(MountTable::holding(entries, makedev(0, 99), "/mnt/sub/photos")->type, "btrfs");
    // /mnt/sub is a prefix of the text but not a whole folder name on the way, so the root mount
    // is the answer.
    EXPECT_EQ(MountTable::holding(entries, makedev(0, 99), "/mnt/subway")->type, "ext4");
    EXPECT_EQ(MountTable::holding({}, makedev(0, 99), "/x"), std::nullopt);
}

TEST(MountTableTest, NamesFileSystemsAndVolumes) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"vfat", "msdos"}, {"exfat", "exfat"}, {"ntfs3", "ntfs"}, {"ntfs", "ntfs"}, {"hfsplus", "hfs"},
        {"nfs4", "nfs"}, {"cifs", "smbfs"}, {"ext4", "ext4"}, {"udf", "udf"}};
    for (const auto& [kernel, engine] : names) EXPECT_EQ(MountTable::engineName(kernel), engine) << kernel;
    // Only a leading /dev/ is cut off; deeper folders stay in the key, and a source without it is
    // used whole.
    EXPECT_EQ(MountTable::volumeKey("/dev/sdb1"), "sdb1");
    EXPECT_EQ(MountTable::volumeKey("/dev/mapper/luks-1"), "mapper/luks-1");
    EXPECT_EQ(MountTable::volumeKey("tmpfs"), "tmpfs");
}

// ---- On a real small tmpfs (root only) ----

class TmpfsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
        mountPoint = dir / "volume";
        fs::create_directories(mountPoint);
        // The process id keeps the name, which is also the volume key, apart from that of another
        // run at the same time.
        source = "orrery-test-" + std::to_string(::getpid());
        if (::mount(source.c_str(), mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here";
        mounted = true;
    }
    void TearDown() override {
        // Runs after a skipped SetUp too, hence the flag. MNT_DETACH succeeds even if something is
        // still open on the volume.
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
    TempDir dir;
    fs::path mountPoint;
    std::string source;
    // A test that unmounts the volume itself sets this back to false.
    bool mounted = false;
    EjectApproval approval{std::make_unique<platform::RecordingUnmountWarnings>()};
};

TEST_F(TmpfsTest, AFullVolumeReportsFull) {
    auto writer = FileDriveWriter::open(mountPoint.string(), {.approval = &approval});
    EXPECT_EQ(writer->volumeKey(), source);
    PartHandle part = writer->makePart();
    const std::string block(64 << 10, 'f');
    const DriveFailure failure = failureOf([&] {
        // 16 blocks of 64 KiB are 1 MiB, four times the volume, so the fifth write at the latest
        // finds no room.
        for (int i = 0; i < 16; ++i) part->write(asBytes(block));
    });
    EXPECT_EQ(failure, DriveFailure::full());
    writer->discard(part);
    // Nothing is left to clear, as discard removed the part even on a full volume.
    EXPECT_EQ(writer->clearInProgress(), 0);
}

TEST_F(TmpfsTest, AReleasedWriterLetsAPlainUnmountSucceed) {
    auto writer = FileDriveWriter::open(mountPoint.string(), {.approval = &approval});
    PartHandle part = writer->makePart();
    part->write(asBytes("half"));
    ASSERT_NE(::umount(mountPoint.c_str()), 0);  // the open part holds the volume
    EXPECT_EQ(errno, EBUSY);
    approval.release(source);
    // A plain unmount fails with EBUSY while any descriptor is open on the volume, so success
    // shows that all were closed.
    ASSERT_EQ(::umount(mountPoint.c_str()), 0);
    mounted = false;
    EXPECT_EQ(failureOf([&] { part->write(asBytes("more")); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { writer->freeBytes(); }), DriveFailure::gone());
    writer->discard(part);
}

TEST_F(TmpfsTest, APlainUnmountWithoutWarningIsSeenByTheDriveCheck) {
    auto writer = FileDriveWriter::open(mountPoint.string(), {.approval = &approval});
    writer->write(asBytes("x"), "a.txt", std::nullopt);
    // No release is needed here: between operations, with no part open, the writer holds nothing
    // on the volume.
    ASSERT_EQ(::umount(mountPoint.c_str()), 0);
    mounted = false;
    EXPECT_EQ(failureOf([&] { writer->exists("a.txt"); }), DriveFailure::gone());
    // The mount point is still there as an empty folder; without the check the part would be
    // written beneath it, on the wrong disk.
    EXPECT_EQ(failureOf([&] { writer->makePart(); }), DriveFailure::gone());
}

}  // namespace
}  // namespace orrery::test
