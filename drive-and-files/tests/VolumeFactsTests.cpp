#include "drive-and-files/CloudFolder.h"
#include "drive-and-files/MountTable.h"
#include "drive-and-files/VolumeFacts.h"
#include "testing/FaultyCalls.h"
#include "testing/LoopVolume.h"
#include "testing/Printers.h"
#include "testing/RecordingLog.h"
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

using UseReason = DriveUse::Reason;

DriveUse refused(UseReason reason) { return DriveUse::unusable(std::move(reason)); }

// mountinfo writes a blank in a path as "\040".
std::string escaped(const std::string& path) {
    std::string out;
    for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
    return out;
}

// The home folder is a temporary one while a test runs, so that nothing can reach the user's.
class PrivateHome {
public:
    explicit PrivateHome(const fs::path& home) {
        if (const char* was = std::getenv("HOME")) saved_ = was;
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
    }
    ~PrivateHome() {
        if (saved_) ::setenv("HOME", saved_->c_str(), 1);
        else ::unsetenv("HOME");
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    std::optional<std::string> saved_;
};

class VolumeFactsTest : public ::testing::Test {
protected:
    // The mount table says `mountPoint` is a volume of kernel type `type` mounted from `source`.
    void mountAs(const fs::path& mountPoint, const std::string& type, const std::string& source = "/dev/sdz1") {
        struct ::stat status {};
        ASSERT_EQ(::stat(mountPoint.c_str(), &status), 0);
        calls->setMountInfo("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                            "40 22 " + std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev)) +
                            " / " + escaped(fs::canonical(mountPoint).string()) + " rw - " + type + " " + source + " rw\n");
    }
    std::optional<VolumeFacts::VolumeUse> useOf(const fs::path& folder) {
        return VolumeFacts::use(folder.string(), home.string(), *calls);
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
    PrivateHome privateHome{home};
    fs::path drive = dir / "My Drive";
    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();
};

TEST_F(VolumeFactsTest, TheMountedFileSystemDecidesAnOrdinaryFolder) {
    const struct {
        std::string kernelType;
        DriveUse expected;
        std::string source = "/dev/sdz1";
    } cases[] = {
        {"ext4", DriveUse::usable()},
        {"ext3", DriveUse::usable()},
        {"ext2", DriveUse::usable()},
        {"xfs", DriveUse::usable()},
        {"btrfs", DriveUse::usable()},
        {"f2fs", DriveUse::usable()},
        {"exfat", DriveUse::usable()},
        {"hfsplus", DriveUse::usable()},
        {"vfat", refused(UseReason::format("FAT32"))},
        {"ntfs3", refused(UseReason::format("NTFS"))},
        {"fuse.ntfs-3g", refused(UseReason::format("NTFS"))},
        {"cifs", refused(UseReason::network()), "//server/photos"},
        {"smb3", refused(UseReason::network()), "//server/photos"},
        {"nfs", refused(UseReason::network()), "server:/photos"},
        {"nfs4", refused(UseReason::network()), "server:/photos"},
        {"fuse.sshfs", refused(UseReason::network()), "me@server:/photos"},
        {"9p", refused(UseReason::network()), "photos"},
        {"davfs", refused(UseReason::network()), "https://cloud.example/dav"},
        // davfs2 mounts a FUSE volume from the web address.
        {"fuse", refused(UseReason::network()), "https://cloud.example/dav"},
        {"fuse", refused(UseReason::format("fuse")), "/dev/sdz1"},
        {"fuse.rclone", refused(UseReason::cloudFolder()), "gdrive:"},
        {"fuse.gvfsd-fuse", refused(UseReason::cloudFolder()), "gvfsd-fuse"},
        {"fuse.onedriver", refused(UseReason::cloudFolder()), "onedriver"},
        {"udf", refused(UseReason::format("udf"))},
        {"tmpfs", refused(UseReason::format("tmpfs"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kernelType + " from " + c.source);
        fs::create_directories(drive / "Backup");
        mountAs(drive, c.kernelType, c.source);
        const auto found = useOf(drive / "Backup");
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->use, c.expected);
        // Without a label the volume is named by its mount point's last component.
        EXPECT_EQ(found->volume, "My Drive");
    }
}

TEST_F(VolumeFactsTest, AFolderOfTheComputersOwnDiskIsNamedAsAFileManagerNamesIt) {
    // The folder's file system is the one mounted at "/", with no label.
    fs::create_directories(drive / "Backup");
    struct ::stat status {};
    ASSERT_EQ(::stat(drive.c_str(), &status), 0);
    const std::string numbers = std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
    calls->setMountInfo("22 1 " + numbers + " / / rw - ext4 /dev/sdz2 rw\n");
    const auto found = useOf(drive / "Backup");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->volume, VolumeFacts::computerDisk);
    // Without a UUID the volume is known by its device.
    EXPECT_EQ(found->identity, (VolumeFacts::Identity{.uuid = std::nullopt, .device = numbers}));
    EXPECT_EQ(VolumeFacts::identity((drive / "Backup").string(), *calls), found->identity);
}

// A device number goes to whatever is plugged in next: it tells a volume only where neither
// side has a UUID, and a volume whose UUID cannot be read is not the one that showed it.
TEST(VolumeIdentityTest, OneVolumeHasOneUuidElseOneDevice) {
    using Identity = VolumeFacts::Identity;
    const std::optional<std::string> none;
    const struct {
        const char* name;
        Identity remembered;
        Identity now;
        bool same;
    } cases[] = {
        {"plugged into another port", {"4A1B", "8:17"}, {"4A1B", "8:33"}, true},
        {"another drive in its place", {"4A1B", "8:17"}, {"77C0", "8:17"}, false},
        {"a stick without a readable UUID in its place", {"4A1B", "8:17"}, {none, "8:17"}, false},
        {"a volume without one elsewhere", {"4A1B", "8:17"}, {none, "259:2"}, false},
        {"remembered without one, now showing one, in its place", {none, "8:17"}, {"4A1B", "8:17"}, false},
        {"remembered without one, another showing one elsewhere", {none, "8:17"}, {"4A1B", "8:33"}, false},
        {"neither ever had one, in its place", {none, "8:17"}, {none, "8:17"}, true},
        {"neither ever had one, the disk beneath", {none, "8:17"}, {none, "259:2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.now.sameVolume(c.remembered), c.same);
        EXPECT_EQ(c.remembered.sameVolume(c.now), c.same) << "whichever side asks";
    }
}

TEST_F(VolumeFactsTest, AReadOnlyVolumeIsRefusedForItsFormatFirst) {
    calls->addVolumeFlags(ST_RDONLY);
    EXPECT_EQ(verdict(driveOf("ext4")), refused(UseReason::readOnly()));
    EXPECT_EQ(verdict(driveOf("exfat")), refused(UseReason::readOnly()));
    EXPECT_EQ(verdict(driveOf("vfat")), refused(UseReason::format("FAT32")));
    EXPECT_EQ(verdict(driveOf("cifs")), refused(UseReason::network()));
}

TEST_F(VolumeFactsTest, ATimeMachineVolumeIsKnownByTheFolderAtItsRoot) {
    const fs::path folder = driveOf("hfsplus");
    fs::create_directories(folder / "Backups.backupdb");  // not at the volume's root: no matter
    EXPECT_FALSE(VolumeFacts::isTimeMachine(drive.string(), *calls));
    EXPECT_EQ(verdict(folder), DriveUse::usable());

    fs::create_symlink(dir / "nowhere", drive / "Backups.backupdb");  // links are followed
    EXPECT_FALSE(VolumeFacts::isTimeMachine(drive.string(), *calls));
    fs::create_directories(dir / "nowhere");
    EXPECT_TRUE(VolumeFacts::isTimeMachine(drive.string(), *calls));
    EXPECT_EQ(verdict(folder), refused(UseReason::timeMachine()));
    // Even on a format that is refused anyway, Time Machine is named.
    mountAs(drive, "vfat");
    EXPECT_EQ(verdict(folder), refused(UseReason::timeMachine()));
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
        EXPECT_EQ(VolumeFacts::holdsPhotosLibrary(folder.string(), *calls), c.expected);
        EXPECT_EQ(verdict(folder), c.expected ? refused(UseReason::photosLibrary()) : DriveUse::usable());
    }
    // A library comes before Time Machine and the format.
    fs::create_directories(drive / "Backups.backupdb");
    mountAs(drive, "vfat");
    EXPECT_EQ(verdict(drive / "Pictures"), refused(UseReason::photosLibrary()));
}

TEST_F(VolumeFactsTest, TheFoldersOfSyncClientsInTheHomeFolderAreCloudStorageWhereverTheyLead) {
    for (const char* client : {"Dropbox", "Dropbox (Acme)", "Nextcloud", "ownCloud", "OneDrive", "pCloudDrive", "MEGA",
                               "MEGAsync", "Documents"})
        fs::create_directories(home / client);
    // A client folder kept on another disk through a link, and a link to a client folder.
    fs::create_directories(dir / "data/Nextcloud store");
    fs::remove(home / "Nextcloud");
    fs::create_directory_symlink(dir / "data/Nextcloud store", home / "Nextcloud");
    fs::create_directory_symlink(home / "Dropbox", dir / "data/shortcut");
    fs::create_directory_symlink(home, dir / "homeLink");
    const struct {
        fs::path folder;
        bool expected;
    } cases[] = {
        {home / "Dropbox", true},
        {home / "Dropbox/Photos backup", true},
        {home / "Dropbox (Acme)/Backup", true},
        {home / "Nextcloud/Backup", true},
        {home / "ownCloud", true},
        {home / "OneDrive/not yet made", true},
        {home / "pCloudDrive/Backup", true},
        {home / "MEGA/Backup", true},
        {home / "MEGAsync", true},
        {dir / "data/Nextcloud store/Backup", true},
        {dir / "data/shortcut/Backup", true},
        {dir / "homeLink/OneDrive", true},
        {home / "Dropbox/../Documents", false},
        {home / "Documents", false},
        {home / "Documents/Dropbox", false},
        {home / "dropbox", false},
        {home / "DropboxOld", false},
        {home / "Dropbox (", false},
        {home, false},
        {dir / "data", false},
        {dir / "Dropbox", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloudFolder::contains(c.folder.string(), home.string()), c.expected) << c.folder;
        EXPECT_EQ(CloudFolder::contains(c.folder.string(), (dir / "homeLink/").string()), c.expected) << c.folder;
    }
    // The verdict on a folder in one, on a drive that would do otherwise.
    fs::create_directories(home / "Dropbox (Acme)/Backup");
    fs::create_directories(dir / "data/Nextcloud store/Backup");
    mountAs(dir.path(), "ext4");
    EXPECT_EQ(verdict(home / "Dropbox (Acme)/Backup"), refused(UseReason::cloudFolder()));
    EXPECT_EQ(verdict(dir / "data/Nextcloud store/Backup"), refused(UseReason::cloudFolder()));
    EXPECT_EQ(verdict(home / "Documents"), DriveUse::usable());
}

TEST_F(VolumeFactsTest, CloudStorageComesBeforeEverythingElse) {
    const fs::path folder = home / "Dropbox/Backup";
    fs::create_directories(folder / "Family.photoslibrary");
    fs::create_directories(home / "Backups.backupdb");
    calls->addVolumeFlags(ST_RDONLY);
    mountAs(home, "vfat");
    EXPECT_EQ(verdict(folder), refused(UseReason::cloudFolder()));
    fs::create_directories(drive / "Family.photoslibrary");
    mountAs(drive, "fuse.rclone", "gdrive:");
    EXPECT_EQ(verdict(drive), refused(UseReason::cloudFolder()));
}

TEST_F(VolumeFactsTest, AFolderWhoseVolumeCannotBeQueriedHasNoAnswer) {
    const fs::path gone = dir / "gone";
    EXPECT_EQ(VolumeFacts::use(gone.string(), home.string()), std::nullopt);
    EXPECT_EQ(VolumeFacts::mountPath(gone.string()), std::nullopt);
    EXPECT_EQ(VolumeFacts::allocationUnit(gone.string()), std::nullopt);
    EXPECT_EQ(VolumeFacts::freeBytes(gone.string()), std::nullopt);
    EXPECT_EQ(VolumeFacts::use("", home.string()), std::nullopt);
    EXPECT_EQ(VolumeFacts::use(std::string("a\0b", 3), home.string()), std::nullopt);
    EXPECT_EQ(VolumeFacts::freeBytes(std::string("a\0b", 3)), std::nullopt);

    const fs::path folder = driveOf("ext4");
    calls->add({.call = Call::statfs, .times = 0});
    EXPECT_EQ(useOf(folder), std::nullopt);
    EXPECT_EQ(VolumeFacts::mountPath(folder.string(), *calls), std::nullopt);
    auto failing = std::make_shared<FaultyCalls>();
    failing->add({.call = Call::statvfs, .times = 0});
    EXPECT_EQ(VolumeFacts::allocationUnit(folder.string(), *failing), std::nullopt);
    EXPECT_EQ(VolumeFacts::freeBytes(folder.string(), *failing), std::nullopt);
}

// Without the volume in the mount table (or without a mount table), statfs still tells its
// file system by magic number and whether it is read-only.
TEST_F(VolumeFactsTest, AFolderTheMountTableDoesNotShowIsJudgedByWhatStatfsTells) {
    const struct {
        unsigned long magic;
        bool readOnly;
        DriveUse expected;
    } cases[] = {
        {0xEF53, false, DriveUse::usable()},  // ext2, ext3 and ext4 alike
        {0xEF53, true, refused(UseReason::readOnly())},
        {0x58465342, false, DriveUse::usable()},
        {0x9123683E, false, DriveUse::usable()},
        {0xF2F52010, false, DriveUse::usable()},
        {0x2011BAB0, false, DriveUse::usable()},
        {0x2011BAB0, true, refused(UseReason::readOnly())},
        {0x4d44, false, refused(UseReason::format("FAT32"))},
        {0x7366746e, false, refused(UseReason::format("NTFS"))},
        {0x6969, false, refused(UseReason::network())},
        {0xFE534D42, false, refused(UseReason::network())},
        {0xFF534D42, false, refused(UseReason::network())},
        {0x01021997, false, refused(UseReason::network())},
        {0x65735546, false, refused(UseReason::format("fuse"))},
        {0x01021994, false, refused(UseReason::format("tmpfs"))},
        {0x15013346, false, refused(UseReason::format("udf"))},
        {0x12345678, false, refused(UseReason::format("0x12345678"))},
    };
    const fs::path folder = dir / "Backup";
    fs::create_directories(folder);
    for (const bool tableReadable : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.magic) + (c.readOnly ? " read-only" : "") +
                         (tableReadable ? "" : ", no mount table"));
            auto faults = std::make_shared<FaultyCalls>();
            if (tableReadable) faults->setMountInfo("22 1 0:999 / /elsewhere rw - ext4 /dev/sdy1 rw\n");
            else faults->add({.call = Call::mountInfo, .times = 0});
            faults->setVolumeMagic(c.magic);
            if (c.readOnly) faults->addVolumeFlags(ST_RDONLY);
            const auto found = VolumeFacts::use(folder.string(), home.string(), *faults);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->use, c.expected);
        }
    }
    // Its mount point is the topmost folder on the folder's device, as the real mount table has it.
    auto faults = std::make_shared<FaultyCalls>();
    faults->add({.call = Call::mountInfo, .times = 0});
    const auto point = VolumeFacts::mountPath(folder.string(), *faults);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point, VolumeFacts::mountPath(folder.string()));
}

TEST_F(VolumeFactsTest, TheMountPathIsWhereTheFolderVolumeIsMounted) {
    const fs::path folder = driveOf("ext4");
    EXPECT_EQ(VolumeFacts::mountPath(folder.string(), *calls), fs::canonical(drive).string());
    // The type name is the kernel's own, not the engine's.
    mountAs(drive, "vfat");
    EXPECT_EQ(VolumeFacts::typeName(folder.string(), *calls), "vfat");
    EXPECT_EQ(VolumeFacts::typeName((dir / "gone").string(), *calls), std::nullopt);

    // On the real mount table: a folder on the way to the temporary folder, on its device.
    const auto live = VolumeFacts::mountPath(dir.path().string());
    ASSERT_TRUE(live.has_value());
    const std::string resolved = fs::canonical(dir.path()).string();
    EXPECT_TRUE(*live == "/" || resolved == *live || resolved.starts_with(*live + "/")) << *live;
    EXPECT_TRUE(VolumeFacts::use(dir.path().string(), home.string()).has_value());
}

TEST_F(VolumeFactsTest, TheVolumeFiguresAreTheFileSystemsOwn) {
    struct ::statvfs status {};
    ASSERT_EQ(::statvfs(dir.path().c_str(), &status), 0);
    const auto unit = VolumeFacts::allocationUnit(dir.path().string());
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(*unit, static_cast<int64_t>(status.f_frsize));
    const auto free = VolumeFacts::freeBytes(dir.path().string());
    ASSERT_TRUE(free.has_value());
    EXPECT_EQ(*free % *unit, 0);
    // Other tests write at the same time: the figure is near the system's, not equal to it.
    const auto system = static_cast<int64_t>(status.f_bavail * status.f_frsize);
    EXPECT_LT(std::llabs(*free - system), int64_t{1} << 30);
}

TEST_F(VolumeFactsTest, TheBackupIdentityIsReadWhenWholeAndSound) {
    EXPECT_EQ(VolumeFacts::info(dir.path().string()), std::nullopt);
    const BackupInfo record = BackupInfo::make("5A0C7E5E-1C7B-4F43-9E8B-0A4F0C1D2E3F", LayoutKind::yearThenAlbum);
    writeFile(dir / "Backup info/backup.json", *record.encoded());
    EXPECT_EQ(VolumeFacts::info(dir.path().string()), record);
    EXPECT_EQ(VolumeFacts::info(dir.path().string() + "/"), record);

    writeFile(dir / "Backup info/backup.json", record.encoded()->substr(0, 20));
    EXPECT_EQ(VolumeFacts::info(dir.path().string()), std::nullopt);
    writeFile(dir / "Backup info/backup.json", R"({"id": 7, "layout": "yearThenAlbum", "version": 2})");
    EXPECT_EQ(VolumeFacts::info(dir.path().string()), std::nullopt);

    // A pipe in its place is not waited on.
    fs::remove(dir / "Backup info/backup.json");
    ASSERT_EQ(::mkfifo((dir / "Backup info/backup.json").c_str(), 0600), 0);
    EXPECT_EQ(VolumeFacts::info(dir.path().string()), std::nullopt);

    // A read that fails halfway gives no record.
    fs::remove(dir / "Backup info/backup.json");
    writeFile(dir / "Backup info/backup.json", *record.encoded());
    calls->add({.call = Call::read, .path = "backup.json"});
    EXPECT_EQ(VolumeFacts::info(dir.path().string(), *calls), std::nullopt);
    EXPECT_EQ(VolumeFacts::info(dir.path().string(), *calls), record);
}

// A record whose "id" nests 300,000 deep is no record: it is refused with the decoder's
// reason, read without a crash however often it is read, and not logged here (its reader,
// which reads it on every look, says it once).
TEST_F(VolumeFactsTest, ABackupRecordNestedTooDeepIsRefusedWithWhy) {
    const std::string deep = std::string(300'000, '[') + std::string(300'000, ']');
    writeFile(dir / "Backup info/backup.json", R"({"id":)" + deep + R"(,"layout":"byDate","version":2})");
    RecordingLog log;
    for (int read = 0; read < 2; ++read) {
        const auto found = VolumeFacts::record(dir.path().string());
        EXPECT_EQ(found.info, std::nullopt);
        EXPECT_EQ(found.unreadable, "dataCorrupted: nested deeper than 256 levels");
    }
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(VolumeFacts::record((dir / "none").string()).unreadable, std::nullopt) << "no record is no fault";
}

// The record is read below the backup folder without following any link, and only up to
// the size a record can have.
TEST_F(VolumeFactsTest, TheBackupIdentityIsNeverReadThroughALinkNorWhenHuge) {
    const BackupInfo record = BackupInfo::make("5A0C7E5E-1C7B-4F43-9E8B-0A4F0C1D2E3F", LayoutKind::byDate);
    const fs::path backup = dir / "backup";
    const fs::path elsewhere = dir / "elsewhere";
    writeFile(elsewhere / "backup.json", *record.encoded());
    fs::create_directories(backup);
    fs::create_directory_symlink(elsewhere, backup / "Backup info");
    EXPECT_EQ(VolumeFacts::info(backup.string()), std::nullopt) << "the record folder is a link";
    fs::remove(backup / "Backup info");
    fs::create_directories(backup / "Backup info");
    fs::create_symlink(elsewhere / "backup.json", backup / "Backup info/backup.json");
    EXPECT_EQ(VolumeFacts::info(backup.string()), std::nullopt) << "the record is a link";
    // The backup folder itself may be reached through a link: the user named it so.
    fs::remove(backup / "Backup info/backup.json");
    writeFile(backup / "Backup info/backup.json", *record.encoded());
    fs::create_directory_symlink(backup, dir / "named");
    EXPECT_EQ(VolumeFacts::info((dir / "named").string()), record);

    // Blanks after the record are still sound JSON: a record of exactly the largest size is
    // read, one byte more is not, and a huge sparse file is refused unread.
    const fs::path file = backup / "Backup info/backup.json";
    std::string padded = *record.encoded();
    padded.resize(BackupInfo::largestFile, ' ');
    writeFile(file, padded);
    EXPECT_EQ(VolumeFacts::info(backup.string()), record);
    writeFile(file, padded + " ");
    EXPECT_EQ(VolumeFacts::info(backup.string()), std::nullopt);
    fs::resize_file(file, uintmax_t{2} << 30);
    EXPECT_EQ(VolumeFacts::info(backup.string(), *calls), std::nullopt);
    EXPECT_EQ(calls->count(Call::read, "backup.json"), 0);
    // Nor is one that grows while it is read: reading stops past the largest size.
    writeFile(file, *record.encoded());
    calls->setHook([&](Call call, const std::string& path) {
        if (call == Call::read && path.ends_with("backup.json")) fs::resize_file(file, uintmax_t{1} << 30);
        return 0;
    });
    EXPECT_EQ(VolumeFacts::info(backup.string(), *calls), std::nullopt);
    EXPECT_LE(calls->count(Call::read, "backup.json"), BackupInfo::largestFile / 16384 + 2);
}

TEST(MountLabelTest, TheUuidIsTheUdevLinkLeadingToTheDeviceOrTheOneMountedFrom) {
    TempDir dir;
    writeFile(dir / "dev/sdz1", "");
    writeFile(dir / "dev/sdz2", "");
    fs::create_directories(dir / "by-uuid");
    fs::create_symlink("../dev/sdz1", dir / "by-uuid/0b4e-77c1");
    const std::string uuids = (dir / "by-uuid").string();
    EXPECT_EQ(MountTable::uuid((dir / "dev/sdz1").string(), uuids), "0b4e-77c1");
    EXPECT_EQ(MountTable::uuid((dir / "dev/sdz2").string(), uuids), std::nullopt);
    EXPECT_EQ(MountTable::uuid("/dev/disk/by-uuid/5f3a-0001", uuids), "5f3a-0001");
    EXPECT_EQ(MountTable::uuid("tmpfs", uuids), std::nullopt);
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

// A mount keeps the one file system it mounted: its device is probed once for that mount,
// and any other mount of it (another unique id, number, device or place) is probed anew.
TEST(MountUuidTest, ADeviceIsProbedOnceForEachMount) {
    TempDir dir;
    const auto held = MountTable::uniqueMountId(dir.path().string());
    if (!held) GTEST_SKIP() << "the system tells no unique mount ids (Linux 6.8)";
    int probes = 0;
    std::optional<std::string> found = "0b4e-77c1";
    const MountTable::Probe probe = [&](const std::string&) {
        ++probes;
        return found;
    };
    const std::string folder = dir.path().string();
    const std::string links = (dir / "none").string();
    const MountTable::HeldMount mount{
        .uniqueId = *held,
        .entry = {.id = 31, .device = makedev(7, 3), .mountPoint = folder, .type = "ext4", .source = "/dev/orrery-test"}};
    const auto uuidOf = [&](const MountTable::HeldMount& m) { return MountTable::uuidOfMount(m, folder, links, probe); };

    EXPECT_EQ(uuidOf(mount), "0b4e-77c1");
    found = "9e4f-0b37";  // what the device would say now: not asked again on the same mount
    EXPECT_EQ(uuidOf(mount), "0b4e-77c1");
    EXPECT_EQ(probes, 1);

    auto another = [&](auto change) {
        MountTable::HeldMount changed = mount;
        change(changed);
        return changed;
    };
    const MountTable::HeldMount others[] = {
        another([](auto& m) { m.entry.id = 32; }),
        another([](auto& m) { m.entry.device = makedev(7, 4); }),
        another([](auto& m) { m.entry.mountPoint += "/inner"; }),
    };
    for (const auto& other : others) {
        const int before = probes;
        EXPECT_EQ(uuidOf(other), "9e4f-0b37");
        EXPECT_EQ(probes, before + 1);
    }
    // A mount that no longer holds the folder once probed (another unique id now) is probed
    // each time, and so is a device whose probe found nothing.
    const auto gone = another([](auto& m) { m.uniqueId += 1; });
    found = std::nullopt;
    const auto unread = another([](auto& m) { m.entry.source = "/dev/orrery-test-unread"; });
    const int before = probes;
    EXPECT_EQ(uuidOf(gone), std::nullopt);
    EXPECT_EQ(uuidOf(unread), std::nullopt);
    found = "5f3a-0001";
    EXPECT_EQ(uuidOf(gone), "5f3a-0001");
    EXPECT_EQ(uuidOf(unread), "5f3a-0001");
    EXPECT_EQ(probes, before + 4);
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
    const auto found = VolumeFacts::use((volume / "Backup").string(), (dir / "home").string());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->use, refused(UseReason::format("tmpfs")));
    EXPECT_EQ(found->volume, "Photo Drive");
    EXPECT_EQ(VolumeFacts::mountPath((volume / "Backup").string()), fs::canonical(volume).string());

    const auto before = VolumeFacts::freeBytes(volume.string());
    ASSERT_TRUE(before.has_value());
    EXPECT_LE(*before, 1 << 20);
    writeFile(volume / "Backup/filler", std::string(256 << 10, 'x'));
    EXPECT_LE(*VolumeFacts::freeBytes(volume.string()), *before - (256 << 10));
    // Unmounted, it leaves its mount point: a folder of another volume.
    ASSERT_EQ(::umount2(volume.c_str(), MNT_DETACH), 0);
    mounted = false;
    const auto left = VolumeFacts::identity(volume.string());
    ASSERT_TRUE(left.has_value());
    EXPECT_FALSE(left->sameVolume(found->identity));
}

TEST_F(RealMountTest, ALinuxDriveIsUsableUnlessMountedReadOnly) {
    const fs::path image = dir / "drive.img";
    if (!run("truncate -s 8M '" + image.string() + "' && mkfs.ext4 -q -F '" + image.string() + "'"))
        GTEST_SKIP() << "no ext4 image can be made here";
    if (!run("mount -o loop '" + image.string() + "' '" + volume.string() + "'"))
        GTEST_SKIP() << "no loop device can be mounted here";
    mounted = true;
    auto found = VolumeFacts::use(volume.string(), (dir / "home").string());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->use, DriveUse::usable());
    EXPECT_EQ(found->volume, "Photo Drive");

    ASSERT_TRUE(run("mount -o remount,ro '" + volume.string() + "'"));
    found = VolumeFacts::use(volume.string(), (dir / "home").string());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->use, refused(UseReason::readOnly()));
    EXPECT_EQ(VolumeFacts::allocationUnit(volume.string()), 1024);
}


// Where udev keeps no links (containers, minimal systems), the file system's own UUID still
// tells one volume from another: a stick at the device number a drive had is not that drive.
TEST_F(RealMountTest, TheUuidIsReadFromTheDeviceWhereNoUdevLinkNamesIt) {
    const std::string driveUuid = "3d1c61a2-5f0e-4b7a-9c59-1b0e2f6a7d41";
    const std::string stickUuid = "9e4f0b37-2c8d-4e15-a6f3-77c2d90e1b58";
    const fs::path stick = dir / "stick.img";
    if (!run("truncate -s 8M '" + stick.string() + "' && mkfs.ext4 -q -F -U " + stickUuid + " '" + stick.string() + "'"))
        GTEST_SKIP() << "no ext4 image can be made here";
    LoopVolume drive(dir / "drive.img", volume, "8M", "-U " + driveUuid);
    SKIP_UNLESS_LOOP_MOUNTED(drive);
    const fs::path noLinks = dir / "by-uuid";
    fs::create_directories(noLinks);

    // What the superblock names, for what may be probed and what may not.
    const struct {
        std::string source;
        std::optional<std::string> uuid;
    } cases[] = {
        {drive.device(), driveUuid},
        {(dir / "drive.img").string(), std::nullopt},  // the same bytes in a regular file: no device
        {"tmpfs", std::nullopt},
        {(dir / "gone").string(), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MountTable::uuid(c.source, noLinks.string()), c.uuid) << c.source;

    const auto first = VolumeFacts::identity(volume.string());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->uuid, driveUuid);
    // Another file system in the same slot, mounted anew (whatever number the mount table
    // gives the mount): written through the device, so that the next mount reads it.
    ASSERT_TRUE(drive.unmount());
    ASSERT_TRUE(run("dd if='" + stick.string() + "' of='" + drive.device() + "' bs=1M conv=fsync"));
    ASSERT_TRUE(drive.mount());
    const auto second = VolumeFacts::identity(volume.string());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->device, first->device) << "the same slot";
    EXPECT_EQ(second->uuid, stickUuid);
    EXPECT_FALSE(second->sameVolume(*first));
}

}  // namespace
