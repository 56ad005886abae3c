#include "OrreryCore/catalog/MissingFiles.h"

#include "CheckFixture.h"
#include "testing/FailureOf.h"
#include "testing/MemoryDrive.h"
#include "testing/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace orrery;
using namespace orrery::test;

namespace {

TEST(MissingFiles, NothingExpectedAsksOnlyWhetherTheDriveIsThere) {
    const Catalog catalog = catalogOf({entryOf("A", {fileOf("2024/a.jpg", "a")})});
    for (const auto& [entries, only] :
         std::vector<std::pair<std::map<std::string, CatalogEntry>, std::optional<std::set<std::string>>>>{
             {{}, std::nullopt}, {catalog.entries, std::set<std::string>{}}}) {
        MemoryDrive drive;
        EXPECT_TRUE(MissingFiles::byFolder(entries, drive, only).empty());
        EXPECT_EQ(drive.calls(), (std::vector<DriveCall>{{.op = DriveOp::freeBytes}}));
    }
}

TEST(MissingFiles, FindsWhatTheDriveLacksByNameKeyListingEachFolderOnce) {
    MemoryDrive drive;
    drive.putFile("2024/06 June/IMG_1.JPG", "1")            // recorded in small letters
        .putFile("2024/06 June/Cafe\xCC\x81.jpg", "2")       // decomposed; recorded composed
        .putFile("2024/06 June/other.jpg", "3")
        .putFile("top.jpg", "t");
    const Catalog catalog = catalogOf({
        entryOf("A", {fileOf("2024/06 June/img_1.jpg", "1"), fileOf("2024/06 June/Caf\xC3\xA9.jpg", "2"),
                      fileOf("2024/06 June/lost.jpg", "x"), fileOf("top.jpg", "t")}),
        entryOf("B", {fileOf("2024/07 July/b2.jpg", "b"), fileOf("2024/07 July/b1.jpg", "b"),
                      goneFile(fileOf("2024/06 June/gone.jpg", "g"))}),
        entryOf("C", {fileOf("2024/08 August/c.jpg", "c")}, true),
        entryOf("D", {fileOf("2024/09 September/d.jpg", "d")}),
    });

    EXPECT_EQ(MissingFiles::byFolder(catalog.entries, drive, std::nullopt),
              (std::vector<std::string>{"2024/06 June/lost.jpg", "2024/07 July/b1.jpg", "2024/07 July/b2.jpg",
                                        "2024/09 September/d.jpg"}));
    EXPECT_EQ(drive.callCount(DriveOp::names), 4);  // June, July, September, the top

    EXPECT_EQ(MissingFiles::byFolder(catalog.entries, drive, std::set<std::string>{"B", "C"}),
              (std::vector<std::string>{"2024/07 July/b1.jpg", "2024/07 July/b2.jpg"}));
    EXPECT_EQ(MissingFiles::expectedPaths(catalog.entries, std::set<std::string>{"B", "C"}),
              (std::vector<std::string>{"2024/07 July/b2.jpg", "2024/07 July/b1.jpg"}));
}

TEST(MissingFiles, ADriveThatLeftFailsInsteadOfReportingEverythingMissing) {
    const Catalog catalog = catalogOf({entryOf("A", {fileOf("2024/a.jpg", "a")})});
    for (DriveOp op : {DriveOp::names, DriveOp::freeBytes}) {
        MemoryDrive drive;
        drive.failCall(op, 1, DriveFailure::gone());
        EXPECT_THROW(MissingFiles::byFolder(catalog.entries, drive, std::nullopt), DriveError) << driveOpName(op);
    }
}

// A catalog large enough that the folders are shared among threads: 5000 assets (unless
// told otherwise) in 100
// folders at three depths, every tenth asset with a second file in a subfolder, some
// assets gone or left out, some files set aside. On the drive every file is present but
// those of a few folders, some spelled in other case or in decomposed form.
struct ManyFolders {
    Catalog catalog;
    MemoryDrive drive;
    std::set<std::string> only;           // every asset but the left-out ones
    std::vector<std::string> missing;     // sorted

    explicit ManyFolders(int assets = 5000) {
        std::vector<CatalogEntry> entries;
        for (int a = 0; a < assets; ++a) {
            const int f = a % 100;
            const std::string folder = f % 3 == 0 ? "top " + std::to_string(f)
                                     : f % 3 == 1 ? "2024/" + std::to_string(f)
                                                  : "2024/albums/" + std::to_string(f) + " trip";
            const std::string n = std::to_string(a);
            std::vector<CatalogFile> files{fileOf(folder + "/img_" + n + ".jpg", n)};
            if (a % 10 == 0) files.push_back(fileOf(folder + "/Originals and extras/img_" + n + ".mov", n));
            if (a % 13 == 0) files.push_back(goneFile(fileOf(folder + "/old_" + n + ".jpg", n)));
            if (a % 17 == 0) files.push_back(fileOf(folder + "/Caf\xC3\xA9_" + n + ".jpg", n));
            const bool gone = a % 31 == 0;
            const bool leftOut = a % 37 == 0;
            std::string id = "asset-" + std::string(5 - n.size(), '0') + n;
            if (!leftOut) only.insert(id);
            for (const CatalogFile& file : files) {
                std::string onDrive = file.path;
                if (const size_t i = onDrive.find("img_"); a % 7 == 0 && i != std::string::npos)
                    onDrive.replace(i, 4, "IMG_");
                if (const size_t e = onDrive.find("Caf\xC3\xA9"); e != std::string::npos)
                    onDrive.replace(e, 5, "Cafe\xCC\x81");
                const bool lost = (f == 5 && a % 200 == 5) || f == 42 || (f == 96 && file.role != Role::original());
                if (lost) {
                    if (!gone && !leftOut && !file.gone) missing.push_back(file.path);
                } else {
                    drive.putFile(onDrive, n);
                }
            }
            entries.push_back(entryOf(std::move(id), std::move(files), gone));
        }
        catalog = catalogOf(std::move(entries));
        std::ranges::sort(missing);
    }
};

TEST(MissingFiles, ManyFoldersGiveTheSameResultAsOneAtATime) {
    ManyFolders scene;
    ASSERT_GT(scene.missing.size(), 50u);
    EXPECT_EQ(MissingFiles::byFolder(scene.catalog.entries, scene.drive, scene.only), scene.missing);
    // Each folder listed once: the 100 and the ten subfolders of extras.
    EXPECT_EQ(scene.drive.callCount(DriveOp::names), 110);
    EXPECT_EQ(scene.drive.callCount(DriveOp::freeBytes), 1);
}

// Given as a list, a catalog this large is gone through in ranges on several threads;
// every range's paths must reach the listing, and the listing's failure stay the first.
TEST(MissingFiles, ManyEntriesGivenAsAListGiveTheSameResultAndFailure) {
    ManyFolders scene(20'000);
    std::vector<const CatalogEntry*> listed;
    for (const auto& [id, entry] : scene.catalog.entries) listed.push_back(&entry);
    const MissingFiles::TakesPart takesPart = [&](std::string_view id) { return scene.only.contains(std::string(id)); };
    EXPECT_EQ(MissingFiles::byFolder(listed, scene.drive, takesPart), scene.missing);
    EXPECT_EQ(scene.drive.callCount(DriveOp::names), 110);
    EXPECT_EQ(scene.drive.callCount(DriveOp::freeBytes), 1);

    for (const std::string folder : {"2024/13", "top 99"}) {
        scene.drive.remove(folder);
        scene.drive.putFile(folder, "in the way");
    }
    EXPECT_EQ(failureOf([&] { MissingFiles::byFolder(listed, scene.drive, takesPart); }),
              DriveFailure::other("not a folder of the backup: /media/backup/Photos/2024/13"));
}

TEST(MissingFiles, ManyFoldersFailWithTheFirstFolderThatCannotBeListed) {
    // A file where a folder should be cannot be listed: two such, the first in path order wins.
    for (const auto& [blocked, first] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"2024/albums/8 trip"}, "2024/albums/8 trip"},
             {{"top 99", "2024/13", "2024/albums/71 trip"}, "2024/13"},
         }) {
        ManyFolders scene;
        for (const std::string& folder : blocked) {
            scene.drive.remove(folder);
            scene.drive.putFile(folder, "in the way");
        }
        EXPECT_EQ(failureOf([&] { MissingFiles::byFolder(scene.catalog.entries, scene.drive, std::nullopt); }),
                  DriveFailure::other("not a folder of the backup: /media/backup/Photos/" + first));
        EXPECT_EQ(scene.drive.callCount(DriveOp::freeBytes), 0);
    }
    ManyFolders scene;
    scene.drive.leave();
    EXPECT_EQ(failureOf([&] { MissingFiles::byFolder(scene.catalog.entries, scene.drive, std::nullopt); }),
              DriveFailure::gone());
}

TEST(MissingFiles, ManyFoldersListedAtOnceFailAsOneAtATimeWould) {
    // The drive leaves while one folder is listed, and another folder cannot be listed: the
    // failure met first in path order is the one thrown, however the listings overlapped.
    const std::string early = "2024/13";
    const std::string late = "top 99";
    for (const bool goneFirst : {true, false}) {
        for (int round = 0; round < 3; ++round) {
            ManyFolders scene(1000);
            scene.drive.failAt(DriveOp::names, goneFirst ? early : late, DriveFailure::gone());
            const std::string blocked = goneFirst ? late : early;
            scene.drive.remove(blocked);
            scene.drive.putFile(blocked, "in the way");
            EXPECT_EQ(failureOf([&] { MissingFiles::byFolder(scene.catalog.entries, scene.drive, std::nullopt); }),
                      goneFirst ? DriveFailure::gone()
                                : DriveFailure::other("not a folder of the backup: /media/backup/Photos/" + blocked));
            EXPECT_EQ(scene.drive.callCount(DriveOp::freeBytes), 0);
        }
    }
    // Gone from the n-th call on, whichever folder that call lists: gone, never a partial list.
    for (const int64_t call : {1, 37, 110, 111}) {
        ManyFolders scene(1000);
        scene.drive.leaveAtCall(call);
        EXPECT_EQ(failureOf([&] { MissingFiles::byFolder(scene.catalog.entries, scene.drive, std::nullopt); }),
                  DriveFailure::gone())
            << call;
    }
}

TEST(MissingFiles, MoreThanUsual) {
    struct Case {
        int64_t missing;
        int64_t total;
        bool more;
    };
    for (const auto& c : std::vector<Case>{
             {50, 10, true}, {50, 500, false}, {50, 499, true}, {51, 100000, true}, {0, 0, false},
             {30, 300, false}, {31, 300, true}, {51, 1000, true}, {50, 1000, false}, {1, 0, true},
             {3, 29, true},  // 2.9 < 3
             {3, 30, false},  // exactly a tenth is usual
         })
        EXPECT_EQ(MissingFiles::isMoreThanUsual(c.missing, c.total), c.more) << c.missing << " of " << c.total;
}

TEST(MissingFiles, AnApprovalDecidesAloneWhenGiven) {
    EXPECT_FALSE(MissingFiles::isHeld(40, 1'000'000, 40));
    EXPECT_TRUE(MissingFiles::isHeld(41, 1'000'000, 40));
    EXPECT_FALSE(MissingFiles::isHeld(60, 60, 60));  // all of them, approved
    EXPECT_TRUE(MissingFiles::isHeld(51, 10'000, std::nullopt));
    EXPECT_FALSE(MissingFiles::isHeld(50, 1'000, std::nullopt));
    EXPECT_TRUE(MissingFiles::isHeld(50, 400, std::nullopt));
}

}  // namespace
