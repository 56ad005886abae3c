// Whole photos runs over a Pictures folder read by the live photo source, into a real
// folder with a real catalog database: the first run copies every photo and video with the
// user's folders as albums, the second copies nothing, a photo moved to another folder has
// its copy moved rather than copied again, a photo rewritten in place has its new bytes
// copied beside the old, two names that read alike are two photos, and a file that cannot
// be read is skipped with the reason.
#include "OrreryCore/run/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/PicturesFolder.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/TempDir.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

void setModified(const fs::path& file, int64_t unix) {
    const timespec times[2] = {{unix, 0}, {unix, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// While it lives, this thread and the threads it starts read files as their permissions
// say, even as root (which may otherwise read any file): its power to override them is set
// aside, and taken up again at the end.
class PermissionsApply {
public:
    PermissionsApply() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionsApply() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_header_struct header_{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

class PicturesRun : public ::testing::Test {
protected:
    TempDir dir;
    fs::path pictures = dir / "Pictures";
    fs::path backup = dir / "Backup";
    fs::path database = dir / "catalogs/backup.sqlite";
    RunSettings settings{Layout::make(LayoutKind::yearThenAlbum, Calendar{}, std::nullopt), Date{737'000'000}};

    PicturesRun() {
        fs::create_directories(backup);
        fs::create_directories(database.parent_path());
        settings.floor = 0;
        settings.info = BackupInfo::make("5B1E2C4A-0000-4000-8000-000000000002", LayoutKind::yearThenAlbum);
        int n = 0;
        for (const char* file : {"Trips/2024/Rome/IMG_1.JPG", "Trips/2024/Rome/IMG_2.JPG", "Trips/2024/Rome/CLIP.MOV",
                                 "Family/IMG_3.JPG", "Family/Kids/IMG_4.HEIC", "loose.png", "notes.txt",
                                 ".thumbnails/IMG_1.png"}) {
            writeFile(pictures / file, std::string(300 + n, static_cast<char>('a' + n)));
            // 2024-05-01 plus n days: the photos' dates, with no date in their bytes.
            const timespec times[2] = {{1'714'550'400 + n * 86'400, 0}, {1'714'550'400 + n * 86'400, 0}};
            ::utimensat(AT_FDCWD, (pictures / file).c_str(), times, 0);
            ++n;
        }
    }

    RunReport run() {
        auto library = std::make_shared<platform::photos::PicturesFolder>(
            pictures, platform::photos::PicturesFolder::Options{.indexFile = dir / "cache/pictures-index.sqlite"});
        auto photos = std::make_shared<LivePhotoSource>(library);
        auto store = std::make_shared<CatalogStore>(database, false);
        BackupDriver driver({photos, FileDriveWriter::open(backup.string()), store,
                             std::make_shared<SwitchedNetworkWatch>()},
                            settings);
        return driver.run();
    }

    std::map<std::string, std::string> filesOnDrive() {
        std::map<std::string, std::string> out;
        for (const auto& item : fs::recursive_directory_iterator(backup))
            if (item.is_regular_file() && !item.path().string().contains("Backup info"))
                out[fs::relative(item.path(), backup).string()] = readFile(item.path());
        return out;
    }

    bool checksumsPass() {
        const std::string command = "cd '" + backup.string() + "' && sha256sum --quiet -c 'Backup info/checksums.sha256'";
        return std::system(command.c_str()) == 0;
    }
};

TEST_F(PicturesRun, TwoRunsThenAMovedPhotoHasItsCopyMoved) {
    const RunReport first = run();
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_EQ(first.copied, 6);
    EXPECT_TRUE(first.skipped.empty());
    const auto copied = filesOnDrive();
    EXPECT_EQ(copied.size(), 6u);
    // The album lies where the user's folders put it; the folder's name is the album's.
    EXPECT_EQ(copied.at("2024/Trips/2024/Rome/IMG_1.JPG"), std::string(300, 'a'));
    EXPECT_TRUE(copied.contains("2024/Trips/2024/Rome/CLIP.MOV"));
    EXPECT_TRUE(copied.contains("2024/Family/IMG_3.JPG"));
    // A folder with photos and subfolders is an album and a folder of one title side by side;
    // the drive's layout tells the two apart by number.
    EXPECT_TRUE(copied.contains("2024/Family (2)/Kids/IMG_4.HEIC"));
    EXPECT_TRUE(copied.contains("2024/05/loose.png"));  // in no album: its month
    EXPECT_TRUE(checksumsPass());

    const RunReport second = run();
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_EQ(second.copied, 0);
    EXPECT_EQ(second.planned, 0);
    EXPECT_EQ(filesOnDrive(), copied);

    // Moved within the folder: a new identifier, the same name, date and size.
    fs::create_directories(pictures / "Trips/2024/Paris");
    fs::rename(pictures / "Trips/2024/Rome/IMG_2.JPG", pictures / "Trips/2024/Paris/IMG_2.JPG");
    const RunReport third = run();
    EXPECT_EQ(third.stop, std::nullopt);
    EXPECT_EQ(third.copied, 0);
    EXPECT_EQ(third.moved, 1);
    const auto after = filesOnDrive();
    EXPECT_FALSE(after.contains("2024/Trips/2024/Rome/IMG_2.JPG"));
    EXPECT_EQ(after.at("2024/Trips/2024/Paris/IMG_2.JPG"), std::string(301, 'b'));
    EXPECT_EQ(after.size(), 6u);
    EXPECT_TRUE(checksumsPass());
}

// The layout photo managers make by default, a folder per year and one per month in it:
// each month is an album inside its year's folder, where no month folder of the backup can
// be, so none is numbered; the month folders of two albums that meet in one folder are.
TEST_F(PicturesRun, AFolderPerYearAndMonthKeepsItsNamesOnTheDrive) {
    pictures = dir / "ByMonth";
    const int64_t january2024 = 1'704'844'800;  // 2024-01-10
    int n = 0;
    for (const char* file :
         {"2024/01/IMG_1.JPG", "2024/02/03/IMG_2.JPG", "Scans/2024/01/IMG_3.JPG", "scans/2024/01/IMG_4.JPG"}) {
        writeFile(pictures / file, std::string(100 + n, static_cast<char>('a' + n)));
        setModified(pictures / file, january2024 + n * 86'400);
        ++n;
    }
    const RunReport first = run();
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_EQ(first.copied, 4);
    EXPECT_EQ(first.moved, 0);
    std::set<std::string> paths;
    for (const auto& [path, bytes] : filesOnDrive()) paths.insert(path);
    // The two "Scans" differ only in case: on a drive that compares names without case they
    // are one folder, so the later album is numbered.
    EXPECT_EQ(paths, (std::set<std::string>{"2024/2024/01/IMG_1.JPG", "2024/2024/02/03/IMG_2.JPG",
                                            "2024/Scans/2024/01/IMG_3.JPG", "2024/scans/2024/01 (2)/IMG_4.JPG"}));
    EXPECT_TRUE(checksumsPass());
}

// Rewritten in place (rotated, retouched, tags written into it): the same name and size,
// new bytes, a new time. The next run copies the new bytes beside the copy of the old ones,
// which stays; every version backed up stays on the drive.
TEST_F(PicturesRun, APhotoRewrittenInPlaceHasItsNewBytesCopiedAndItsOldKept) {
    ASSERT_EQ(run().copied, 6);
    const fs::path photo = pictures / "Trips/2024/Rome/IMG_1.JPG";
    for (const char version : {'A', 'B'}) {
        {
            std::fstream out(photo, std::ios::in | std::ios::out | std::ios::binary);
            out << std::string(300, version);
        }
        setModified(photo, 1'714'550'400 + (version - 'A' + 1) * 3'600);
        const RunReport report = run();
        EXPECT_EQ(report.stop, std::nullopt) << version;
        EXPECT_EQ(report.copied, 1) << version;
        EXPECT_TRUE(report.skipped.empty()) << version;
    }
    const auto after = filesOnDrive();
    EXPECT_EQ(after.at("2024/Trips/2024/Rome/IMG_1.JPG"), std::string(300, 'a'));
    EXPECT_EQ(after.at("2024/Trips/2024/Rome/IMG_1 (2).JPG"), std::string(300, 'A'));
    EXPECT_EQ(after.at("2024/Trips/2024/Rome/IMG_1 (3).JPG"), std::string(300, 'B'));
    EXPECT_EQ(after.size(), 8u);
    EXPECT_TRUE(checksumsPass());
    EXPECT_EQ(run().copied, 0);
}

// A photo's XMP sidecar (its tags and edits, kept by digiKam, darktable and the like) is
// backed up as its adjustment data, in "Originals and extras" under the photo's name; written
// again, it is copied again beside its earlier copy, which stays, set aside, since the
// drive's is its only earlier version; a sidecar whose photo is absent is left out, and no
// error.
TEST_F(PicturesRun, APhotosSidecarIsCopiedBesideItAndCopiedAgainOnceChangedKeepingItsEarlierVersion) {
    const fs::path sidecar = pictures / "Trips/2024/Rome/IMG_1.JPG.xmp";
    writeFile(sidecar, "<x:xmpmeta>Rating 3</x:xmpmeta>");
    setModified(sidecar, 1'714'550'400);
    writeFile(pictures / "Family/IMG_3.xmp", "<x:xmpmeta>stem</x:xmpmeta>");
    writeFile(pictures / "Family/IMG_8.JPG.xmp", "<x:xmpmeta>of no photo</x:xmpmeta>");
    const RunReport first = run();
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_EQ(first.copied, 8);
    EXPECT_TRUE(first.skipped.empty());
    const std::string copy = "2024/Trips/2024/Rome/Originals and extras/IMG_1.AAE";
    auto onDrive = filesOnDrive();
    EXPECT_EQ(onDrive.at(copy), "<x:xmpmeta>Rating 3</x:xmpmeta>");
    EXPECT_EQ(onDrive.at("2024/Family/Originals and extras/IMG_3.AAE"), "<x:xmpmeta>stem</x:xmpmeta>");
    EXPECT_EQ(onDrive.at("2024/Trips/2024/Rome/IMG_1.JPG"), std::string(300, 'a'));
    EXPECT_EQ(onDrive.size(), 8u);
    EXPECT_TRUE(checksumsPass());
    EXPECT_EQ(run().copied, 0);

    writeFile(sidecar, "<x:xmpmeta>Rating 5</x:xmpmeta>");
    setModified(sidecar, 1'714'560'000);
    const RunReport changed = run();
    EXPECT_EQ(changed.stop, std::nullopt);
    EXPECT_EQ(changed.copied, 1);
    EXPECT_TRUE(changed.skipped.empty());
    onDrive = filesOnDrive();
    const std::string again = "2024/Trips/2024/Rome/Originals and extras/IMG_1 (2).AAE";
    EXPECT_EQ(onDrive.at(again), "<x:xmpmeta>Rating 5</x:xmpmeta>");
    EXPECT_EQ(onDrive.at(copy), "<x:xmpmeta>Rating 3</x:xmpmeta>") << "the earlier version is kept";
    EXPECT_EQ(onDrive.at("2024/Trips/2024/Rome/IMG_1.JPG"), std::string(300, 'a')) << "the photo is not copied again";
    EXPECT_EQ(onDrive.size(), 9u);
    EXPECT_TRUE(checksumsPass());
    const std::string listed = readFile(backup / "Backup info/checksums.sha256");
    EXPECT_TRUE(listed.contains("  " + copy + "\n") && listed.contains("  " + again + "\n")) << listed;
    const std::string manifest = readFile(backup / "Backup info/manifest.csv");
    const size_t row = manifest.find(copy);
    ASSERT_NE(row, std::string::npos) << manifest;
    EXPECT_TRUE(manifest.substr(row, manifest.find('\n', row) - row).contains("Set aside")) << manifest;
    EXPECT_EQ(run().copied, 0);

    // Written again, and then gone: each version stays.
    writeFile(sidecar, "<x:xmpmeta>Rating 1</x:xmpmeta>");
    setModified(sidecar, 1'714'570'000);
    EXPECT_EQ(run().copied, 1);
    fs::remove(sidecar);
    EXPECT_EQ(run().copied, 0);
    onDrive = filesOnDrive();
    EXPECT_EQ(onDrive.at("2024/Trips/2024/Rome/Originals and extras/IMG_1 (3).AAE"), "<x:xmpmeta>Rating 1</x:xmpmeta>");
    EXPECT_EQ(onDrive.at(again), "<x:xmpmeta>Rating 5</x:xmpmeta>");
    EXPECT_EQ(onDrive.at(copy), "<x:xmpmeta>Rating 3</x:xmpmeta>");
    EXPECT_EQ(onDrive.size(), 10u);
    EXPECT_TRUE(checksumsPass());
}

// "Café.jpg" composed and decomposed: two files in one folder, each with its own bytes.
TEST_F(PicturesRun, TwoNamesThatReadAlikeAreTwoPhotosEachWithItsBytes) {
    writeFile(pictures / "Caf\xC3\xA9.jpg", "composed");
    writeFile(pictures / "Cafe\xCC\x81.jpg", "decomposed");
    setModified(pictures / "Caf\xC3\xA9.jpg", 1'714'550'400);
    setModified(pictures / "Cafe\xCC\x81.jpg", 1'714'550'400);
    const RunReport report = run();
    EXPECT_EQ(report.copied, 8);
    EXPECT_TRUE(report.skipped.empty());
    std::set<std::string> twins;
    for (const auto& [path, bytes] : filesOnDrive())
        if (path.starts_with("2024/05/Caf")) twins.insert(bytes);
    EXPECT_EQ(twins, (std::set<std::string>{"composed", "decomposed"}));
    EXPECT_TRUE(checksumsPass());
    EXPECT_EQ(run().copied, 0);
}

// A photo its owner may not read: skipped, and the reason says so.
TEST_F(PicturesRun, AFileThatCannotBeReadIsSkippedWithTheReason) {
    ASSERT_EQ(::chmod((pictures / "Family/IMG_3.JPG").c_str(), 0), 0);
    const PermissionsApply apply;
    const RunReport report = run();
    EXPECT_EQ(report.copied, 5);
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].name, "IMG_3.JPG");
    EXPECT_EQ(report.skipped[0].reason, BackupRunTypes::Skip::Reason::failed("Permission denied"));
}

// A phone's HEIC, as an encoder wrote it (its EXIF in an Exif item of the `meta` box),
// copied three years after it was taken: it lands in the month its EXIF names.
TEST_F(PicturesRun, AnEncoderMadeHeicLandsInTheMonthItsExifNames) {
    const char* root = std::getenv("ORRERY_SOURCE_DIR");
    fs::copy_file(fs::path(root ? root : ".") / "fixtures/pictures/IMG_0100.HEIC", pictures / "IMG_0100.HEIC");
    setModified(pictures / "IMG_0100.HEIC", 1'689'352'205 + 3 * 365 * 86'400);  // July 2026
    const RunReport report = run();
    EXPECT_EQ(report.copied, 7);
    EXPECT_TRUE(filesOnDrive().contains("2023/07/IMG_0100.HEIC"));

    // Touched: its time alone changed, and with it its identifier; its date is its EXIF's, so
    // the run re-attaches the copy it has (same name, date and size, the same bytes).
    setModified(pictures / "IMG_0100.HEIC", 1'689'352'205 + 4 * 365 * 86'400);
    const RunReport touched = run();
    EXPECT_EQ(touched.copied, 0);
    EXPECT_EQ(touched.adopted, 1);
    EXPECT_EQ(filesOnDrive().size(), 7u);
}

}  // namespace
}  // namespace orrery::test
