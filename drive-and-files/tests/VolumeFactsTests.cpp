#include "drive-and-files/CloudFolder.h"
#include "drive-and-files/FaultyCalls.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/MountTable.h"
#include "testing/Printers.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace orrery;
using namespace orrery::test;
namespace fs = std::filesystem;

namespace {

using Reason = DriveUse::Reason;

DriveUse refused(Reason reason) { return DriveUse::unusable(std::move(reason)); }

// mountinfo writes a blank in a path as "\040".
std::string escaped(const std::string& path) {
    std::string out;
    for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
    return out;
}

class VolumeFactsTest : public ::testing::Test {
protected:
    // The mount table says `mountPoint` is a volume of kernel type `type` from /dev/sdz1.
    void mountAs(const fs::path& mountPoint, const std::string& type) {
        struct ::stat status {};
        ASSERT_EQ(::stat(mountPoint.c_str(), &status), 0);
        calls->setMountInfo("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                            "40 22 " + std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev)) +
                            " / " + escaped(fs::canonical(mountPoint).string()) + " rw - " + type + " /dev/sdz1 rw\n");
    }
    std::optional<FileDriveWriter::VolumeUse> useOf(const fs::path& folder) {
        return FileDriveWriter::use(folder.string(), home.string(), *calls);
    }
    // The verdict alone; none when there is no answer.
    std::optional<DriveUse> verdict(const fs::path& folder) {
        const auto found = useOf(folder);
        return found ? std::optional(found->use) : std::nullopt;
    }
    // A drive folder "My Drive" that the mount table calls a volume of `type`, with a backup folder in it.
    fs::path driveOf(const std::string& type) {
        fs::create_directories(drive / "Backup");
        mountAs(drive, type);
        return drive / "Backup";
    }

    TempDir dir;
    fs::path home = dir / "home";
    fs::path drive = dir / "My Drive";
    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();
};

TEST_F(VolumeFactsTest, TheMountedFileSystemDecidesAnOrdinaryFolder) {
    const struct {
        std::string kernelType;
        DriveUse expected;
    } cases[] = {
        {"ext4", DriveUse::usable()},
        {"xfs", DriveUse::usable()},
        {"btrfs", DriveUse::usable()},
        {"f2fs", DriveUse::usable()},
        {"exfat", DriveUse::usable()},
        {"hfsplus", DriveUse::usable()},
        {"vfat", refused(Reason::format("FAT32"))},
        {"ntfs3", refused(Reason::format("NTFS"))},
        {"fuse.ntfs-3g", refused(Reason::format("NTFS"))},
        {"cifs", refused(Reason::network())},
        {"nfs4", refused(Reason::network())},
        {"udf", refused(Reason::format("udf"))},
        {"tmpfs", refused(Reason::format("tmpfs"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kernelType);
        const auto found = useOf(driveOf(c.kernelType));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->use, c.expected);
        // Without a label the volume is named by its mount point's last component.
        EXPECT_EQ(found->volume, "My Drive");
    }
}

TEST_F(VolumeFactsTest, AReadOnlyVolumeIsRefusedForItsFormatFirst) {
    calls->addVolumeFlags(ST_RDONLY);
    EXPECT_EQ(verdict(driveOf("ext4")), refused(Reason::readOnly()));
    EXPECT_EQ(verdict(driveOf("exfat")), refused(Reason::readOnly()));
    EXPECT_EQ(verdict(driveOf("vfat")), refused(Reason::format("FAT32")));
    EXPECT_EQ(verdict(driveOf("cifs")), refused(Reason::network()));
}

TEST_F(VolumeFactsTest, ATimeMachineVolumeIsKnownByTheFolderAtItsRoot) {
    const fs::path folder = driveOf("hfsplus");
    fs::create_directories(folder / "Backups.backupdb");  // not at the volume's root: no matter
    EXPECT_FALSE(FileDriveWriter::isTimeMachine(drive.string(), *calls));
    EXPECT_EQ(verdict(folder), DriveUse::usable());

    fs::create_symlink(dir / "nowhere", drive / "Backups.backupdb");  // links are followed
    EXPECT_FALSE(FileDriveWriter::isTimeMachine(drive.string(), *calls));
    fs::create_directories(dir / "nowhere");
    EXPECT_TRUE(FileDriveWriter::isTimeMachine(drive.string(), *calls));
    EXPECT_EQ(verdict(folder), refused(Reason::timeMachine()));
    // Even on a format that is refused anyway, Time Machine is named.
    mountAs(drive, "vfat");
    EXPECT_EQ(verdict(folder), refused(Reason::timeMachine()));
}

TEST_F(VolumeFactsTest, APhotoLibraryInTheWayIsFoundUpTheFolderAndOneLevelDown) {
    const struct {
        std::string folder;      // under the drive
        std::string holds;       // a folder made inside it, if any
        bool expected;
    } cases[] = {
        {"Family.photoslibrary", "", true},
        {"Family.PhotosLibrary", "", true},
        {"Family.photoslibrary/originals/0", "", true},
        {"Pictures", "Old.PHOTOSLIBRARY", true},
        {"Pictures2", "Nested/Deep.photoslibrary", false},
        {"Pictures3", ".photoslibrary", false},
        {"Pictures4", "photoslibrary", false},
        {"Pictures5", "Old.photoslibrary.zip", false},
        {"Family2.photoslibrary/../Plain", "", false},
    };
    fs::create_directories(drive);
    mountAs(drive, "ext4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = drive / c.folder;
        fs::create_directories(c.holds.empty() ? folder : folder / c.holds);
        EXPECT_EQ(FileDriveWriter::holdsPhotosLibrary(folder.string(), *calls), c.expected);
        EXPECT_EQ(verdict(folder), c.expected ? refused(Reason::photosLibrary()) : DriveUse::usable());
    }
    // A library comes before Time Machine and the format.
    fs::create_directories(drive / "Backups.backupdb");
    mountAs(drive, "vfat");
    EXPECT_EQ(verdict(drive / "Pictures"), refused(Reason::photosLibrary()));
}

TEST(CloudFolderTest, TheCloudRootsUnderTheHomeFolderCountInAnyCaseAndThroughLinks) {
    TempDir dir;
    const fs::path home = dir / "home";
    fs::create_directories(home / "Library/CloudStorage/Dropbox");
    fs::create_directories(home / "Library/Mobile Documents/com~apple~CloudDocs");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(home / "Library/CloudStorage/Dropbox", dir / "elsewhere/link");
    fs::create_directory_symlink(home, dir / "homeLink");
    const struct {
        fs::path folder;
        bool expected;
    } cases[] = {
        {home / "Library/Mobile Documents/com~apple~CloudDocs/Backup", true},
        {home / "LIBRARY/mobile documents", true},
        {home / "Library/CloudStorage", true},
        {home / "library/cloudstorage/Dropbox/not yet made", true},
        {home / "Library/CloudStorage/../Pictures", false},
        {home / "Library/CloudStorageOld", false},
        {home / "Library", false},
        {home / "Pictures/Library/CloudStorage", false},
        {dir / "elsewhere/link/Backup", true},
        {dir / "elsewhere", false},
        {dir / "other/Library/CloudStorage/x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloudFolder::contains(c.folder.string(), home.string()), c.expected) << c.folder;
        EXPECT_EQ(CloudFolder::contains(c.folder.string(), (dir / "homeLink/").string()), c.expected) << c.folder;
    }
}

TEST_F(VolumeFactsTest, CloudStorageComesBeforeEverythingElse) {
    const fs::path folder = home / "Library/Mobile Documents/Backup";
    fs::create_directories(folder / "Family.photoslibrary");
    fs::create_directories(home / "Backups.backupdb");
    calls->addVolumeFlags(ST_RDONLY);
    mountAs(home, "vfat");
    EXPECT_EQ(verdict(folder), refused(Reason::cloudFolder()));
    fs::create_directories(home / "LIBRARY/MOBILE DOCUMENTS");
    EXPECT_EQ(verdict(home / "LIBRARY/MOBILE DOCUMENTS"), refused(Reason::cloudFolder()));
}

TEST_F(VolumeFactsTest, AFolderWhoseVolumeCannotBeQueriedHasNoAnswer) {
    const fs::path gone = dir / "gone";
    EXPECT_EQ(FileDriveWriter::use(gone.string(), home.string()), std::nullopt);
    EXPECT_EQ(FileDriveWriter::mountPath(gone.string()), std::nullopt);
    EXPECT_EQ(FileDriveWriter::allocationUnit(gone.string()), std::nullopt);
    EXPECT_EQ(FileDriveWriter::freeBytes(gone.string()), std::nullopt);
    EXPECT_EQ(FileDriveWriter::use("", home.string()), std::nullopt);
    EXPECT_EQ(FileDriveWriter::freeBytes(std::string("a\0b", 3)), std::nullopt);

    const fs::path folder = driveOf("ext4");
    calls->add({.call = Call::mountInfo, .times = 0});
    EXPECT_EQ(useOf(folder), std::nullopt);
    EXPECT_EQ(FileDriveWriter::mountPath(folder.string(), *calls), std::nullopt);
    auto failing = std::make_shared<FaultyCalls>();
    failing->add({.call = Call::statvfs, .times = 0});
    EXPECT_EQ(FileDriveWriter::use(folder.string(), home.string(), *failing), std::nullopt);
    EXPECT_EQ(FileDriveWriter::allocationUnit(folder.string(), *failing), std::nullopt);
    EXPECT_EQ(FileDriveWriter::freeBytes(folder.string(), *failing), std::nullopt);
}

TEST_F(VolumeFactsTest, TheMountPathIsWhereTheFolderVolumeIsMounted) {
    const fs::path folder = driveOf("ext4");
    EXPECT_EQ(FileDriveWriter::mountPath(folder.string(), *calls), fs::canonical(drive).string());

    // On the real mount table: a folder on the way to the temporary folder, on its device.
    const auto live = FileDriveWriter::mountPath(dir.path().string());
    ASSERT_TRUE(live.has_value());
    const std::string resolved = fs::canonical(dir.path()).string();
    EXPECT_TRUE(*live == "/" || resolved == *live || resolved.starts_with(*live + "/")) << *live;
    EXPECT_TRUE(FileDriveWriter::use(dir.path().string(), home.string()).has_value());
}

TEST_F(VolumeFactsTest, TheVolumeFiguresAreTheFileSystemsOwn) {
    struct ::statvfs status {};
    ASSERT_EQ(::statvfs(dir.path().c_str(), &status), 0);
    const auto unit = FileDriveWriter::allocationUnit(dir.path().string());
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(*unit, static_cast<int64_t>(status.f_frsize));
    const auto free = FileDriveWriter::freeBytes(dir.path().string());
    ASSERT_TRUE(free.has_value());
    EXPECT_EQ(*free % *unit, 0);
    // Other tests write at the same time: the figure is near the system's, not equal to it.
    const auto system = static_cast<int64_t>(status.f_bavail * status.f_frsize);
    EXPECT_LT(std::llabs(*free - system), int64_t{1} << 30);
}

TEST_F(VolumeFactsTest, TheBackupIdentityIsReadWhenWholeAndSound) {
    EXPECT_EQ(FileDriveWriter::info(dir.path().string()), std::nullopt);
    const BackupInfo record = BackupInfo::make("5A0C7E5E-1C7B-4F43-9E8B-0A4F0C1D2E3F", LayoutKind::yearThenAlbum);
    writeFile(dir / "Backup info/backup.json", *record.encoded());
    EXPECT_EQ(FileDriveWriter::info(dir.path().string()), record);
    EXPECT_EQ(FileDriveWriter::info(dir.path().string() + "/"), record);

    writeFile(dir / "Backup info/backup.json", record.encoded()->substr(0, 20));
    EXPECT_EQ(FileDriveWriter::info(dir.path().string()), std::nullopt);
    writeFile(dir / "Backup info/backup.json", R"({"id": 7, "layout": "yearThenAlbum", "version": 2})");
    EXPECT_EQ(FileDriveWriter::info(dir.path().string()), std::nullopt);

    // A pipe in its place is not waited on.
    fs::remove(dir / "Backup info/backup.json");
    ASSERT_EQ(::mkfifo((dir / "Backup info/backup.json").c_str(), 0600), 0);
    EXPECT_EQ(FileDriveWriter::info(dir.path().string()), std::nullopt);

    // A read that fails halfway gives no record.
    fs::remove(dir / "Backup info/backup.json");
    writeFile(dir / "Backup info/backup.json", *record.encoded());
    calls->add({.call = Call::read, .path = "backup.json"});
    EXPECT_EQ(FileDriveWriter::info(dir.path().string(), *calls), std::nullopt);
    EXPECT_EQ(FileDriveWriter::info(dir.path().string(), *calls), record);
}

TEST(MountLabelTest, TheLabelIsTheUdevLinkLeadingToTheDevice) {
    TempDir dir;
    writeFile(dir / "dev/sdz1", "");
    writeFile(dir / "dev/sdz2", "");
    writeFile(dir / "dev/sdz3", "");
    fs::create_directories(dir / "by-label");
    fs::create_symlink("../dev/sdz1", dir / "by-label/Holiday\\x20Photos\\x2fOld");
    fs::create_symlink(dir / "dev/sdz2", dir / "by-label/Spare");
    const std::string labels = (dir / "by-label").string();
    EXPECT_EQ(MountTable::label((dir / "dev/sdz1").string(), labels), "Holiday Photos/Old");
    EXPECT_EQ(MountTable::label((dir / "dev/../dev/sdz2").string(), labels), "Spare");
    EXPECT_EQ(MountTable::label((dir / "dev/sdz3").string(), labels), std::nullopt);
    EXPECT_EQ(MountTable::label("tmpfs", labels), std::nullopt);
    EXPECT_EQ(MountTable::label((dir / "dev/sdz1").string(), (dir / "none").string()), std::nullopt);
}

// ---- Real mounts (root only) ----

class RealMountTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
        fs::create_directories(volume);
    }
    void TearDown() override {
        if (mounted) ::umount2(volume.c_str(), MNT_DETACH);
    }
    bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    TempDir dir;
    fs::path volume = dir / "Photo Drive";
    bool mounted = false;
};

TEST_F(RealMountTest, AMemoryFileSystemIsRefusedForItsFormat) {
    if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "tmpfs cannot be mounted here";
    mounted = true;
    fs::create_directories(volume / "Backup");
    const auto found = FileDriveWriter::use((volume / "Backup").string(), (dir / "home").string());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->use, refused(Reason::format("tmpfs")));
    EXPECT_EQ(found->volume, "Photo Drive");
    EXPECT_EQ(FileDriveWriter::mountPath((volume / "Backup").string()), fs::canonical(volume).string());

    const auto before = FileDriveWriter::freeBytes(volume.string());
    ASSERT_TRUE(before.has_value());
    EXPECT_LE(*before, 1 << 20);
    writeFile(volume / "Backup/filler", std::string(256 << 10, 'x'));
    EXPECT_LE(*FileDriveWriter::freeBytes(volume.string()), *before - (256 << 10));
}

TEST_F(RealMountTest, ALinuxDriveIsUsableUnlessMountedReadOnly) {
    const fs::path image = dir / "drive.img";
    if (!run("truncate -s 8M '" + image.string() + "' && mkfs.ext4 -q -F '" + image.string() + "'"))
        GTEST_SKIP() << "no ext4 image can be made here";
    if (!run("mount -o loop '" + image.string() + "' '" + volume.string() + "'"))
        GTEST_SKIP() << "no loop device can be mounted here";
    mounted = true;
    auto found = FileDriveWriter::use(volume.string(), (dir / "home").string());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->use, DriveUse::usable());
    EXPECT_EQ(found->volume, "Photo Drive");

    ASSERT_TRUE(run("mount -o remount,ro '" + volume.string() + "'"));
    found = FileDriveWriter::use(volume.string(), (dir / "home").string());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->use, refused(Reason::readOnly()));
    EXPECT_EQ(FileDriveWriter::allocationUnit(volume.string()), 1024);
}

}  // namespace
