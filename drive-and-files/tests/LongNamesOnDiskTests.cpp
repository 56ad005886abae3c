// Whole photos runs of a library whose names are 254 to 300 bytes long (Latin with accents,
// CJK, emoji, a pair of names that differ only in case) through the real engine and the
// real writer: on the test's own folder, on a small tmpfs, and under a folder so deep that
// some paths grow past what the system takes.
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/run/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/TempDir.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

std::string repeated(std::string_view text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

const std::string e = "\xC3\xA9", E = "\xC3\x89", han = "\xE6\xBC\xA2", smile = "\xF0\x9F\x98\x80";

// The text of a skip for a failure, the case name of any other.
std::string reasonOf(const BackupRunTypes::Skip& skip) {
    if (const auto* failed = std::get_if<BackupRunTypes::Skip::Reason::Failed>(&skip.reason.value)) return failed->text;
    return std::string(skip.reason.caseName());
}

std::string bytesOf(int n) { return "photo " + std::to_string(n) + " " + repeated("x", 200 + n); }

class LongNames : public ::testing::Test {
protected:
    TempDir dir;
    fs::path database = dir / "catalogs/backup.sqlite";
    std::shared_ptr<ScriptedPhotoSource> source = std::make_shared<ScriptedPhotoSource>();
    RunSettings settings{Layout::make(LayoutKind::yearThenAlbum, Calendar{}, "en"), Date{737'000'000}};
    std::set<std::string> photoHashes;  // of every resource of the library

    LongNames() {
        fs::create_directories(database.parent_path());
        settings.floor = 0;
        settings.info = BackupInfo::make("5B1E2C4A-0000-4000-8000-000000000002", LayoutKind::yearThenAlbum);
        const std::vector<std::vector<std::string>> names{
            {repeated(e, 125) + ".jpg"},                                            // 254 bytes
            {repeated(E, 125) + ".jpg"},                                            // its case twin
            {repeated(han, 90) + ".HEIC", repeated(han, 90) + ".MOV"},              // 274 bytes, a Live Photo
            {repeated(smile, 70) + ".jpg"},                                         // 284 bytes
            {repeated("\xC3\x9C", 126) + ".jpg"},                                   // 256 bytes
            {repeated("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e ", 20) + "fin.jpeg"},  // 300 bytes
        };
        int n = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            std::vector<ScriptedResource> resources;
            for (size_t r = 0; r < names[i].size(); ++r) {
                const std::string bytes = bytesOf(++n);
                photoHashes.insert(larkspur::Sha256::hexOf(bytes));
                resources.push_back(ScriptedResource::of(r == 0 ? 1 : 9, names[i][r], bytes));
            }
            source->add(AssetRow{.id = "A" + std::to_string(i + 1), .created = Date{737'000'000.0 + double(i) * 86'400}},
                        std::move(resources));
        }
        // Albums of long titles inside a folder of a long title.
        source->add(AlbumRow{.id = "L1", .title = repeated(han, 70), .parents = {repeated(han, 100)},
                             .members = {"A3", "A4"}});
        source->add(AlbumRow{.id = "L2", .title = repeated(smile, 40), .members = {"A4"}});
    }

    RunReport run(const fs::path& backup) {
        auto drive = FileDriveWriter::open(backup.string());
        auto store = std::make_shared<CatalogStore>(database, false);
        BackupDriver driver({source, drive, store, std::make_shared<SwitchedNetworkWatch>()}, settings);
        return driver.run();
    }

    // Every photo is on the drive, every name there fits the drive, the checksum list
    // passes the standard tool, and a second run copies nothing.
    void expectBackedUpCompletely(const fs::path& backup) {
        const RunReport first = run(backup);
        EXPECT_EQ(first.stop, std::nullopt);
        EXPECT_TRUE(first.skipped.empty()) << reasonOf(first.skipped.front());
        EXPECT_EQ(first.copied, first.planned);

        std::set<std::string> onDrive;
        for (const auto& item : fs::recursive_directory_iterator(backup)) {
            EXPECT_LE(item.path().filename().string().size(), 255u) << item.path();
            if (item.is_regular_file()) onDrive.insert(larkspur::Sha256::hexOf(readFile(item.path())));
        }
        for (const std::string& hash : photoHashes) EXPECT_TRUE(onDrive.contains(hash)) << hash;
        const std::string command = "cd '" + backup.string() + "' && sha256sum --quiet -c 'Backup info/checksums.sha256'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;

        const RunReport second = run(backup);
        EXPECT_EQ(second.stop, std::nullopt);
        EXPECT_EQ(second.copied, 0);
        EXPECT_EQ(second.planned, 0);
        EXPECT_TRUE(second.skipped.empty());
    }
};

TEST_F(LongNames, BackUpCompletelyOnTheTestsOwnFolder) {
    const fs::path backup = dir / "Backup";
    fs::create_directories(backup);
    EXPECT_EQ(FileDriveWriter::open(backup.string())->nameLimit(), ::pathconf(backup.c_str(), _PC_NAME_MAX));
    expectBackedUpCompletely(backup);
}

TEST_F(LongNames, BackUpCompletelyOnASmallTmpfs) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const fs::path volume = dir / "volume";
    fs::create_directories(volume);
    if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=16m") != 0)
        GTEST_SKIP() << "this system does not let the test mount a tmpfs: " << std::strerror(errno);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{volume};
    const fs::path backup = volume / "Backup";
    fs::create_directories(backup);
    expectBackedUpCompletely(backup);
}

// A backup folder so deep that the album folders of long titles reach past PATH_MAX: the
// files that cannot be named there are skipped with a reason that says so, every other one
// is backed up, and the runs end.
TEST_F(LongNames, APathLongerThanTheSystemTakesIsSkippedWithAReason) {
    fs::path backup = dir / "deep";
    // Deep enough that the files of the album inside a folder (about 600 bytes below the
    // backup folder) cannot be named, while the month folders' (under 300) still can.
    while (backup.string().size() + 1 + 500 < PATH_MAX) backup /= repeated("d", 50);
    fs::create_directories(backup);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const RunReport report = run(backup);
        EXPECT_EQ(report.stop, std::nullopt);
        ASSERT_FALSE(report.skipped.empty());
        for (const auto& skip : report.skipped)
            EXPECT_TRUE(reasonOf(skip).starts_with("path too long for the drive: ")) << reasonOf(skip);
        if (round == 1) {
            EXPECT_GE(report.copied, 1);
        } else {
            EXPECT_EQ(report.copied, 0);
        }
    }
}

}  // namespace
}  // namespace orrery::test
