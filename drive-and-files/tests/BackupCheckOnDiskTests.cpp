// The check over a real backup folder, read through the file writer.
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/catalog/BackupCheck.h"
#include "drive-and-files/FileDriveWriter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orrery;
using namespace orrery::test;

namespace {

// Size and hash both come from the given content, so a record agrees with the disk exactly when
// the same content was written there.
CatalogFile recorded(std::string path, const std::string& content) {
    return CatalogFile{.path = std::move(path), .role = Role::original(), .size = static_cast<int64_t>(content.size()),
                       .sha256 = larkspur::Sha256::hexOf(content)};
}

TEST(BackupCheckOnDisk, ReadsEveryFileBackAndKnowsRenamedOnesByNameKey) {
    TempDir dir;
    // Larger than the reader's buffer, changed only in its very last byte.
    std::string big(3 * (1 << 20) + 17, 'x');
    writeFile(dir / "2024/06 June/big.mov", big);
    writeFile(dir / "2024/06 June/IMG_1.JPG", "one");
    // Neither this file nor the details table below is named in the catalog, yet the report must
    // not list them as unknown; stray.txt shows what an unexpected file looks like.
    writeFile(dir / "2024/06 June/.DS_Store", "finder");
    writeFile(dir / "2024/Photo details.csv", "details");
    writeFile(dir / "Backup info/manifest.csv", "manifest");
    writeFile(dir / "stray.txt", "stray");
    Catalog catalog;
    std::string before = big;
    // The length stays at 3145745 bytes, so a comparison of sizes sees no difference and only a
    // hash over the whole file reveals the change.
    before.back() = 'y';
    // The catalog spells the name img_1.jpg while the disk has IMG_1.JPG. The recorded path is
    // therefore missing, but the file on disk must not also turn up as unknown.
    catalog.entries["A"] = CatalogEntry{.asset = {.id = "A"}, .base = "IMG_1",
                                        .files = {recorded("2024/06 June/img_1.jpg", "one"),
                                                  recorded("2024/06 June/big.mov", before)},
                                        .original = "IMG_1.JPG"};
    // The manifest's hash matches, and still the expected ok count is 0: files listed here do not
    // add to it.
    catalog.own = std::map<std::string, std::string>{{"Backup info/manifest.csv", larkspur::Sha256::hexOf("manifest")}};

    auto reader = FileDriveWriter::open(dir.path().string());
    const auto report = BackupCheck::run(catalog, *reader, {}, [] { return false; });

    EXPECT_EQ(report, (BackupCheck::Report{
                          .ok = 0,
                          .missing = {"2024/06 June/img_1.jpg"},  // on a case-sensitive file system
                          .changed = {{.path = "2024/06 June/big.mov", .sha256 = larkspur::Sha256::hexOf(big)}},
                          .unknown = {"stray.txt"},
                      }));
}

TEST(BackupCheckOnDisk, AStopInsideALargeFileEndsTheCheck) {
    TempDir dir;
    const std::string big(4 * (1 << 20), 'x');
    writeFile(dir / "big.mov", big);
    Catalog catalog;
    catalog.entries["A"] = CatalogEntry{.asset = {.id = "A"}, .files = {recorded("big.mov", big)}};
    auto reader = FileDriveWriter::open(dir.path().string());
    int asked = 0;
    // Answers true on the third question alone and false again afterwards, so the check has to act
    // on that one answer. The expected report holds nothing but the stop: the half-read file
    // counts neither as ok nor as changed or missing.
    const auto report = BackupCheck::run(catalog, *reader, {}, [&] { return ++asked == 3; });
    EXPECT_EQ(report, (BackupCheck::Report{.stopped = true}));
}

}  // namespace
