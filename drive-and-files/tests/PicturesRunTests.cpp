// Whole photos runs over a Pictures folder read by the live photo source, into a real
// folder with a real catalog database: the first run copies every photo and video with the
// user's folders as albums, the second copies nothing, and a photo moved to another folder
// has its copy moved rather than copied again.
#include "OrreryCore/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/PicturesFolder.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace orrery::test
