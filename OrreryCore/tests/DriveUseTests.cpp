#include "OrreryCore/DriveUse.h"
#include "testing/Printers.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

using Reason = DriveUse::Reason;

DriveUse refused(Reason reason) { return DriveUse::unusable(std::move(reason)); }

TEST(DriveUse, TheFileSystemDecidesWhenNothingElseRefuses) {
    const struct {
        std::string fsType;
        bool readOnly;
        DriveUse expected;
    } cases[] = {
        {"apfs", false, DriveUse::usable()},
        {"hfs", false, DriveUse::usable()},
        {"exfat", false, DriveUse::usable()},
        {"ext4", false, DriveUse::usable()},
        {"xfs", false, DriveUse::usable()},
        {"btrfs", false, DriveUse::usable()},
        {"f2fs", false, DriveUse::usable()},
        {"ext2", false, DriveUse::usable()},
        {"ext3", false, DriveUse::usable()},
        {"ext3", true, refused(Reason::readOnly())},
        {"apfs", true, refused(Reason::readOnly())},
        {"exfat", true, refused(Reason::readOnly())},
        {"ext4", true, refused(Reason::readOnly())},
        {"btrfs", true, refused(Reason::readOnly())},
        // Read-only matters only for the usable formats.
        {"msdos", false, refused(Reason::format("FAT32"))},
        {"msdos", true, refused(Reason::format("FAT32"))},
        {"ntfs", false, refused(Reason::format("NTFS"))},
        {"ntfs", true, refused(Reason::format("NTFS"))},
        {"smbfs", false, refused(Reason::network())},
        {"afpfs", false, refused(Reason::network())},
        {"nfs", true, refused(Reason::network())},
        {"webdav", false, refused(Reason::network())},
        {"sshfs", false, refused(Reason::network())},
        {"9p", true, refused(Reason::network())},
        // Any other name is refused as a format under its own name, unchanged.
        {"udf", false, refused(Reason::format("udf"))},
        {"tmpfs", true, refused(Reason::format("tmpfs"))},
        {"", false, refused(Reason::format(""))},
        // Names compare exactly.
        {"APFS", false, refused(Reason::format("APFS"))},
        {"Ext4", false, refused(Reason::format("Ext4"))},
        {"MSDOS", false, refused(Reason::format("MSDOS"))},
        {"vfat", false, refused(Reason::format("vfat"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveUse::check({.fsType = c.fsType, .readOnly = c.readOnly}), c.expected)
            << c.fsType << (c.readOnly ? " read-only" : "");
}

TEST(DriveUse, TheFirstRefusalInOrderWins) {
    const struct {
        DriveUse::Facts facts;
        DriveUse expected;
    } cases[] = {
        {{.fsType = "msdos", .readOnly = true, .timeMachine = true, .photosLibrary = true, .cloudFolder = true},
         refused(Reason::cloudFolder())},
        {{.fsType = "apfs", .cloudFolder = true}, refused(Reason::cloudFolder())},
        {{.fsType = "smbfs", .readOnly = true, .timeMachine = true, .photosLibrary = true},
         refused(Reason::photosLibrary())},
        {{.fsType = "ext4", .photosLibrary = true}, refused(Reason::photosLibrary())},
        {{.fsType = "hfs", .readOnly = true, .timeMachine = true}, refused(Reason::timeMachine())},
        {{.fsType = "ntfs", .timeMachine = true}, refused(Reason::timeMachine())},
        {{.fsType = "udf", .readOnly = true}, refused(Reason::format("udf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facts.fsType);
        EXPECT_EQ(DriveUse::check(c.facts), c.expected);
    }
}

TEST(DriveUse, VerdictsCompareByCaseAndFormatName) {
    EXPECT_EQ(refused(Reason::format("udf")), refused(Reason::format("udf")));
    EXPECT_NE(refused(Reason::format("udf")), refused(Reason::format("UDF")));
    EXPECT_NE(refused(Reason::readOnly()), refused(Reason::network()));
    EXPECT_NE(refused(Reason::otherFiles()), DriveUse::usable());
    EXPECT_EQ(refused(Reason::otherFiles()).reason()->caseName(), "otherFiles");
    EXPECT_EQ(DriveUse::usable().reason(), std::nullopt);
    EXPECT_EQ(DriveUse::usable().caseName(), "usable");
    EXPECT_EQ(refused(Reason::cloudFolder()).caseName(), "unusable");
}

}  // namespace
