#include "LarkspurKit/Json.h"
#include "OrreryCore/catalog/Catalog.h"

#include <gtest/gtest.h>

using namespace orrery;
namespace json = larkspur::json;
using larkspur::DecodingError;

namespace {

const std::string hashA(64, 'a');
const std::string hashB(64, 'b');
const std::string hashC(64, 'c');

CatalogFile catalogFile(std::string path, bool gone = false, bool departed = false) {
    return CatalogFile{.path = std::move(path), .role = Role::original(), .size = 10, .sha256 = hashA,
                       .gone = gone, .departed = departed};
}

CatalogEntry catalogEntry(std::string id, std::vector<CatalogFile> files = {}, bool gone = false) {
    return CatalogEntry{.asset = AssetRow{.id = id}, .base = "IMG_1", .files = std::move(files),
                        .complete = true, .gone = gone, .original = "IMG_1.HEIC"};
}

Catalog catalogWith(std::vector<CatalogEntry> entries) {
    Catalog catalog;
    for (auto& e : entries) {
        std::string id = e.asset.id;
        catalog.entries.emplace(id, std::move(e));
    }
    return catalog;
}

const std::vector<CatalogFile>& filesOf(const Catalog& catalog, const std::string& id) {
    return catalog.entries.at(id).files;
}

// ---- JSON ----

TEST(CatalogJson, EncodesFieldsInOrderAndLeavesAbsentOptionalsOut) {
    Catalog catalog = catalogWith({catalogEntry("A", {catalogFile("2024/06 June/IMG_1.HEIC")})});
    catalog.albums["X"] = CatalogAlbum{.title = "Trip", .parents = {}, .year = 2024, .folder = "2024/Trip"};
    const std::string text = json::dump(json::encode(catalog));
    EXPECT_EQ(text,
              R"({"layout":"yearThenAlbum","entries":{"A":{"asset":{"id":"A","edited":false,"hidden":false,)"
              R"("details":{"favorite":false,"keywords":[],"subtypes":0,"video":false}},"base":"IMG_1",)"
              R"("files":[{"path":"2024/06 June/IMG_1.HEIC","role":{"original":{}},"size":10,"sha256":")" +
                  hashA +
                  R"(","gone":false,"departed":false}],"complete":true,"gone":false,"original":"IMG_1.HEIC"}},)"
                  R"("albums":{"X":{"title":"Trip","parents":[],"year":2024,"folder":"2024/Trip"}}})");
    EXPECT_EQ(json::decodeText<Catalog>(text), catalog);
}

TEST(CatalogJson, RoundTripsEveryOptional) {
    Catalog catalog = catalogWith({catalogEntry("A", {catalogFile("Removed from Photos/2026-12-13/x.jpg", true, true)})});
    catalog.layout = LayoutKind::byDate;
    catalog.own = std::map<std::string, std::string>{{"Backup info/manifest.csv", hashB}};
    auto& f = catalog.entries.at("A").files[0];
    f.removedFrom = "2024/x.jpg";
    f.alteredTo = hashC;
    f.role = Role::other(13);
    catalog.entries.at("A").albums = std::vector<std::string>{"Beach", "Trip"};
    EXPECT_EQ(json::decode<Catalog>(json::encode(catalog)), catalog);
}

TEST(CatalogJson, AbsentAndEmptyAlbumsDiffer) {
    CatalogEntry absent = catalogEntry("A");
    CatalogEntry empty = catalogEntry("A");
    empty.albums = std::vector<std::string>{};
    EXPECT_FALSE(json::encode(absent).contains("albums"));
    EXPECT_EQ(json::encode(empty).at("albums"), Json::array());
    EXPECT_NE(absent, empty);
    EXPECT_EQ(json::decode<CatalogEntry>(json::encode(empty)), empty);
    Json withNull = json::encode(absent);
    withNull["albums"] = nullptr;
    EXPECT_EQ(json::decode<CatalogEntry>(withNull), absent);
}

TEST(CatalogJson, DecodingFailures) {
    const Json good = json::encode(catalogWith({catalogEntry("A", {catalogFile("a/b.jpg")})}));
    struct Case {
        std::string name;
        std::function<void(Json&)> damage;
    };
    const Case cases[] = {
        {"catalog without albums", [](Json& j) { j.erase("albums"); }},
        {"catalog without entries", [](Json& j) { j.erase("entries"); }},
        {"catalog without layout", [](Json& j) { j.erase("layout"); }},
        {"unknown layout", [](Json& j) { j["layout"] = "byAlbum"; }},
        {"file without departed", [](Json& j) { j["entries"]["A"]["files"][0].erase("departed"); }},
        {"file with a text size", [](Json& j) { j["entries"]["A"]["files"][0]["size"] = "10"; }},
        {"file with a malformed role", [](Json& j) { j["entries"]["A"]["files"][0]["role"] = Json::object(); }},
        {"entry without complete", [](Json& j) { j["entries"]["A"].erase("complete"); }},
        {"entry without original", [](Json& j) { j["entries"]["A"].erase("original"); }},
        {"entry with a malformed asset", [](Json& j) { j["entries"]["A"]["asset"].erase("hidden"); }},
        // A hash is 64 lower-case hexadecimal digits wherever it is read.
        {"short hash", [](Json& j) { j["entries"]["A"]["files"][0]["sha256"] = std::string(63, 'a'); }},
        {"upper-case hash", [](Json& j) { j["entries"]["A"]["files"][0]["sha256"] = std::string(64, 'A'); }},
        {"altered to no hash", [](Json& j) { j["entries"]["A"]["files"][0]["alteredTo"] = std::string(64, 'g'); }},
        {"own with no hash", [](Json& j) { j["own"] = Json{{"Backup info/manifest.csv", "x"}}; }},
        {"own holding a number", [](Json& j) { j["own"] = Json{{"x", 1}}; }},
    };
    EXPECT_NO_THROW(json::decode<Catalog>(good));
    for (const auto& c : cases) {
        Json damaged = good;
        c.damage(damaged);
        EXPECT_THROW(json::decode<Catalog>(damaged), DecodingError) << c.name;
    }
}

// An entry read through the sorted document type reads as through the written one: the
// same entry, or the same failure with the same message.
TEST(CatalogJson, ReadingOnlyDecodesAsTheWrittenForm) {
    CatalogEntry full = catalogEntry("A", {catalogFile("a/Cafe\xCC\x81.jpg"), catalogFile("a/b.jpg", true, true)});
    full.files[1].role = Role::other(13);
    full.files[1].removedFrom = "x/b.jpg";
    full.albums = std::vector<std::string>{"Trip"};
    const std::string text = json::dump(json::encode(full));
    const std::string bare = json::dump(json::encode(catalogEntry("A")));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string out = text;
        out.replace(out.find(from), from.size(), to);
        return out;
    };
    const std::string texts[] = {
        text,
        bare,
        replaced(R"("base":)", R"("base":"first","base":)"),    // the last of a twice-named member counts
        replaced(R"("size":10)", R"("size":10.0)"),             // an integer written with a fraction
        replaced(R"("complete":true)", R"("complete":null)"),  // null for a required member
        replaced(R"("gone":false,"departed")", R"("departed")"),
        replaced(R"({"other":{"_0":13}})", R"({"other":{}})"),
        replaced(R"({"original":{}})", R"({"original":{},"edited":{}})"),
        replaced(R"("sha256":")", R"("sha256":1,"x":")"),
        replaced(R"("hidden":false)", R"("hidden":0)"),
        text.substr(0, text.size() - 1),
        "[]",
    };
    for (const std::string& t : texts) {
        std::optional<CatalogEntry> written, read;
        std::string writtenError = "none", readError = "none";
        try {
            written = json::decodeText<CatalogEntry>(t);
        } catch (const DecodingError& e) {
            writtenError = e.what();
        }
        try {
            read = json::decodeTextForReading<CatalogEntry>(t);
        } catch (const DecodingError& e) {
            readError = e.what();
        }
        EXPECT_EQ(read, written) << t;
        EXPECT_EQ(readError, writtenError) << t;
    }
}

TEST(CatalogJson, TextsAreComparedComposed) {
    // A decomposed é read from JSON equals the composed one.
    const Json decomposed = json::encode(catalogFile("Cafe\xCC\x81.jpg"));
    EXPECT_EQ(json::decode<CatalogFile>(decomposed), catalogFile("Caf\xC3\xA9.jpg"));
}

TEST(CatalogEquality, FileOrderMatters) {
    EXPECT_NE(catalogEntry("A", {catalogFile("a"), catalogFile("b")}), catalogEntry("A", {catalogFile("b"), catalogFile("a")}));
    EXPECT_EQ(catalogEntry("A", {catalogFile("a"), catalogFile("b")}), catalogEntry("A", {catalogFile("a"), catalogFile("b")}));
}

// ---- Queries ----

TEST(CatalogFileQueries, FoldersAndNames) {
    struct Case {
        std::string path;
        std::string parent;
        std::string name;
        std::string folder;
        bool inExtras;
        bool removed;
    };
    const Case cases[] = {
        {"2024/Trip/IMG_1.HEIC", "2024/Trip", "IMG_1.HEIC", "2024/Trip", false, false},
        {"2024/Trip/Originals and extras/IMG_1.MOV", "2024/Trip/Originals and extras", "IMG_1.MOV", "2024/Trip",
         true, false},
        {"2024/Trip/ORIGINALS and Extras/IMG_1.MOV", "2024/Trip/ORIGINALS and Extras", "IMG_1.MOV", "2024/Trip",
         true, false},
        {"top.jpg", "", "top.jpg", "", false, false},
        {"Originals and extras/x", "Originals and extras", "x", "", true, false},
        {"Removed from Photos/2026-12-13/x.jpg", "Removed from Photos/2026-12-13", "x.jpg",
         "Removed from Photos/2026-12-13", false, true},
        {"removed from photos/2026-12-13/x.jpg", "removed from photos/2026-12-13", "x.jpg",
         "removed from photos/2026-12-13", false, false},
        {"Removed from Photos", "", "Removed from Photos", "", false, false},
    };
    for (const auto& c : cases) {
        const CatalogFile f = catalogFile(c.path);
        EXPECT_EQ(f.parent(), c.parent) << c.path;
        EXPECT_EQ(f.name(), c.name) << c.path;
        EXPECT_EQ(f.folder(), c.folder) << c.path;
        EXPECT_EQ(f.isInExtras(), c.inExtras) << c.path;
        EXPECT_EQ(f.isRemoved(), c.removed) << c.path;
    }
}

TEST(CatalogEntryQueries, LiveAndCurrentFiles) {
    CatalogFile altered = catalogFile("c", true);
    altered.alteredTo = hashB;
    const std::vector<CatalogFile> files{catalogFile("a"), catalogFile("b", true, true), altered, catalogFile("d", true)};
    const CatalogEntry present = catalogEntry("A", files);
    const CatalogEntry gone = catalogEntry("A", files, true);
    EXPECT_EQ(present.liveFiles(), std::vector<CatalogFile>{catalogFile("a")});
    EXPECT_EQ(present.currentFiles(), std::vector<CatalogFile>{catalogFile("a")});
    EXPECT_EQ(gone.liveFiles(), std::vector<CatalogFile>{catalogFile("a")});
    EXPECT_EQ(gone.currentFiles(), (std::vector<CatalogFile>{catalogFile("a"), catalogFile("b", true, true)}));
}

TEST(CatalogQueries, KnownPathsByNameKey) {
    const Catalog catalog = catalogWith({
        catalogEntry("A", {catalogFile("2024/Trip/IMG_1.HEIC"), catalogFile("2024/trip/Originals and extras/IMG_1.MOV", true)}),
        catalogEntry("B", {catalogFile("2024/TRIP/img_2.jpg"), catalogFile("top.jpg")}),
    });
    EXPECT_EQ(Catalog::knownPaths(catalog.entries),
              (std::map<std::string, std::set<std::string>>{
                  {"", {"top.jpg"}},
                  {"2024/trip", {"img_1.heic", "img_2.jpg"}},
                  {"2024/trip/originals and extras", {"img_1.mov"}},
              }));
}

// ---- Updates ----

TEST(CatalogUpdates, ApplyMakesNewEntriesAndMergesAlbums) {
    Catalog catalog = catalogWith({catalogEntry("OLD", {catalogFile("x")})});
    catalog.albums["K"] = CatalogAlbum{.title = "Keep", .folder = "2020/Keep"};
    catalog.albums["R"] = CatalogAlbum{.title = "Old", .folder = "2020/Old"};
    Plan plan;
    plan.albums["R"] = CatalogAlbum{.title = "New", .year = 2021, .folder = "2021/New"};
    plan.newEntries["N"] = NewEntry{.base = "IMG_9", .original = "IMG_9.JPG"};
    plan.newEntries["OLD"] = NewEntry{.base = "other", .original = "other.JPG"};
    plan.newEntries["UNLISTED"] = NewEntry{.base = "u", .original = "u.JPG"};
    const AssetRow n{.id = "N", .cloudId = "cloud-N"};
    catalog.apply(plan, {n, AssetRow{.id = "OLD"}, AssetRow{.id = "NOPLAN"}});

    EXPECT_EQ(catalog.albums.at("K").folder, "2020/Keep");
    EXPECT_EQ(catalog.albums.at("R"), plan.albums.at("R"));
    EXPECT_EQ(catalog.entries.size(), 2u);
    EXPECT_EQ(catalog.entries.at("N"), (CatalogEntry{.asset = n, .base = "IMG_9", .files = {}, .complete = false,
                                                     .gone = false, .original = "IMG_9.JPG"}));
    EXPECT_EQ(catalog.entries.at("OLD"), catalogEntry("OLD", {catalogFile("x")}));
}

TEST(CatalogUpdates, AdoptMovesAndRevivesAnEntry) {
    CatalogEntry old = catalogEntry("OLD", {catalogFile("a", true, true), catalogFile("b", true)}, true);
    old.asset.cloudId = "cloud-old";
    old.asset.hidden = true;
    Catalog catalog = catalogWith({old});
    catalog.adopt("OLD", AssetRow{.id = "NEW", .cloudId = "cloud-new", .hidden = false});

    ASSERT_EQ(catalog.entries.size(), 1u);
    const CatalogEntry& moved = catalog.entries.at("NEW");
    EXPECT_EQ(moved.asset.id, "NEW");
    EXPECT_EQ(moved.asset.cloudId, "cloud-new");
    EXPECT_TRUE(moved.asset.hidden);  // the rest of the row waits for markComplete
    EXPECT_FALSE(moved.gone);
    EXPECT_EQ(moved.files, (std::vector<CatalogFile>{catalogFile("a"), catalogFile("b", true)}));
}

TEST(CatalogUpdates, AdoptDoesNothingWithoutAFreeTargetOrASource) {
    const Catalog both = catalogWith({catalogEntry("OLD", {catalogFile("a")}), catalogEntry("NEW", {catalogFile("b")}, true)});
    Catalog catalog = both;
    catalog.adopt("OLD", AssetRow{.id = "NEW"});
    EXPECT_EQ(catalog, both);
    catalog.adopt("MISSING", AssetRow{.id = "OTHER"});
    EXPECT_EQ(catalog, both);
}

TEST(CatalogUpdates, PathsMatchExactly) {
    const Catalog before = catalogWith({catalogEntry("A", {catalogFile("2024/Trip/x.jpg")})});
    Catalog catalog = before;
    catalog.markGone("A", "2024/trip/x.jpg", false);
    catalog.moveFile("A", "2024/Trip/X.jpg", "elsewhere");
    catalog.markAltered("A", "2024/TRIP/x.jpg", hashB);
    catalog.markGone("B", "2024/Trip/x.jpg", false);  // no entry
    EXPECT_EQ(catalog, before);
    catalog.putFile("A", "2024/Trip/X.JPG", Role::edited(), 5, hashB);
    EXPECT_EQ(filesOf(catalog, "A").size(), 2u);  // appended, not replaced
    catalog.putFile("B", "2024/Trip/x.jpg", Role::edited(), 5, hashB);
    EXPECT_FALSE(catalog.entries.contains("B"));
}

TEST(CatalogUpdates, PutFileReplacesInPlaceOrAppends) {
    CatalogFile setAside = catalogFile("b", true, true);
    setAside.removedFrom = "old/b";
    setAside.alteredTo = hashC;
    Catalog catalog = catalogWith({catalogEntry("A", {catalogFile("a"), setAside, catalogFile("c")})});
    catalog.putFile("A", "b", Role::edited(), 99, hashB);
    catalog.putFile("A", "d", Role::paired(), 7, hashC);
    const CatalogFile replaced{.path = "b", .role = Role::edited(), .size = 99, .sha256 = hashB};
    const CatalogFile appended{.path = "d", .role = Role::paired(), .size = 7, .sha256 = hashC};
    EXPECT_EQ(filesOf(catalog, "A"), (std::vector<CatalogFile>{catalogFile("a"), replaced, catalogFile("c"), appended}));
    catalog.putFile("A", "b", Role::edited(), 100, hashA);
    EXPECT_EQ(filesOf(catalog, "A")[1].size, 100);
    EXPECT_EQ(filesOf(catalog, "A").size(), 4u);
}

TEST(CatalogUpdates, MarkGoneMoveFileAndMarkAltered) {
    Catalog catalog = catalogWith({catalogEntry("A", {catalogFile("2024/x.jpg"), catalogFile("2024/y.jpg"), catalogFile("2024/y.jpg")})});
    catalog.markGone("A", "2024/x.jpg", true, "Removed from Photos/2026-12-13/x.jpg");
    CatalogFile expected = catalogFile("Removed from Photos/2026-12-13/x.jpg", true, true);
    expected.removedFrom = "2024/x.jpg";
    EXPECT_EQ(filesOf(catalog, "A")[0], expected);

    catalog.moveFile("A", "Removed from Photos/2026-12-13/x.jpg", "2024/x.jpg");
    EXPECT_EQ(filesOf(catalog, "A")[0], catalogFile("2024/x.jpg", true, true));

    // Only the first record at a path is touched.
    catalog.markAltered("A", "2024/y.jpg", hashB);
    CatalogFile altered = catalogFile("2024/y.jpg", true);
    altered.alteredTo = hashB;
    EXPECT_EQ(filesOf(catalog, "A")[1], altered);
    EXPECT_EQ(filesOf(catalog, "A")[2], catalogFile("2024/y.jpg"));

    // markGone without departed clears an earlier departed mark.
    catalog.markGone("A", "2024/x.jpg", false);
    EXPECT_EQ(filesOf(catalog, "A")[0], catalogFile("2024/x.jpg", true, false));
}

TEST(CatalogUpdates, MarkCompleteReviveAndMarkEntryGone) {
    CatalogFile removed = catalogFile("Removed from Photos/d/a", true, true);
    removed.removedFrom = "a";
    CatalogFile altered = catalogFile("c", true);
    altered.alteredTo = hashB;
    Catalog catalog = catalogWith({catalogEntry("A", {removed, catalogFile("b", true), altered}, true)});
    catalog.entries.at("A").complete = false;

    const AssetRow now{.id = "A", .cloudId = "cloud", .edited = true};
    catalog.markComplete(now);
    const CatalogEntry& e = catalog.entries.at("A");
    EXPECT_EQ(e.asset, now);
    EXPECT_TRUE(e.complete);
    EXPECT_FALSE(e.gone);
    CatalogFile revived = removed;
    revived.gone = false;
    revived.departed = false;  // removedFrom stays: the planner moves it back
    EXPECT_EQ(e.files, (std::vector<CatalogFile>{revived, catalogFile("b", true), altered}));

    catalog.markEntryGone("A");
    EXPECT_TRUE(catalog.entries.at("A").gone);
    EXPECT_EQ(catalog.entries.at("A").files, e.files);  // files untouched
    catalog.revive("A");
    EXPECT_FALSE(catalog.entries.at("A").gone);

    // Revive leaves a present entry alone, and markComplete of an unknown asset does nothing.
    catalog.entries.at("A").files[1].departed = true;  // not a state revive may touch while present
    const Catalog before = catalog;
    catalog.revive("A");
    catalog.markComplete(AssetRow{.id = "Z"});
    catalog.markEntryGone("Z");
    EXPECT_EQ(catalog, before);
}

TEST(CatalogUpdates, ReviveMatchesByPath) {
    // A set-aside record shares its path with a departed one: both come back.
    Catalog catalog = catalogWith({catalogEntry("A", {catalogFile("a", true), catalogFile("a", true, true)}, true)});
    catalog.revive("A");
    EXPECT_EQ(filesOf(catalog, "A"), (std::vector<CatalogFile>{catalogFile("a"), catalogFile("a")}));
}

// ---- applyPlan ----

struct PlanFixture {
    Plan plan;
    std::vector<AssetRow> assets;
    Catalog catalog;

    PlanFixture() {
        catalog = catalogWith({catalogEntry("OLD", {catalogFile("2023/o.jpg"), catalogFile("2023/p.jpg")}),
                               catalogEntry("MOVED", {catalogFile("2023/m.jpg")}), catalogEntry("GONE", {catalogFile("2022/g.jpg")})});
        catalog.entries.at("MOVED").complete = false;
        const ResourceRow photo{.type = 1, .filename = "IMG_9.HEIC", .size = 10};
        const ResourceRow video{.type = 9, .filename = "IMG_9.MOV", .size = 20};
        plan.albums["X"] = CatalogAlbum{.title = "Trip", .year = 2024, .folder = "2024/Trip"};
        plan.newEntries["NEW"] = NewEntry{.base = "IMG_9", .original = "IMG_9.HEIC"};
        plan.departed = {"OLD"};
        plan.actions = {
            Action{Action::MoveToRemoved{.asset = "OLD", .from = "2023/o.jpg", .to = "Removed from Photos/d/o.jpg"}},
            Action{Action::MarkGone{.asset = "OLD", .path = "2023/p.jpg"}},
            Action{Action::MarkGone{.asset = "GONE", .path = "2022/g.jpg"}},
            Action{Action::Move{.asset = "MOVED", .from = "2023/m.jpg", .to = "2024/Trip/m.jpg"}},
            Action{Action::Copy{.asset = "NEW",
                                .resource = photo,
                                .to = {Spot{.path = "2024/Trip/IMG_9.HEIC", .role = Role::original()},
                                       Spot{.path = "2024/06 June/IMG_9.HEIC", .role = Role::original()}}}},
            Action{Action::Copy{.asset = "NEW",
                                .resource = video,
                                .to = {Spot{.path = "2024/Trip/Originals and extras/IMG_9.MOV",
                                            .role = Role::paired()}}}},
        };
        assets = {AssetRow{.id = "NEW", .cloudId = "c"}, AssetRow{.id = "MOVED", .edited = true},
                  AssetRow{.id = "GONE"}};
    }
};

TEST(CatalogApplyPlan, EverySpotSealed) {
    PlanFixture f;
    f.catalog.applyPlan(f.plan, f.assets, [](const Spot& spot, const ResourceRow& resource) {
        return std::optional<Sealed>(Sealed{.size = *resource.size, .sha256 = spot.path == "2024/Trip/IMG_9.HEIC"
                                                                             ? hashB : hashC});
    });
    const Catalog& c = f.catalog;
    EXPECT_EQ(c.albums.at("X"), f.plan.albums.at("X"));

    CatalogFile removed = catalogFile("Removed from Photos/d/o.jpg", true, true);
    removed.removedFrom = "2023/o.jpg";
    EXPECT_EQ(filesOf(c, "OLD"), (std::vector<CatalogFile>{removed, catalogFile("2023/p.jpg", true, true)}));
    EXPECT_TRUE(c.entries.at("OLD").gone);

    // Not departed: set aside only, and the entry is marked complete again.
    EXPECT_EQ(filesOf(c, "GONE"), std::vector<CatalogFile>{catalogFile("2022/g.jpg", true, false)});
    EXPECT_FALSE(c.entries.at("GONE").gone);

    EXPECT_EQ(filesOf(c, "MOVED"), std::vector<CatalogFile>{catalogFile("2024/Trip/m.jpg")});
    EXPECT_TRUE(c.entries.at("MOVED").complete);
    EXPECT_EQ(c.entries.at("MOVED").asset, f.assets[1]);

    const CatalogEntry& made = c.entries.at("NEW");
    EXPECT_TRUE(made.complete);
    EXPECT_EQ(made.base, "IMG_9");
    EXPECT_EQ(made.files,
              (std::vector<CatalogFile>{
                  {.path = "2024/Trip/IMG_9.HEIC", .role = Role::original(), .size = 10, .sha256 = hashB},
                  {.path = "2024/06 June/IMG_9.HEIC", .role = Role::original(), .size = 10, .sha256 = hashC},
                  {.path = "2024/Trip/Originals and extras/IMG_9.MOV", .role = Role::paired(), .size = 20,
                   .sha256 = hashC},
              }));
}

TEST(CatalogApplyPlan, AnUnsealedSpotLeavesItsAssetIncomplete) {
    PlanFixture f;
    std::vector<std::string> asked;
    f.catalog.applyPlan(f.plan, f.assets, [&](const Spot& spot, const ResourceRow& resource) -> std::optional<Sealed> {
        asked.push_back(spot.path);
        if (spot.path == "2024/06 June/IMG_9.HEIC") return std::nullopt;
        return Sealed{.size = *resource.size, .sha256 = hashB};
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"2024/Trip/IMG_9.HEIC", "2024/06 June/IMG_9.HEIC",
                                               "2024/Trip/Originals and extras/IMG_9.MOV"}));
    const CatalogEntry& made = f.catalog.entries.at("NEW");
    EXPECT_FALSE(made.complete);
    ASSERT_EQ(made.files.size(), 2u);
    EXPECT_EQ(made.files[0].path, "2024/Trip/IMG_9.HEIC");
    EXPECT_EQ(made.files[1].path, "2024/Trip/Originals and extras/IMG_9.MOV");
    EXPECT_TRUE(f.catalog.entries.at("MOVED").complete);
}

}  // namespace
