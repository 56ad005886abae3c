/*
 * Runs MoveStep against an in-memory drive and store and checks that drive, catalog and store
 * agree afterwards. Actions are applied in plan order and each may change the path a later one
 * refers to; the departed and settled assets follow once the actions are through. A problem with
 * one file is skipped or counted as missing, while a drive that is gone or full, or a save that
 * fails, throws. A stop makes apply return false and keeps what was already saved. The helpers
 * build files whose hash matches given bytes, because content decides whether a file found on the
 * drive is the recorded one.
 */
#include "OrreryCore/run/MoveStep.h"

#include "LarkspurKit/Sha256.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/MemoryDrive.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace orrery;
using orrery::test::CatalogOp;
using orrery::test::MemoryCatalogStore;
using orrery::test::MemoryDrive;

namespace {

std::string movedHash(std::string_view bytes) { return larkspur::Sha256::hexOf(bytes); }

// Size and hash are taken from the bytes, so a drive file counts as this one only if it was put
// there with the same bytes.
CatalogFile movedFile(std::string path, std::string_view bytes, Role role = Role::original()) {
    return CatalogFile{.path = std::move(path),
                       .role = std::move(role),
                       .size = static_cast<int64_t>(bytes.size()),
                       .sha256 = movedHash(bytes)};
}

CatalogEntry movedEntry(std::string id, std::vector<CatalogFile> files) {
    return CatalogEntry{.asset = AssetRow{.id = std::move(id)}, .base = "IMG_1", .files = std::move(files), .original = "IMG_1.JPG"};
}

Action move(std::string asset, std::string from, std::string to) {
    return {Action::Move{.asset = std::move(asset), .from = std::move(from), .to = std::move(to)}};
}
Action goneAction(std::string asset, std::string path) {
    return {Action::MarkGone{.asset = std::move(asset), .path = std::move(path)}};
}
Action toRemoved(std::string asset, std::string from, std::string to) {
    return {Action::MoveToRemoved{.asset = std::move(asset), .from = std::move(from), .to = std::move(to)}};
}

// The step works on the fixture's own drive, store and catalog, so it is declared after them: they
// are built before it and destroyed after it. Tests read results straight from these members.
struct MoveStepTest : ::testing::Test {
    MemoryDrive drive;
    MemoryCatalogStore store;
    Catalog catalog;
    std::optional<StopReason> asked;
    MoveStep step{drive, store, catalog, [this] { return asked; }};

    // Puts the entry in the catalog but not in the store, so whatever the store holds later was
    // written by the step or by the test itself. With onDrive false the entry is recorded without
    // its files, which gives a missing source. The bytes must match those given to movedFile, or
    // the file on the drive will look foreign.
    void add(CatalogEntry e, bool onDrive = true, std::string_view bytes = "photo") {
        if (onDrive)
            for (const CatalogFile& f : e.files) drive.putFile(f.path, bytes);
        catalog.entries[e.asset.id] = std::move(e);
    }
    // Looks the file up afresh on each call, so it shows the state after the step; an unknown
    // asset or index throws.
    const CatalogFile& fileOf(const std::string& asset, size_t i = 0) { return catalog.entries.at(asset).files.at(i); }
};

TEST_F(MoveStepTest, MoveToATakenNameTakesANumberedOneAndALaterMarkFollowsIt) {
    add(movedEntry("a", {movedFile("2023/04 April/IMG_1.JPG", "photo")}));
    drive.putFile("2023/05 May/IMG_1.JPG", "someone else's");
    // The second action names the planned path, which belongs to a foreign file by the time it
    // runs. It must be led to "IMG_1 (2).JPG", where the move really ended.
    Plan plan{.actions = {move("a", "2023/04 April/IMG_1.JPG", "2023/05 May/IMG_1.JPG"),
                          goneAction("a", "2023/05 May/IMG_1.JPG")}};

    ASSERT_TRUE(step.apply(plan, {}));

    // Maps the planned destination to the one used; a move that gets its planned name adds nothing
    // here.
    EXPECT_EQ(step.destinationChanges(),
              (std::map<std::string, std::string>{{"2023/05 May/IMG_1.JPG", "2023/05 May/IMG_1 (2).JPG"}}));
    EXPECT_EQ(fileOf("a").path, "2023/05 May/IMG_1 (2).JPG");
    EXPECT_TRUE(fileOf("a").gone);
    // Marking a file gone does not make it departed; that takes a plan that lists the asset as
    // departed.
    EXPECT_FALSE(fileOf("a").departed);
    EXPECT_EQ(drive.bytes("2023/05 May/IMG_1 (2).JPG"), "photo");
    EXPECT_EQ(drive.bytes("2023/05 May/IMG_1.JPG"), "someone else's");
    EXPECT_EQ(step.counts().moved, 1);
    EXPECT_EQ(step.counts().setAside, 1);
    // Memory and store must hold the same entry once the run is over.
    EXPECT_EQ(store.entries().at("a"), catalog.entries.at("a"));
}

TEST_F(MoveStepTest, AMoveOutOfAnExtrasFolderVacatesIt) {
    add(movedEntry("a", {movedFile("2021/03 March/Originals and extras/IMG_1.JPG", "photo")}));
    ASSERT_TRUE(step.apply({.actions = {move("a", "2021/03 March/Originals and extras/IMG_1.JPG", "2021/03 March/IMG_1.JPG")}}, {}));
    EXPECT_EQ(step.vacatedExtras(), (std::set<std::string>{"2021/03 March/Originals and extras"}));
    EXPECT_TRUE(step.destinationChanges().empty());
}

TEST_F(MoveStepTest, AMissingSourceIsLookedForAtItsDestination) {
    // Each case starts with no file at the source. The moved and missing counts tell whether the
    // file was found further on or was nowhere.
    struct Case {
        std::string title;
        std::map<std::string, std::string> onDrive;  // besides nothing at the source
        std::string expectedPath;
        int64_t moved, missing;
    };
    const std::string from = "2023/04 April/IMG_1.JPG";
    const std::string to = "2023/05 May/IMG_1.JPG";
    // Content decides. The recorded bytes at the destination mean the move had already happened,
    // so it counts as moved. A foreign file there sends the search on to "(2)". The first free
    // name ends the search: the entry takes that path and the file counts as missing.
    const std::vector<Case> cases = {
        {"already moved there", {{to, "photo"}}, to, 1, 0},
        {"destination free", {}, to, 0, 1},
        {"a foreign file at the destination, ours at (2)", {{to, "other"}, {"2023/05 May/IMG_1 (2).JPG", "photo"}},
         "2023/05 May/IMG_1 (2).JPG", 1, 0},
        {"a foreign file at the destination, (2) free", {{to, "other"}}, "2023/05 May/IMG_1 (2).JPG", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // These hide the fixture's members of the same names, so every case begins with an empty
        // drive, store and catalog.
        MemoryDrive drive;
        MemoryCatalogStore store;
        Catalog catalog;
        catalog.entries["a"] = movedEntry("a", {movedFile(from, "photo")});
        for (const auto& [path, bytes] : c.onDrive) drive.putFile(path, bytes);
        // Taken before the step runs, to show that the search changes nothing on the drive.
        const auto before = drive.files();
        MoveStep step(drive, store, catalog, {});
        // True is returned even when the file is missing, because the entry has been given its new
        // path.
        EXPECT_TRUE(step.applyMove("a", from, to));
        EXPECT_EQ(catalog.entries.at("a").files.at(0).path, c.expectedPath);
        EXPECT_EQ(step.counts().moved, c.moved);
        EXPECT_EQ(step.counts().missing, c.missing);
        EXPECT_EQ(drive.files(), before);
    }
}

TEST_F(MoveStepTest, AMissingSourceWhoseDestinationIsClaimedByAnotherEntrySkipsIt) {
    add(movedEntry("a", {movedFile("2023/04 April/IMG_1.JPG", "photo")}), false);
    add(movedEntry("b", {movedFile("2023/05 may/img_1.jpg", "photo")}));  // same content, but another entry's file
    EXPECT_TRUE(step.applyMove("a", "2023/04 April/IMG_1.JPG", "2023/05 May/IMG_1.JPG"));
    // The two paths differ in letter case alone, yet b's claim on the destination holds. The
    // search passes over it despite the matching content and ends at "(2)", which is free.
    EXPECT_EQ(fileOf("a").path, "2023/05 May/IMG_1 (2).JPG");
    EXPECT_EQ(step.counts().missing, 1);
}

TEST_F(MoveStepTest, TheSearchForAMissingSourceEndsWithoutRecordingAForeignFile) {
    add(movedEntry("a", {movedFile("2023/04 April/IMG_1.JPG", "photo")}), false);
    drive.putFile("2023/05 May/IMG_1.JPG", "other");
    // Fills the numbered names from 2 to 1000 with foreign content, so together with the plain
    // name there is neither a match nor a free name and the search has to give up.
    for (int n = 2; n <= 1000; ++n) drive.putFile("2023/05 May/IMG_1 (" + std::to_string(n) + ").JPG", "other");
    const Catalog before = catalog;

    EXPECT_FALSE(step.applyMove("a", "2023/04 April/IMG_1.JPG", "2023/05 May/IMG_1.JPG"));

    // False goes with an untouched catalog: the entry keeps its old path and neither count rises.
    EXPECT_EQ(catalog, before);
    EXPECT_EQ(step.counts().moved + step.counts().missing, 0);
}

TEST_F(MoveStepTest, MovesIntoTheRemovedFolder) {
    add(movedEntry("a", {movedFile("2023/04 April/IMG_1.JPG", "photo")}));
    add(movedEntry("b", {movedFile("2023/04 April/IMG_2.JPG", "photo")}), false);
    add(movedEntry("c", {movedFile("2023/04 April/IMG_3.JPG", "photo")}));
    drive.putFile("Removed from Photos/2024-05-01/IMG_1.JPG", "older");
    // The fourth move call is c's because a makes two, its first name being taken, and b makes one
    // that finds no source. Changing the number of tries per action shifts this number.
    drive.failCall(test::DriveOp::move, 4, DriveFailure::readBack());  // c's move (a's took two)
    Plan plan{.actions = {toRemoved("a", "2023/04 April/IMG_1.JPG", "Removed from Photos/2024-05-01/IMG_1.JPG"),
                          toRemoved("b", "2023/04 April/IMG_2.JPG", "Removed from Photos/2024-05-01/IMG_2.JPG"),
                          toRemoved("c", "2023/04 April/IMG_3.JPG", "Removed from Photos/2024-05-01/IMG_3.JPG")},
              .departed = {"a", "b", "c"}};

    ASSERT_TRUE(step.apply(plan, {}));

    EXPECT_EQ(fileOf("a").path, "Removed from Photos/2024-05-01/IMG_1 (2).JPG");
    // The path before the removal is kept beside the new one, so it remains known where the file
    // came from.
    EXPECT_EQ(fileOf("a").removedFrom, "2023/04 April/IMG_1.JPG");
    EXPECT_TRUE(fileOf("a").gone && fileOf("a").departed);
    // Nothing was moved for b, so its path stays as it was, though the file is still marked gone
    // and departed.
    EXPECT_EQ(fileOf("b").path, "2023/04 April/IMG_2.JPG");
    EXPECT_TRUE(fileOf("b").gone && fileOf("b").departed);
    EXPECT_FALSE(fileOf("c").gone);  // skipped, but its entry is departed below
    EXPECT_EQ(step.counts().removed, 1);
    EXPECT_EQ(step.counts().missing, 1);
    // The read-back failure cost c its move but did not end the run, and the departed list marks
    // its entry gone all the same.
    for (const char* id : {"a", "b", "c"}) EXPECT_TRUE(catalog.entries.at(id).gone) << id;
    EXPECT_EQ(store.entries().at("c"), catalog.entries.at("c"));
}

TEST_F(MoveStepTest, ADriveThatLeftOrIsFullEndsTheRun) {
    for (const DriveFailure& failure : {DriveFailure::gone(), DriveFailure::full()}) {
        MemoryDrive drive;
        MemoryCatalogStore store;
        Catalog catalog;
        catalog.entries["a"] = movedEntry("a", {movedFile("x/IMG_1.JPG", "photo")});
        drive.putFile("x/IMG_1.JPG", "photo");
        // The failure has to last beyond the first apply, because the second one uses the same
        // drive and must meet it again.
        drive.failFrom(test::DriveOp::move, 1, failure);
        MoveStep step(drive, store, catalog, {});
        EXPECT_THROW(step.apply({.actions = {move("a", "x/IMG_1.JPG", "y/IMG_1.JPG")}}, {}), DriveError);
        EXPECT_THROW(step.apply({.actions = {toRemoved("a", "x/IMG_1.JPG", "Removed from Photos/d/IMG_1.JPG")}}, {}),
                     DriveError);
    }
}

TEST_F(MoveStepTest, AFailingSaveEndsTheRun) {
    add(movedEntry("a", {movedFile("x/IMG_1.JPG", "photo")}));
    // The action is a mark that moves no file, so the error can come from the save alone and must
    // not be swallowed.
    store.failCall(CatalogOp::put, 1, DriveFailure::other("disk I/O error"));
    EXPECT_THROW(step.apply({.actions = {goneAction("a", "x/IMG_1.JPG")}}, {}), DriveError);
}

TEST_F(MoveStepTest, AStopBetweenTwoActionsKeepsTheFirst) {
    add(movedEntry("a", {movedFile("x/IMG_1.JPG", "photo")}));
    add(movedEntry("b", {movedFile("x/IMG_2.JPG", "photo")}));
    // The step asks before each action: the first ask lets a's mark through and the second stops
    // the run before b's. An additional ask ahead of the first action would end the run too early
    // and fail this test.
    int asks = 0;
    MoveStep stopping(drive, store, catalog, [&]() -> std::optional<StopReason> {
        return ++asks >= 2 ? std::optional(StopReason::user()) : std::nullopt;
    });
    Plan plan{.actions = {goneAction("a", "x/IMG_1.JPG"), goneAction("b", "x/IMG_2.JPG")}, .settled = {"a"}};

    EXPECT_FALSE(stopping.apply(plan, {}));

    EXPECT_EQ(stopping.stop(), StopReason::user());
    // The first action was already saved when the stop came, so it survives in the store, while b
    // was never written.
    EXPECT_TRUE(store.entries().at("a").files[0].gone);
    EXPECT_FALSE(store.entries().contains("b"));
    EXPECT_FALSE(fileOf("b").gone);
    // The settled list is not reached after a stop, although a is on it.
    EXPECT_EQ(stopping.counts().alreadyThere, 0);
}

TEST_F(MoveStepTest, SettledAndDepartedAssets) {
    std::map<std::string, AssetRow> assets;
    Plan plan;
    for (int i = 1; i <= 5; ++i) {
        const std::string id = "s" + std::to_string(i);
        add(movedEntry(id, {movedFile("x/" + id + ".JPG", "photo")}));
        // s5 is settled in the plan but has no row among the assets, so there are no details to
        // take over.
        if (i != 5) assets[id] = AssetRow{.id = id, .edited = true};
        plan.settled.push_back(id);
    }
    add(movedEntry("d", {movedFile("x/d.JPG", "photo")}));
    // "unknown" has no catalog entry; it must be passed over without creating one.
    plan.departed = {"d", "unknown"};

    ASSERT_TRUE(step.apply(plan, AssetsById(assets)));

    for (int i = 1; i <= 4; ++i) {
        const CatalogEntry e = store.entries().at("s" + std::to_string(i));
        EXPECT_TRUE(e.complete);
        // The catalog entry was added without this flag, so it can have come only from the row in
        // assets.
        EXPECT_TRUE(e.asset.edited);
    }
    // Without a row the entry is not marked complete, yet it still counts as already there, which
    // makes five.
    EXPECT_FALSE(catalog.entries.at("s5").complete);
    EXPECT_EQ(step.counts().alreadyThere, 5);
    EXPECT_TRUE(store.entries().at("d").gone);
    EXPECT_FALSE(catalog.entries.contains("unknown"));
}

TEST_F(MoveStepTest, ASettledEntryIsStoredOnlyWhenMarkingItCompleteChangesIt) {
    // Stored and in memory alike: "same" is complete with the library's details, "details"
    // has older details, "incomplete" is not complete and "gone" was set aside.
    const AssetRow row{.id = "", .edited = true};
    std::map<std::string, AssetRow> assets;
    Plan plan;
    for (const std::string id : {"same", "details", "incomplete", "gone"}) {
        CatalogEntry e = movedEntry(id, {movedFile("x/" + id + ".JPG", "photo")});
        e.asset = row;
        e.asset.id = id;
        e.complete = id != "incomplete";
        e.gone = id == "gone";
        // The row is copied before the next line changes the entry, so for "details" the library
        // and the catalog differ in the edited flag.
        assets[id] = e.asset;
        if (id == "details") e.asset.edited = false;
        store.put(e);
        add(e);
        plan.settled.push_back(id);
    }
    // The setup has already saved four entries, so they are subtracted below.
    const int64_t putsBefore = store.calls(CatalogOp::put);

    ASSERT_TRUE(step.apply(plan, AssetsById(assets)));

    // Three of the four differ from their settled form and are written; "same" is not.
    EXPECT_EQ(store.calls(CatalogOp::put) - putsBefore, 3);
    for (const std::string id : {"same", "details", "incomplete", "gone"}) {
        const CatalogEntry stored = store.entries().at(id);
        EXPECT_EQ(stored, catalog.entries.at(id)) << id;
        EXPECT_TRUE(stored.complete) << id;
        // Settling an entry that was set aside brings it back, so "gone" loses its mark.
        EXPECT_FALSE(stored.gone) << id;
        EXPECT_EQ(stored.asset, assets.at(id)) << id;
    }
    EXPECT_EQ(step.counts().alreadyThere, 4);
}

// A store that notes the order in which entries are saved.
struct OrderedStore : MemoryCatalogStore {
    std::vector<std::string> saved;
    // Notes the id and then lets the base class store the entry, so the usual contents and call
    // counts remain available.
    void put(const CatalogEntry& e) override {
        saved.push_back(e.asset.id);
        MemoryCatalogStore::put(e);
    }
};

TEST(MoveStepLarge, TheSettledEntriesOfALargeLibraryThatChangeAreStoredOnceEachInPlanOrder) {
    // Enough settled assets that the comparison is shared out; the plan lists them in the
    // reverse of the catalog's order, and one of them twice.
    MemoryDrive drive;
    OrderedStore store;
    Catalog catalog;
    MoveStep step{drive, store, catalog, [] { return std::optional<StopReason>(); }};
    std::map<std::string, AssetRow> assets;
    Plan plan;
    std::vector<std::string> expected;
    constexpr int count = 40'000;
    // Counting down puts the plan in the reverse of the catalog's key order, so saving in catalog
    // order would show up in the comparison.
    for (int i = count - 1; i >= 0; --i) {
        char id[16];
        // Padding to five digits makes text order equal number order. The result has six
        // characters and a terminating zero, well within the 16.
        std::snprintf(id, sizeof id, "A%05d", i);
        CatalogEntry e = movedEntry(id, {movedFile(std::string("x/") + id + ".JPG", "photo")});
        e.complete = true;
        // Picks the 41 multiples of 997 below 40,000, from 0 to 39,880, and the very last index,
        // which is not one of them.
        const bool changed = i % 997 == 0 || i == count - 1;
        // 1994 is twice 997, so the 21 even multiples are missing from the library. The 20 odd
        // ones and index 39,999 remain, which makes 21 expected saves.
        const bool inLibrary = i % 1994 != 0;  // some changed ones are not
        // An unchanged row equals the one in the catalog, so settling that entry gives nothing to
        // save.
        if (inLibrary) assets[id] = AssetRow{.id = id, .edited = changed};
        if (changed && inLibrary) expected.push_back(id);
        catalog.entries.emplace(id, std::move(e));
        plan.settled.push_back(id);
    }
    plan.settled.push_back("A00997");  // settled twice: already complete the second time

    ASSERT_TRUE(step.apply(plan, AssetsById(assets)));

    // Compares order and number at once: an entry saved twice, such as the repeated A00997, would
    // make the lists differ.
    EXPECT_EQ(store.saved, expected);
    for (const std::string& id : expected) EXPECT_TRUE(catalog.entries.at(id).asset.edited) << id;
    EXPECT_FALSE(catalog.entries.at("A00000").asset.edited);  // not in the library
    // Every listing in the plan counts, including those without a library row and the repeated
    // one: 40,000 and one more.
    EXPECT_EQ(step.counts().alreadyThere, count + 1);
}

}  // namespace
