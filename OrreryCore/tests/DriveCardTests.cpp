/*
 * Checks what the drive card shows: the name of the backup folder, if it needs one beside the
 * drive, and the total size of the backup. The folder tests pass in a fake link resolver, so they
 * need no real drive or links. The size tests build small catalogs in memory.
 */
#include "OrreryCore/texts/DriveCard.h"

#include "OrreryCore/catalog/Catalog.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace orrery;

namespace {

// Two links: one to the top of the drive, one to a folder on it.
std::string resolve(const std::string& path) {
    static const std::map<std::string, std::string> links = {
        {"/home/me/Drive", "/media/me/Drive"},
        {"/home/me/Pictures backup", "/media/me/Drive/Backups/Photos"},
    };
    auto it = links.find(path);
    // A path that is not a link comes back unchanged, dots and trailing slashes included.
    return it == links.end() ? path : it->second;
}

// There is no name when the folder resolves to the drive itself. Otherwise the name comes from the
// path as given, so a link shows "Pictures backup" and not its target "Photos". Dots and trailing
// slashes are worked out first: "x/../y" gives "y". Case counts, so "/media/me/drive" is not the
// drive.
TEST(DriveCard, FolderName) {
    struct Row {
        const char* folder;
        std::optional<std::string> volume;
        std::optional<std::string> expected;
    };
    const std::optional<std::string> drive = "/media/me/Drive";
    const Row rows[] = {
        {"/media/me/Drive", drive, std::nullopt},
        {"/media/me/Drive/Photos", drive, "Photos"},
        {"/media/me/Drive/Photos/", drive, "Photos"},
        {"/media/me/Drive/x/../y", drive, "y"},
        {"/media/me/Drive/Photos/.", drive, "Photos"},
        {"/media/me/Drive/Photos/..", drive, "Drive"},
        {"/home/me/Drive", drive, std::nullopt},
        {"/home/me/Pictures backup", drive, "Pictures backup"},
        {"/media/me/drive", drive, "drive"},
        {"/media/me/Drive", std::nullopt, "Drive"},
        {"/", std::nullopt, "/"},
        {"/..", std::nullopt, "/"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DriveCard::folderName(row.folder, row.volume, resolve), row.expected) << row.folder;
}

CatalogFile sizedFile(int64_t size, bool gone = false, bool departed = false) {
    return CatalogFile{
        .path = "2024/a.jpg", .role = Role::original(), .size = size, .gone = gone, .departed = departed};
}

// Files marked gone or departed still count, as do those of a gone entry: 100 + 20 + 3 = 123.
TEST(DriveCard, BackupBytesCountsEveryFile) {
    Catalog catalog;
    EXPECT_EQ(DriveCard::backupBytes(catalog), 0);
    catalog.entries["A"].files = {sizedFile(100), sizedFile(20, true)};
    catalog.entries["B"].files = {sizedFile(3, true, true)};
    catalog.entries["B"].gone = true;
    // The lookup alone creates an entry without files, which must add nothing.
    catalog.entries["C"];
    EXPECT_EQ(DriveCard::backupBytes(catalog), 123);
    EXPECT_EQ(DriveCard::backupBytes(catalog.entries), 123);
}

// One more byte would overflow int64_t, so the sum has to stay at the maximum instead of wrapping
// to a negative size.
TEST(DriveCard, BackupBytesStopsAtTheLargestCount) {
    Catalog catalog;
    catalog.entries["A"].files = {sizedFile(std::numeric_limits<int64_t>::max()), sizedFile(1)};
    EXPECT_EQ(DriveCard::backupBytes(catalog), std::numeric_limits<int64_t>::max());
}

}  // namespace
