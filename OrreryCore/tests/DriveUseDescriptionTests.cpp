/*
 * Checks the short text that describes a verdict on a drive: "usable", or "refused:" with the case
 * name of the reason.
 */
#include "OrreryCore/destination/DriveUse.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

TEST(DriveUse, Description) {
    using Reason = DriveUse::Reason;
    struct Row {
        DriveUse use;
        const char* expected;
    };
    // Payloads are held back: the folder name "Desktop" is dropped, and a format is named only
    // when it is exactly "FAT32" or "NTFS". Other names, even "ntfs" in lower case, become
    // "other", so free text does not reach the description.
    const Row rows[] = {
        {DriveUse::usable(), "usable"},
        {DriveUse::unusable(Reason::readOnly()), "refused: readOnly"},
        {DriveUse::unusable(Reason::network()), "refused: network"},
        {DriveUse::unusable(Reason::timeMachine()), "refused: timeMachine"},
        {DriveUse::unusable(Reason::photosLibrary()), "refused: photosLibrary"},
        {DriveUse::unusable(Reason::otherFiles()), "refused: otherFiles"},
        {DriveUse::unusable(Reason::cloudFolder()), "refused: cloudFolder"},
        {DriveUse::unusable(Reason::fileSource("Desktop")), "refused: fileSource"},
        {DriveUse::unusable(Reason::format("FAT32")), "refused: format FAT32"},
        {DriveUse::unusable(Reason::format("NTFS")), "refused: format NTFS"},
        {DriveUse::unusable(Reason::format("ntfs")), "refused: format other"},
        {DriveUse::unusable(Reason::format("exfat")), "refused: format other"},
        {DriveUse::unusable(Reason::format("")), "refused: format other"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.use.description(), row.expected);
}

}  // namespace
