/*
 * Checks how new library assets are paired with catalog entries whose assets have vanished, and
 * how such pairs are confirmed. The candidate tests hand asset rows, resources and entries to
 * Adopt::candidates and look at the pairs. The AdoptConfirm tests pass pairs on to Adopt::confirm
 * and then compare the catalog, the store seeded from it and the reads the photo source recorded.
 * The helpers share one date, file name and content, so an entry and an asset match unless a test
 * changes something.
 */
#include "OrreryCore/catalog/Adopt.h"

#include "CheckFixture.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/Printers.h"
#include "testing/ScriptedPhotoSource.h"

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::test;
using Adopt::Candidate;

namespace {

const larkspur::Date day{700'000'000};

// A vanished entry of a photo named IMG_1.JPG taken on `day`, its original holding "photo".
CatalogEntry vanished(std::string id, std::optional<std::string> cloudId = std::nullopt) {
    // The content "photo" is five bytes long, which is the size original() gives by default.
    CatalogEntry entry = entryOf(std::move(id), {fileOf("2024/06 June/IMG_1.JPG", "photo")});
    entry.asset.cloudId = std::move(cloudId);
    entry.asset.created = day;
    return entry;
}

AssetRow adoptedAsset(std::string id, std::optional<std::string> cloudId = std::nullopt,
               std::optional<larkspur::Date> created = day) {
    return AssetRow{.id = std::move(id), .cloudId = std::move(cloudId), .created = created};
}

ResourceRow original(std::string filename = "IMG_1.JPG", std::optional<int64_t> size = 5) {
    return ResourceRow{.type = 1, .filename = std::move(filename), .size = size};
}

std::map<std::string, std::vector<ResourceRow>> resourcesOf(const std::string& id, std::vector<ResourceRow> rows) {
    return {{id, std::move(rows)}};
}

TEST(AdoptCandidates, NoVanishedEntriesNoCandidates) {
    const Catalog catalog = catalogOf({vanished("OLD")});
    // OLD is still among the assets, so its entry has not vanished and NEW finds nothing to take
    // over, though name, date and size agree.
    EXPECT_TRUE(Adopt::candidates({adoptedAsset("OLD"), adoptedAsset("NEW")}, resourcesOf("NEW", {original()}), catalog.entries)
                    .empty());
}

TEST(AdoptCandidates, ACloudIdentifierPairsWhateverTheNameDateOrResources) {
    const Catalog catalog = catalogOf({vanished("OLD", "cloud-1")});
    // Neither a date nor any resource is given, so the identifier alone makes the pair; the hash
    // comes from the entry's original file.
    const auto found = Adopt::candidates({adoptedAsset("NEW", "cloud-1", std::nullopt)}, {}, catalog.entries);
    EXPECT_EQ(found, (std::vector<Candidate>{
                         {.newId = "NEW", .oldId = "OLD", .byCloudId = true, .sha256 = shaOf("photo")}}));
}

TEST(AdoptCandidates, ASecondAssetWithTheSameCloudIdentifierFallsBackToItsName) {
    const Catalog catalog = catalogOf({vanished("OLD1", "cloud-1"), vanished("OLD2")});
    // NEW1 takes OLD1 by identifier in spite of its other file name, which leaves only OLD2 for
    // NEW2.
    const auto found = Adopt::candidates({adoptedAsset("NEW1", "cloud-1"), adoptedAsset("NEW2", "cloud-1")},
                                         {{"NEW1", {original("other.jpg")}}, {"NEW2", {original()}}}, catalog.entries);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].oldId, "OLD1");
    EXPECT_TRUE(found[0].byCloudId);
    EXPECT_EQ(found[1].oldId, "OLD2");  // OLD1 would match by name too, but is taken
    EXPECT_FALSE(found[1].byCloudId);
    EXPECT_EQ(found[1].original, original());
}

TEST(AdoptCandidates, HiddenEntriesAreNeverPairedGoneOnesAre) {
    // Matches NEW by identifier and by name and sorts before B-gone, so only its hidden flag can
    // keep it from being chosen.
    CatalogEntry hidden = vanished("A-hidden", "cloud-1");
    hidden.asset.hidden = true;
    CatalogEntry gone = vanished("B-gone");
    gone.gone = true;
    const Catalog catalog = catalogOf({hidden, gone});
    const auto found = Adopt::candidates({adoptedAsset("NEW", "cloud-1")}, resourcesOf("NEW", {original()}), catalog.entries);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].oldId, "B-gone");
}

TEST(AdoptCandidates, NameMatching) {
    struct Case {
        std::string what;
        std::optional<larkspur::Date> entryCreated;
        AssetRow asset;
        std::vector<ResourceRow> resources;
        bool paired;
    };
    // An absent size does not stand against a pair, but a different one does, and an absent date
    // matches only another absent date. In the row with two resources the type 5 one has the right
    // name, yet the type 1 one, IMG_1.MOV, decides.
    const std::vector<Case> cases = {
        {"names differing in case", day, adoptedAsset("NEW"), {original("img_1.jpg")}, true},
        {"dates a second apart", day, adoptedAsset("NEW", std::nullopt, day.adding(1)), {original()}, false},
        {"both dates absent", std::nullopt, adoptedAsset("NEW", std::nullopt, std::nullopt), {original()}, true},
        {"one date absent", std::nullopt, adoptedAsset("NEW"), {original()}, false},
        {"no size", day, adoptedAsset("NEW"), {original("IMG_1.JPG", std::nullopt)}, true},
        {"another size", day, adoptedAsset("NEW"), {original("IMG_1.JPG", 6)}, false},
        {"first original-type resource decides", day, adoptedAsset("NEW"),
         {ResourceRow{.type = 5, .filename = "IMG_1.JPG", .size = 5}, original("IMG_1.MOV")}, false},
        {"no resources", day, adoptedAsset("NEW"), {}, false},
    };
    for (const auto& c : cases) {
        CatalogEntry entry = vanished("OLD");
        entry.asset.created = c.entryCreated;
        const auto found = Adopt::candidates({c.asset}, resourcesOf("NEW", c.resources), catalogOf({entry}).entries);
        EXPECT_EQ(found.size(), c.paired ? 1u : 0u) << c.what;
    }
}

TEST(AdoptCandidates, AnEntryWithoutAnOriginalFilePairsOnlyByCloudIdentifier) {
    // The only file has the paired role, so the entry has no original name to compare. The
    // identifier still pairs it, but with no hash to hand on.
    CatalogEntry entry = entryOf("OLD", {fileOf("2024/x.mov", "v", Role::paired())});
    entry.asset.created = day;
    entry.asset.cloudId = "cloud-1";
    const Catalog catalog = catalogOf({entry});
    EXPECT_TRUE(Adopt::candidates({adoptedAsset("NEW")}, resourcesOf("NEW", {original()}), catalog.entries).empty());
    const auto byCloud = Adopt::candidates({adoptedAsset("NEW", "cloud-1")}, resourcesOf("NEW", {original()}), catalog.entries);
    ASSERT_EQ(byCloud.size(), 1u);
    EXPECT_EQ(byCloud[0].sha256, std::nullopt);
}

TEST(AdoptCandidates, TheSmallerIdentifierWinsANameTie) {
    const Catalog catalog = catalogOf({vanished("OLD-b"), vanished("OLD-a")});
    const auto found = Adopt::candidates({adoptedAsset("NEW")}, resourcesOf("NEW", {original()}), catalog.entries);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].oldId, "OLD-a");
}

// ---- Confirmation ----

class AdoptConfirm : public ::testing::Test {
protected:
    // Sets up two pairs that succeed for different reasons. NEW-cloud differs from its entry in
    // file name and content, so only the identifier can pair it; NEW-name has no identifier and
    // matches by name, date, size and content.
    AdoptConfirm() {
        catalog = catalogOf({vanished("OLD-cloud", "cloud-1"), vanished("OLD-name")});
        store = std::make_unique<MemoryCatalogStore>(catalog);
        source.add(adoptedAsset("NEW-cloud", "cloud-1"), {ScriptedResource::of(1, "other.jpg", "different")});
        source.add(adoptedAsset("NEW-name"), {ScriptedResource::of(1, "IMG_1.JPG", "photo")});
        for (const auto& row : source.snapshot({}).assets) assets.emplace(row.id, row);
    }

    // Works on the fixture's own catalog and store, so a test can look at both afterwards.
    Adopt::Confirmed confirm(const std::vector<Candidate>& candidates, std::function<bool()> isStopped = {}) {
        return Adopt::confirm(candidates, AssetsById(assets), catalog, *store, digest, std::move(isStopped));
    }

    // Rows come out of the map in identifier order, so NEW-cloud precedes NEW-name; tests rely on
    // this when they use found[1] for the name pair.
    std::vector<Candidate> candidates() {
        std::vector<std::string> ids;
        for (const auto& [id, row] : assets) ids.push_back(id);
        std::vector<AssetRow> rows;
        for (const auto& [id, row] : assets) rows.push_back(row);
        return Adopt::candidates(rows, source.resources(ids, {}), catalog.entries);
    }

    std::set<std::string> stored() const {
        std::set<std::string> ids;
        for (const auto& [id, entry] : store->entries()) ids.insert(id);
        return ids;
    }

    Catalog catalog;
    std::unique_ptr<MemoryCatalogStore> store;
    ScriptedPhotoSource source;
    std::map<std::string, AssetRow> assets;
    // Reads go through `source`, which records them, so a test can tell which assets had their
    // content opened.
    DigestOf digest = [this](const ResourceRow& resource, const std::string& id) {
        return resourceDigest(source, resource, id, false, {});
    };
};

TEST_F(AdoptConfirm, ACloudPairIsTakenUnreadAndANamePairOnlyWhenItsHashAgrees) {
    const auto found = candidates();
    ASSERT_EQ(found.size(), 2u);

    EXPECT_EQ(confirm(found).adopted, 2);

    // Only the name pair was read, once.
    ASSERT_EQ(source.reads().size(), 1u);
    // NEW-cloud holds other bytes than its entry, so a read of it could not have confirmed the
    // pair.
    EXPECT_EQ(source.reads()[0].assetId, "NEW-name");
    EXPECT_EQ(stored(), (std::set<std::string>{"NEW-cloud", "NEW-name"}));
    EXPECT_EQ(store->entries().at("NEW-name"), catalog.entries.at("NEW-name"));
    EXPECT_EQ(catalog.entries.at("NEW-cloud").asset.cloudId, "cloud-1");
}

TEST_F(AdoptConfirm, APairThatCannotBeConfirmedLeavesEverythingAsItWas) {
    source.setResources("NEW-name", {ScriptedResource::of(1, "IMG_1.JPG", "phota")});  // same size, other bytes
    const auto mismatch = candidates();
    source.setResources("NEW-name", {ScriptedResource::of(1, "IMG_1.JPG", "photo", /*inCloud=*/true)});
    const Catalog before = catalog;
    for (const auto& found : {mismatch, candidates()}) {
        ASSERT_EQ(found.size(), 2u);
        // Only the name pair is passed in; the cloud pair would be adopted without its content
        // being looked at.
        EXPECT_EQ(confirm({found[1]}).adopted, 0);
        EXPECT_EQ(catalog, before);
        EXPECT_EQ(store->calls(CatalogOp::put) + store->calls(CatalogOp::remove), 0);
    }
}

TEST_F(AdoptConfirm, AStopEndsTheConfirmationBeforeTheNextCandidate) {
    const auto found = candidates();
    int asked = 0;
    // The question comes before each candidate: the first is answered no and NEW-cloud is adopted,
    // the second is answered yes and NEW-name is left unread.
    const auto result = confirm(found, [&] { return ++asked == 2; });
    EXPECT_EQ(result.adopted, 1);
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(source.reads().empty());
    EXPECT_TRUE(catalog.entries.contains("OLD-name"));
}

TEST_F(AdoptConfirm, AnEntryThatDidNotMoveIsNotTouchedInTheStore) {
    // Two pairs for the same new asset: the second finds its target taken.
    const std::vector<Candidate> found = {{.newId = "NEW-cloud", .oldId = "OLD-cloud", .byCloudId = true},
                                          {.newId = "NEW-cloud", .oldId = "OLD-name", .byCloudId = true}};
    // The second pair counts for nothing: its entry stays under OLD-name in both catalog and
    // store, and the one remove belongs to OLD-cloud.
    EXPECT_EQ(confirm(found).adopted, 1);
    EXPECT_EQ(stored(), (std::set<std::string>{"NEW-cloud", "OLD-name"}));
    EXPECT_EQ(store->calls(CatalogOp::remove), 1);
    std::set<std::string> inCatalog;
    for (const auto& [id, entry] : catalog.entries) inCatalog.insert(id);
    EXPECT_EQ(inCatalog, stored());
}

TEST_F(AdoptConfirm, AStoreFailureNeverLeavesTheEntryOutOfTheStore) {
    const std::vector<Candidate> found = {{.newId = "NEW-cloud", .oldId = "OLD-cloud", .byCloudId = true}};
    for (CatalogOp op : {CatalogOp::put, CatalogOp::remove}) {
        // Built anew for each failing call, because the round before may have left catalog and
        // store half changed.
        catalog = catalogOf({vanished("OLD-cloud", "cloud-1")});
        store = std::make_unique<MemoryCatalogStore>(catalog);
        store->failCall(op, 1, DriveFailure::gone());
        EXPECT_THROW(confirm(found), DriveError) << catalogOpName(op);
        const auto ids = stored();
        // Holds when the new entry is written before the old one is removed: a failed put leaves
        // the old entry and a failed remove leaves both. The other way round, a failing put would
        // lose the entry altogether.
        EXPECT_TRUE(ids.contains("OLD-cloud") || ids.contains("NEW-cloud")) << catalogOpName(op);
    }
}

}  // namespace
