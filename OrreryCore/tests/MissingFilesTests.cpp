#include "OrreryCore/MissingFiles.h"

#include "CheckFixture.h"
#include "testing/MemoryDrive.h"
#include "testing/Printers.h"

#include <gtest/gtest.h>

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
