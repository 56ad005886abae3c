/*
 * Checks which library assets take part in a backup and which of them need their resources looked
 * up. Rows are first filtered by the hidden flag and an optional set of identifiers, then joined
 * by identifier, and needsResources weighs them against catalog entries, albums and layout. The
 * small builders above the tests make matching rows, files and entries with one shared date, so a
 * test changes only the field it is about. Filtered rows and slots are pointers into the caller's
 * vector, which has to outlive them.
 */
#include "OrreryCore/plan/PlannerAssets.h"
#include "OrreryCore/plan/UniqueAssets.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orrery;
using namespace orrery::BackupPlanner;

namespace {

using Ids = std::vector<std::string>;

const Date june2024Asset = Date::fromUnix(1718000000);  // 2024-06-10

AssetRow assetRow(std::string id, bool hidden = false) {
    return AssetRow{.id = std::move(id), .created = june2024Asset, .modified = june2024Asset, .hidden = hidden};
}

CatalogFile assetFile(std::string path, Role role = Role::original()) {
    return CatalogFile{.path = std::move(path), .role = std::move(role), .size = 1, .sha256 = std::string(64, '0')};
}

CatalogEntry assetEntry(const AssetRow& row, std::vector<CatalogFile> files) {
    return CatalogEntry{.asset = row, .base = "IMG_1", .files = std::move(files), .complete = true, .original = "IMG_1.HEIC"};
}

// The fixed UTC calendar keeps the dated folders the same whatever time zone the machine is in.
Layout layout(LayoutKind kind = LayoutKind::yearThenAlbum) { return Layout::make(kind, Calendar{.timeZone = "UTC"}, std::nullopt); }

// Turns row pointers into identifiers so that results compare by value, with order and repeats
// kept.
Ids ids(const std::vector<const AssetRow*>& rows) {
    Ids out;
    for (const AssetRow* row : rows) out.push_back(row->id);
    return out;
}

TEST(PlannerAssets, EligibleAndUniqueAssets) {
    const std::vector<AssetRow> rows{assetRow("A"), assetRow("H", true), assetRow("B"), assetRow("A")};
    // Filtering drops the hidden H but leaves both rows of A; joining repeats is left to
    // uniqueAssets.
    EXPECT_EQ(ids(eligibleAssets(rows, false, std::nullopt)), (Ids{"A", "B", "A"}));
    EXPECT_EQ(ids(eligibleAssets(rows, true, std::nullopt)), (Ids{"A", "H", "B", "A"}));
    // The result follows the rows, not the set: the set iterates B before H, yet H comes first.
    EXPECT_EQ(ids(eligibleAssets(rows, true, std::set<std::string>{"H", "B"})), (Ids{"H", "B"}));
    // An empty set selects nothing, while nullopt sets no restriction.
    EXPECT_TRUE(eligibleAssets(rows, true, std::set<std::string>{}).empty());
    EXPECT_EQ(eligibleAssets(rows, true, std::nullopt).front(), &rows.front());  // the rows themselves

    // Each identifier once, in the order of its first row, which decides; its last row's
    // date counts.
    AssetRow second = assetRow("A");
    second.edited = true;
    second.created = Date::fromUnix(1684000000);
    // A stands at rows 0 and 2 and B at row 1, so there are two slots: A with first row 0 and last
    // row 2, then B.
    const std::vector<AssetRow> repeated{assetRow("A"), assetRow("B"), second};
    const std::unique_ptr<UniqueAssets> made = uniqueAssets(eligibleAssets(repeated, false, std::nullopt));
    const UniqueAssets& unique = *made;
    ASSERT_EQ(unique.slots().size(), 2u);
    EXPECT_EQ(unique.slots()[0].first, &repeated[0]);
    EXPECT_EQ(unique.slots()[0].last, &repeated[2]);
    EXPECT_EQ(unique.slots()[1].first, &repeated[1]);
    // find returns the address of the slot itself, and null for an identifier without rows.
    EXPECT_EQ(unique.find("A"), &unique.slots()[0]);
    EXPECT_EQ(unique.find("C"), nullptr);
    // The date comes from row 2, although row 0 is the one that decides the rest.
    EXPECT_EQ(unique.lastCreated("A"), second.created);
    EXPECT_EQ(unique.lastCreated("C"), std::nullopt);
}

TEST(PlannerAssets, EditChangedLooksAtAdjustedDateAndEditedFlagOnly) {
    const AssetRow base = assetRow("A");
    const struct {
        std::string title;
        std::function<void(AssetRow&)> change;
        bool changed;
    } cases[] = {
        {"nothing", [](AssetRow&) {}, false},
        {"modified date only", [](AssetRow& r) { r.modified = r.modified->adding(60); }, false},
        {"adjusted appears", [](AssetRow& r) { r.adjusted = june2024Asset; }, true},
        {"edited flag", [](AssetRow& r) { r.edited = true; }, true},
    };
    for (const auto& c : cases) {
        AssetRow current = base;
        c.change(current);
        EXPECT_EQ(editChanged(base, current), c.changed) << c.title;
    }
    // Two recorded adjusted dates one second apart already count as a change, and so does a date
    // that is present on one side only.
    AssetRow a = base, b = base;
    a.adjusted = june2024Asset;
    b.adjusted = june2024Asset.adding(1);
    EXPECT_TRUE(editChanged(a, b));
    EXPECT_FALSE(editChanged(a, a));
    EXPECT_TRUE(editChanged(a, base));
}

TEST(PlannerAssets, KeptResourcesDropTypesThatAreNeverCopied) {
    std::vector<ResourceRow> rows;
    // Types 8, 19, 11 and 12 fall out; 1, 5 and 25 stay in the order they came.
    for (int64_t type : {1, 8, 5, 19, 25, 11, 12}) rows.push_back(ResourceRow{.type = type, .filename = "x"});
    std::vector<int64_t> kept;
    for (const auto& row : keptResources(rows)) kept.push_back(row.type);
    EXPECT_EQ(kept, (std::vector<int64_t>{1, 5, 25}));
}

TEST(PlannerAssets, NeedsResourcesRules) {
    // Both albums hold A, so a case chooses the asset's folders just by which albums it puts in
    // the snapshot.
    const AlbumRow trip{.id = "trip", .title = "Trip", .members = {"A"}};
    const AlbumRow beach{.id = "beach", .title = "Beach", .members = {"A"}};
    // The same pair of files in two places: the month folder for an asset without albums, and the
    // folder of the album Trip.
    const std::vector<CatalogFile> inMonth{assetFile("2024/06/IMG_1.HEIC"),
                                           assetFile("2024/06/Originals and extras/IMG_1.MOV", Role::paired())};
    const std::vector<CatalogFile> inTrip{assetFile("2024/Trip/IMG_1.HEIC"),
                                          assetFile("2024/Trip/Originals and extras/IMG_1.MOV", Role::paired())};

    struct Case {
        std::string title;
        std::vector<AlbumRow> albums;
        std::function<void(std::map<std::string, CatalogEntry>&)> catalog;
        bool needed;
    };
    // Each case fills the catalog for the single asset A. A change of album alone needs no
    // resources, as the files in place can serve the new folder; a second album does, because one
    // set of files has to become two.
    const Case cases[] = {
        {"arranged", {}, [&](auto& e) { e["A"] = assetEntry(assetRow("A"), inMonth); }, false},
        {"no entry", {}, [](auto&) {}, true},
        {"only gone files",
         {},
         [&](auto& e) {
             e["A"] = assetEntry(assetRow("A"), inMonth);
             // Gone without departed means the files can't be used, so the asset is needed again.
             for (auto& f : e["A"].files) f.gone = true;
         },
         true},
        {"gone entry with departed files in place",
         {},
         [&](auto& e) {
             e["A"] = assetEntry(assetRow("A"), inMonth);
             e["A"].gone = true;
             // Here departed is set as well, and the same gone files then count as present:
             // nothing is needed.
             for (auto& f : e["A"].files) f.gone = f.departed = true;
         },
         false},
        {"incomplete",
         {},
         [&](auto& e) {
             e["A"] = assetEntry(assetRow("A"), inMonth);
             e["A"].complete = false;
         },
         true},
        {"modified date changed only",
         {},
         [&](auto& e) {
             e["A"] = assetEntry(assetRow("A"), inMonth);
             // Only the modified date differs by 100 seconds, which editChanged ignores as well.
             e["A"].asset.modified = june2024Asset.adding(-100);
         },
         false},
        {"moved from one album to another", {beach}, [&](auto& e) { e["A"] = assetEntry(assetRow("A"), inTrip); }, false},
        {"added to a second album", {trip, beach}, [&](auto& e) { e["A"] = assetEntry(assetRow("A"), inTrip); }, true},
        {"back from the Removed folder into two albums",
         {trip, beach},
         [&](auto& e) {
             e["A"] = assetEntry(assetRow("A"), {assetFile("Removed from Photos/2025-01-02/IMG_1.HEIC"),
                                         assetFile("Removed from Photos/2025-01-02/Originals and extras/IMG_1.MOV",
                                              Role::paired())});
             e["A"].gone = true;
             // The files are usable as in the earlier departed case, but they are one set and two
             // albums want the asset.
             for (auto& f : e["A"].files) f.gone = f.departed = true;
         },
         true},
    };
    for (const auto& c : cases) {
        LibrarySnapshot snapshot{.assets = {assetRow("A")}, .albums = c.albums};
        std::map<std::string, CatalogEntry> entries;
        c.catalog(entries);
        const Ids expected = c.needed ? Ids{"A"} : Ids{};
        EXPECT_EQ(needsResources(snapshot, entries, {}, layout(), false, std::nullopt), expected) << c.title;
    }

    // An adjusted date the catalog did not record makes the asset needed even when all
    // else stands.
    AssetRow adjusted = assetRow("A");
    adjusted.adjusted = june2024Asset;
    EXPECT_EQ(needsResources({.assets = {adjusted}}, {{"A", assetEntry(assetRow("A"), inMonth)}}, {}, layout(), false,
                             std::nullopt),
              Ids{"A"});
}

TEST(PlannerAssets, NeedsResourcesHonoursHiddenOnlyAndDuplicates) {
    // B has two rows and is listed once, at the place of its first row.
    const LibrarySnapshot snapshot{.assets = {assetRow("B"), assetRow("H", true), assetRow("A"), assetRow("B")}};
    EXPECT_EQ(needsResources(snapshot, {}, {}, layout(LayoutKind::byDate), false, std::nullopt), (Ids{"B", "A"}));
    EXPECT_EQ(needsResources(snapshot, {}, {}, layout(LayoutKind::byDate), true, std::nullopt), (Ids{"B", "H", "A"}));
    // B and H would be needed as well, the catalog being empty, but the set leaves only A.
    EXPECT_EQ(needsResources(snapshot, {}, {}, layout(), true, std::set<std::string>{"A"}), Ids{"A"});
    EXPECT_TRUE(needsResources(snapshot, {}, {}, layout(), true, std::set<std::string>{}).empty());
}

TEST(PlannerAssets, NeedsResourcesOfALargeLibraryListsTheNeededInLibraryOrder) {
    // Enough assets that the answer is worked out in parts: needed ones spread through
    // every part and at both ends, the library's order unlike the catalog's.
    constexpr int count = 50'000;
    LibrarySnapshot snapshot;
    std::map<std::string, CatalogEntry> entries;
    Ids expected;
    // Counting down puts A49999 first in the library, while the catalog map sorts its keys as
    // text, so A10 comes before A9. An answer in catalog order would fail.
    for (int i = count - 1; i >= 0; --i) {
        const std::string id = "A" + std::to_string(i);
        snapshot.assets.push_back(assetRow(id));
        // Multiples of 1000 have no catalog entry, 50 of them from 0 to 49000. Index 0 is the
        // library's last row and so covers that end.
        const bool isNew = i % 1000 == 0;
        // These have an entry that is not complete: 1, 778, 1555 and so on, plus 49999, which is
        // the library's first row.
        const bool incomplete = i % 777 == 1 || i == count - 1;
        if (isNew || incomplete) expected.push_back(id);
        // An index that meets both tests is expected once and stays out of the catalog.
        if (isNew) continue;
        entries[id] = assetEntry(assetRow(id), {assetFile("2024/06/IMG_" + std::to_string(i) + ".HEIC")});
        entries[id].complete = !incomplete;
    }
    EXPECT_EQ(needsResources(snapshot, entries, {}, layout(), false, std::nullopt), expected);
}

}  // namespace
