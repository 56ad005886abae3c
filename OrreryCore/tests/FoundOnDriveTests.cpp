/*
 * Checks the search for files that a plan means to copy but that already lie on the drive. For a
 * Copy action the folder is listed, then the size compared, and only then is the photo source read
 * to compare content. A match is added to the catalog in memory, then put in the store, and the
 * return value counts the matches. Drive and store failures come out as DriveError, while an
 * unreadable source only means no match.
 */
#include "OrreryCore/plan/FoundOnDrive.h"

#include "CheckFixture.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/MemoryDrive.h"
#include "testing/Printers.h"
#include "testing/ScriptedPhotoSource.h"

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::test;

namespace {

const std::string june = "2024/06 June";
const std::string foundExtras = "2024/06 June/Originals and extras";

Action copyOf(std::string asset, ResourceRow resource, std::vector<Spot> to) {
    return Action{Action::Copy{.asset = std::move(asset), .resource = std::move(resource), .to = std::move(to)}};
}

Spot foundSpot(std::string path, Role role = Role::original(), bool replacing = false) {
    return Spot{.path = std::move(path), .role = role, .replacing = replacing};
}

class FoundOnDrive : public ::testing::Test {
protected:
    FoundOnDrive() {
        source.addPhoto("A", "IMG_1.JPG", "photo");
        for (const auto& row : source.snapshot({}).assets) assets.emplace(row.id, row);
    }

    // The default 5 is the length of "photo"; nullopt is for a source that states no size.
    ResourceRow resourceA(std::optional<int64_t> size = 5) const {
        return ResourceRow{.type = 1, .filename = "IMG_1.JPG", .size = size};
    }

    // Changes the fixture's catalog and store, so a second call in a test starts from what the
    // first one left.
    int64_t find(const Plan& plan) { return foundOnDrive(plan, AssetsById(assets), catalog, drive, store, digest); }

    ScriptedPhotoSource source;
    MemoryDrive drive;
    MemoryCatalogStore store;
    Catalog catalog;
    std::map<std::string, AssetRow> assets;
    // Content is read through source, so source.reads() shows how often a digest had to be worked
    // out.
    DigestOf digest = [this](const ResourceRow& resource, const std::string& id) {
        return resourceDigest(source, resource, id, false, {});
    };
};

TEST_F(FoundOnDrive, APlanWithoutCopiesLeavesTheDriveAlone) {
    const Plan plan{.actions = {Action{Action::Move{.asset = "A", .from = "x", .to = "y"}},
                                Action{Action::MarkGone{.asset = "A", .path = "x"}}}};
    EXPECT_EQ(find(plan), 0);
    EXPECT_TRUE(drive.calls().empty());
    EXPECT_TRUE(source.reads().empty());
}

TEST_F(FoundOnDrive, AFileOfTheSameSizeButOtherContentIsNotTheCopy) {
    // Also five bytes long, so the size cannot rule it out. The source is read once, and only the
    // digests differ.
    drive.putFile(june + "/IMG_1.JPG", "other");
    catalog = catalogOf({entryOf("A", {})});
    const Plan plan{.actions = {copyOf("A", resourceA(), {foundSpot(june + "/IMG_1.JPG")})}};
    EXPECT_EQ(find(plan), 0);
    EXPECT_EQ(source.reads().size(), 1u);
    EXPECT_TRUE(catalog.entries.at("A").files.empty());
    EXPECT_EQ(store.calls(CatalogOp::put), 0);
}

TEST_F(FoundOnDrive, AFileOfAnotherSizeIsNotRead) {
    // Twelve bytes against the stated five settle the matter without reading the source.
    drive.putFile(june + "/IMG_1.JPG", "longer photo");
    const Plan plan{.actions = {copyOf("A", resourceA(), {foundSpot(june + "/IMG_1.JPG")})}};
    EXPECT_EQ(find(plan), 0);
    EXPECT_TRUE(source.reads().empty());
}

TEST_F(FoundOnDrive, AnOriginalAtItsPartnerPlaceIsRecordedThereWithANewEntry) {
    // The copy is meant for June itself, but the file lies in its extras folder, which is searched
    // as well. With no size stated, the content has to decide.
    drive.putFile(foundExtras + "/IMG_1.JPG", "photo");
    const Plan plan{.actions = {copyOf("A", resourceA(std::nullopt), {foundSpot(june + "/IMG_1.JPG")})},
                    .newEntries = {{"A", NewEntry{.base = "IMG_1", .original = "IMG_1.JPG"}}}};

    EXPECT_EQ(find(plan), 1);

    // The entry is built from newEntries, records where the file was found and not the planned
    // path, and stays incomplete.
    const CatalogEntry expected{.asset = assets.at("A"), .base = "IMG_1",
                                .files = {fileOf(foundExtras + "/IMG_1.JPG", "photo")},
                                .complete = false, .gone = false, .original = "IMG_1.JPG"};
    EXPECT_EQ(catalog.entries.at("A"), expected);
    EXPECT_EQ(store.entries().at("A"), expected);
    EXPECT_FALSE(drive.exists(june + "/IMG_1.JPG"));  // nothing is copied or moved
}

TEST_F(FoundOnDrive, TwoSpotsOnTheDriveCostOneRead) {
    drive.putFile(june + "/IMG_1.JPG", "photo").putFile("2024/Trip/IMG_1.JPG", "photo");
    catalog = catalogOf({entryOf("A", {})});
    const Plan plan{.actions = {copyOf("A", resourceA(),
                                       {foundSpot(june + "/IMG_1.JPG"), foundSpot("2024/Trip/IMG_1.JPG"),
                                        foundSpot("2024/Old/IMG_1.JPG", Role::original(), /*replacing=*/true)})}};
    // Its content matches, but the spot has replacing set, so it is neither counted nor recorded:
    // 2 found, not 3.
    drive.putFile("2024/Old/IMG_1.JPG", "photo");

    EXPECT_EQ(find(plan), 2);
    EXPECT_EQ(source.reads().size(), 1u);
    EXPECT_EQ(catalog.entries.at("A").files,
              (std::vector<CatalogFile>{fileOf(june + "/IMG_1.JPG", "photo"), fileOf("2024/Trip/IMG_1.JPG", "photo")}));
    // The digest is shared between the spots of a copy, but the store is written once for each
    // file found.
    EXPECT_EQ(store.calls(CatalogOp::put), 2);
}

TEST_F(FoundOnDrive, AnAssetWithoutEntryOrNewEntryIsCountedButNotRecorded) {
    drive.putFile(june + "/IMG_1.JPG", "photo");
    const Plan plan{.actions = {copyOf("A", resourceA(), {foundSpot(june + "/IMG_1.JPG")})}};
    EXPECT_EQ(find(plan), 1);
    EXPECT_TRUE(catalog.entries.empty());
    EXPECT_EQ(store.calls(CatalogOp::put), 0);
}

TEST_F(FoundOnDrive, AnUnreadableResourceIsNotFoundAndALaterPlaceReadsAgain) {
    // Only the first read fails. A failed digest is not kept, so the June spot is passed over and
    // the Trip spot causes a second read, which succeeds.
    source.failRead("A", "IMG_1.JPG", SourceFailure::gone(), ReadAt{.read = 1});
    drive.putFile(june + "/IMG_1.JPG", "photo").putFile("2024/Trip/IMG_1.JPG", "photo");
    catalog = catalogOf({entryOf("A", {})});
    const Plan plan{.actions = {copyOf("A", resourceA(), {foundSpot(june + "/IMG_1.JPG"), foundSpot("2024/Trip/IMG_1.JPG")})}};

    EXPECT_EQ(find(plan), 1);
    EXPECT_EQ(source.reads().size(), 2u);
    EXPECT_EQ(catalog.entries.at("A").files, (std::vector<CatalogFile>{fileOf("2024/Trip/IMG_1.JPG", "photo")}));
}

TEST_F(FoundOnDrive, EachFolderIsListedOnceAndOnlyANameItListsIsLookedAt) {
    drive.putFile(june + "/img_2.jpg", "photo");  // the name of B's place, under the drive's folding
    source.addPhoto("B", "IMG_2.JPG", "photo");
    // The constructor filled assets before B was added, so B's row is put in here.
    for (const auto& row : source.snapshot({}).assets) assets.insert_or_assign(row.id, row);
    const ResourceRow resourceB{.type = 1, .filename = "IMG_2.JPG", .size = 5};
    const Plan plan{.actions = {copyOf("A", resourceA(), {foundSpot(june + "/IMG_1.JPG")}),
                                copyOf("B", resourceB, {foundSpot(june + "/IMG_2.JPG")}),
                                copyOf("A", resourceA(), {foundSpot("2025/01 January/IMG_1.JPG")})}};
    find(plan);
    // June and its extras folder, the missing January and its extras folder: each once.
    EXPECT_EQ(drive.callCount(DriveOp::names), 4);
    // IMG_1.JPG is not among June's names and costs no size call; IMG_2.JPG matches img_2.jpg once
    // case is folded.
    EXPECT_EQ(drive.callCount(DriveOp::size), 1) << "only B's place, whose key June lists";

    // A folder that cannot be listed leaves each of its places to be asked.
    drive.failAt(DriveOp::names, june, DriveFailure::other("Permission denied"));
    const int64_t before = drive.callCount(DriveOp::size);
    find(plan);
    // Without June's names, both places there, A's and B's, are asked for their size.
    EXPECT_EQ(drive.callCount(DriveOp::size) - before, 2);
}

TEST_F(FoundOnDrive, DriveAndStoreErrorsEndTheWork) {
    drive.putFile(june + "/IMG_1.JPG", "photo");
    catalog = catalogOf({entryOf("A", {})});
    const Plan plan{.actions = {copyOf("A", resourceA(), {foundSpot(june + "/IMG_1.JPG")})}};
    store.failCall(CatalogOp::put, 1, DriveFailure::other("disk I/O error"));
    EXPECT_THROW(find(plan), DriveError);
    EXPECT_EQ(catalog.entries.at("A").files.size(), 1u);  // recorded before the put failed

    // Call numbers run on from the first find(), which made size call 1. The file is listed but
    // gone when its size is asked, and that ends the work; it is not taken as "not found".
    drive.failCall(DriveOp::size, 2, DriveFailure::gone());  // the second look
    EXPECT_THROW(find(plan), DriveError);
}

}  // namespace
