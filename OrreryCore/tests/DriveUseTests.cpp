/*
 * Checks how the facts about a drive turn into a verdict: usable, or refused for one reason. The
 * first table varies the file system and the read-only flag with nothing else against the drive;
 * the second sets several refusals at once to fix which one is reported. The last test covers how
 * verdicts compare and what their accessors return.
 */
#include "OrreryCore/destination/DriveUse.h"
#include "testing/Printers.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

using UseReason = DriveUse::Reason;

// Shortens the tables below, where most rows expect a refusal.
DriveUse refused(UseReason reason) { return DriveUse::unusable(std::move(reason)); }

// For a usable format the read-only flag decides: "ext3" passes, and the same drive mounted
// read-only is refused as readOnly. For the rest the flag changes nothing, so "msdos" is FAT32
// either way and "nfs" stays a network drive. Telling the user about read-only there would hide
// the refusal that remains after remounting.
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
        {"ext3", true, refused(UseReason::readOnly())},
        {"apfs", true, refused(UseReason::readOnly())},
        {"exfat", true, refused(UseReason::readOnly())},
        {"ext4", true, refused(UseReason::readOnly())},
        {"btrfs", true, refused(UseReason::readOnly())},
        // Read-only matters only for the usable formats.
        {"msdos", false, refused(UseReason::format("FAT32"))},
        {"msdos", true, refused(UseReason::format("FAT32"))},
        {"ntfs", false, refused(UseReason::format("NTFS"))},
        {"ntfs", true, refused(UseReason::format("NTFS"))},
        {"smbfs", false, refused(UseReason::network())},
        {"afpfs", false, refused(UseReason::network())},
        {"nfs", true, refused(UseReason::network())},
        {"webdav", false, refused(UseReason::network())},
        {"sshfs", false, refused(UseReason::network())},
        {"9p", true, refused(UseReason::network())},
        // Any other name is refused as a format under its own name, unchanged.
        {"udf", false, refused(UseReason::format("udf"))},
        {"tmpfs", true, refused(UseReason::format("tmpfs"))},
        {"", false, refused(UseReason::format(""))},
        // Names compare exactly.
        {"APFS", false, refused(UseReason::format("APFS"))},
        {"Ext4", false, refused(UseReason::format("Ext4"))},
        {"MSDOS", false, refused(UseReason::format("MSDOS"))},
        {"vfat", false, refused(UseReason::format("vfat"))},
    };
    // Only two facts are set here. The others have to default to false, or the usable rows would
    // be refused.
    for (const auto& c : cases)
        EXPECT_EQ(DriveUse::check({.fsType = c.fsType, .readOnly = c.readOnly}), c.expected)
            << c.fsType << (c.readOnly ? " read-only" : "");
}

// The order is cloud folder, photos library, Time Machine, then the file system, with read-only
// last. Rows set later refusals along with the winner: the first has all flags on and gives
// cloudFolder, while "hfs" with readOnly and timeMachine gives timeMachine. Reordering the checks
// would change the reason that is reported.
TEST(DriveUse, TheFirstRefusalInOrderWins) {
    const struct {
        DriveUse::Facts facts;
        DriveUse expected;
    } cases[] = {
        {{.fsType = "msdos", .readOnly = true, .timeMachine = true, .photosLibrary = true, .cloudFolder = true},
         refused(UseReason::cloudFolder())},
        {{.fsType = "apfs", .cloudFolder = true}, refused(UseReason::cloudFolder())},
        {{.fsType = "smbfs", .readOnly = true, .timeMachine = true, .photosLibrary = true},
         refused(UseReason::photosLibrary())},
        {{.fsType = "ext4", .photosLibrary = true}, refused(UseReason::photosLibrary())},
        {{.fsType = "hfs", .readOnly = true, .timeMachine = true}, refused(UseReason::timeMachine())},
        {{.fsType = "ntfs", .timeMachine = true}, refused(UseReason::timeMachine())},
        {{.fsType = "udf", .readOnly = true}, refused(UseReason::format("udf"))},
    };
    for (const auto& c : cases) {
        // A failure then names the file system, which differs in each row and so tells which row
        // failed.
        SCOPED_TRACE(c.facts.fsType);
        EXPECT_EQ(DriveUse::check(c.facts), c.expected);
    }
}

// A format's name is part of its identity and compares by exact case, so "udf" and "UDF" are
// different verdicts.
TEST(DriveUse, VerdictsCompareByCaseAndFormatName) {
    EXPECT_EQ(refused(UseReason::format("udf")), refused(UseReason::format("udf")));
    EXPECT_NE(refused(UseReason::format("udf")), refused(UseReason::format("UDF")));
    EXPECT_NE(refused(UseReason::readOnly()), refused(UseReason::network()));
    EXPECT_NE(refused(UseReason::otherFiles()), DriveUse::usable());
    // The reason can be dereferenced because a refused verdict has one; a usable verdict gives
    // nullopt, as the next line checks. The reason's caseName is the finer one, since the verdict
    // itself just says "unusable".
    EXPECT_EQ(refused(UseReason::otherFiles()).reason()->caseName(), "otherFiles");
    EXPECT_EQ(DriveUse::usable().reason(), std::nullopt);
    EXPECT_EQ(DriveUse::usable().caseName(), "usable");
    EXPECT_EQ(refused(UseReason::cloudFolder()).caseName(), "unusable");
}

}  // namespace
