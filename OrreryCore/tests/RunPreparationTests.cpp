// The preparing stage of a photos run over the test doubles: a catalog taken back from
// another library, the hold on missing files, the removal brake, a stop during
// re-attachment, names occupied on the drive, the identity file and a plan with no copies.
#include "OrreryCore/run/RunPreparation.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/run/BackupDriver.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/run/RecordWriter.h"
#include "OrreryCore/texts/Words.h"
#include "testing/FailureOf.h"
#include "testing/ManualClock.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/MemoryDrive.h"
#include "testing/RunFixture.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"

#include <gtest/gtest.h>

#include <future>

namespace orrery::test {
namespace {

using namespace std::chrono_literals;

std::string bytesOf(int n) { return "photo " + std::to_string(n); }
std::string idOf(int n) { return "A" + std::to_string(n); }
std::string pathOf(int n) { return "2024/05/IMG_" + std::to_string(n) + ".JPG"; }

// The entry a finished earlier run left for photo n: one original at pathOf(n).
CatalogEntry entryOf(int n) {
    const std::string bytes = bytesOf(n);
    return CatalogEntry{.asset = AssetRow{.id = idOf(n), .created = Date{737'000'000}},
                        .base = "IMG_" + std::to_string(n),
                        .files = {CatalogFile{.path = pathOf(n), .role = Role::original(),
                                              .size = static_cast<int64_t>(bytes.size()),
                                              .sha256 = larkspur::Sha256::hexOf(bytes)}},
                        .complete = true,
                        .original = "IMG_" + std::to_string(n) + ".JPG"};
}

class Preparation : public ::testing::Test {
protected:
    std::unique_ptr<ScriptedPhotoSource> sourcePtr = std::make_unique<ScriptedPhotoSource>();
    std::unique_ptr<MemoryDrive> drivePtr = std::make_unique<MemoryDrive>();
    ScriptedPhotoSource& source() { return *sourcePtr; }
    MemoryDrive& drive() { return *drivePtr; }
    std::unique_ptr<MemoryCatalogStore> store = std::make_unique<MemoryCatalogStore>();
    RunSettings settings = testSettings();
    int64_t plansMade = 0;
    PlanFunction planner = [this](const LibrarySnapshot&, const std::map<std::string, std::vector<ResourceRow>>&,
                                  const Catalog&, const PlanOptions&) {
        ++plansMade;
        return Plan{};
    };
    MoveStep::StopAsked stopAsked = [] { return std::optional<StopReason>(); };

    Preparation() { startOver(); }

    // An empty library, drive and store (for the next row of a table).
    void startOver() {
        sourcePtr = std::make_unique<ScriptedPhotoSource>();
        drivePtr = std::make_unique<MemoryDrive>();
        drivePtr->setFreeBytes(int64_t{1} << 40);
        store = std::make_unique<MemoryCatalogStore>();
    }

    // Photo n in the library.
    void inLibrary(int n, std::optional<std::string> cloudId = {}) {
        source().add(AssetRow{.id = idOf(n), .cloudId = std::move(cloudId), .created = Date{737'000'000}},
                   {ScriptedResource::of(1, "IMG_" + std::to_string(n) + ".JPG", bytesOf(n))});
    }
    // A store holding entries for photos [0, count), each also on the drive unless `onDrive` says no.
    void catalogued(int count, const std::function<bool(int)>& onDrive = [](int) { return true; }) {
        Catalog catalog{.layout = settings.layout.kind};
        for (int n = 0; n < count; ++n) {
            catalog.entries.emplace(idOf(n), entryOf(n));
            if (onDrive(n)) drive().putFile(pathOf(n), bytesOf(n));
        }
        store = std::make_unique<MemoryCatalogStore>(catalog);
    }

    std::optional<RunPreparation::Prepared> prepare(RunPreparation::Outcome& outcome) {
        const RunPreparation::Ports ports{.source = source(),
                                          .drive = drive(),
                                          .store = *store,
                                          .plan = planner,
                                          .digest = [](const ResourceRow&, const std::string&) -> std::string {
                                              throw std::runtime_error("no digest in this test");
                                          },
                                          .stopAsked = stopAsked};
        // The stage takes the folder and leaves it to its caller to let go, as the driver does.
        outcome = RunPreparation::run(ports, settings);
        if (outcome.error) std::rethrow_exception(outcome.error);
        drive().unlockFolder();
        store->unlock();
        return std::move(outcome.prepared);
    }
};

// ---- A catalog taken back from the drive ----

TEST_F(Preparation, aTakenBackCatalogIsResetOnlyWhenFewerThanNineInTenLiveEntriesMatch) {
    struct Case {
        const char* name;
        int byId;      // entries whose asset is in the library by its id
        int byCloud;   // entries whose asset is in the library under another id, same cloud id
        bool allGone;  // every entry is gone
        bool reset;
    };
    for (const Case& c : {Case{"89 of 100", 89, 0, false, true}, Case{"90 of 100", 90, 0, false, false},
                          Case{"89 by id and 1 by cloud id", 89, 1, false, false},
                          Case{"all gone, none in the library", 0, 0, true, false}}) {
        SCOPED_TRACE(c.name);
        startOver();
        Catalog catalog{.layout = LayoutKind::byDate, .own = std::map<std::string, std::string>{{"Backup info/README.txt", "ab"}}};
        for (int n = 0; n < 100; ++n) {
            CatalogEntry entry = entryOf(n);
            entry.asset.cloudId = "C" + std::to_string(n);
            entry.gone = c.allGone;
            catalog.entries.emplace(entry.asset.id, entry);
            drive().putFile(pathOf(n), bytesOf(n));
        }
        for (int n = 0; n < c.byId; ++n) inLibrary(n);
        for (int n = c.byId; n < c.byId + c.byCloud; ++n)
            source().add(AssetRow{.id = "NEW" + std::to_string(n), .cloudId = "C" + std::to_string(n)});
        store = std::make_unique<MemoryCatalogStore>(catalog);
        settings.catalogTakenBack = true;

        RunPreparation::Outcome report;
        const auto prepared = prepare(report);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(report.startedFresh, c.reset);
        EXPECT_EQ(store->calls(CatalogOp::reset), c.reset ? 1 : 0);
        if (c.reset) {
            EXPECT_TRUE(prepared->catalog.entries.empty());
            EXPECT_TRUE(prepared->createdDates.empty());
            EXPECT_TRUE(store->entries().empty());
            // What the backup wrote is still its own, and the layout stays as loaded.
            EXPECT_EQ(prepared->catalog.own, catalog.own);
            EXPECT_EQ(prepared->catalog.layout, LayoutKind::byDate);
        } else {
            EXPECT_EQ(prepared->catalog.entries.size(), 100u);
            EXPECT_EQ(prepared->createdDates.size(), 100u);
        }
    }
}

// ---- Reading the library and the catalog ----

// A library whose reading fails.
class UnreadableLibrary : public ScriptedPhotoSource {
public:
    LibrarySnapshot snapshot(std::stop_token) override { throw SourceError(SourceFailure::other("library locked")); }
};

// The library and the catalog are read side by side; what either failure does must not
// depend on which reading ends first.
TEST_F(Preparation, aFailedReadOfTheLibraryOrTheCatalogEndsTheRunAsBeforeTheLibrarysFirst) {
    struct Case {
        const char* name;
        bool libraryFails;
        bool catalogFails;
    };
    for (const Case& c : {Case{"the catalog fails", false, true}, Case{"the library fails", true, false},
                          Case{"both fail", true, true}}) {
        SCOPED_TRACE(c.name);
        startOver();
        catalogued(3);
        if (c.libraryFails) sourcePtr = std::make_unique<UnreadableLibrary>();
        for (int n = 0; n < 3; ++n) inLibrary(n);
        if (c.catalogFails) store->failCall(CatalogOp::load, 1, DriveFailure::other("disk I/O error"));

        RunPreparation::Outcome report;
        if (c.libraryFails) {
            EXPECT_THROW(prepare(report), SourceError);
            EXPECT_FALSE(report.stop);
        } else {
            EXPECT_FALSE(prepare(report));
            EXPECT_EQ(report.stop, StopReason::catalogDamaged());
        }
        EXPECT_EQ(plansMade, 0);
        EXPECT_EQ(store->calls(CatalogOp::put), 0);
        EXPECT_EQ(store->calls(CatalogOp::setLayout), 0);
    }
}

TEST_F(Preparation, creationDatesAreThoseOfTheCatalogAsLoaded) {
    Catalog catalog{.layout = settings.layout.kind};
    for (int n = 0; n < 3; ++n) {
        CatalogEntry entry = entryOf(n);
        entry.asset.created = n == 1 ? std::nullopt : std::optional(Date{737'000'000.0 + n});
        catalog.entries.emplace(entry.asset.id, entry);
        drive().putFile(pathOf(n), bytesOf(n));
        inLibrary(n);
    }
    store = std::make_unique<MemoryCatalogStore>(catalog);

    RunPreparation::Outcome report;
    const auto prepared = prepare(report);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->createdDates,
              (std::map<std::string, std::optional<Date>>{
                  {idOf(0), Date{737'000'000}}, {idOf(1), std::nullopt}, {idOf(2), Date{737'000'002}}}));
}

TEST_F(Preparation, aCatalogThatWasNotTakenBackIsNeverReset) {
    catalogued(100);
    RunPreparation::Outcome report;
    ASSERT_TRUE(prepare(report));  // not one entry matches the empty library
    EXPECT_FALSE(report.startedFresh);
    EXPECT_EQ(store->calls(CatalogOp::reset), 0);
}

// ---- Files that vanished from the drive ----

TEST_F(Preparation, missingFilesAreHeldWhenThereAreMoreThanUsualOrMoreThanApproved) {
    struct Case {
        int total;
        int missing;
        std::optional<int64_t> approved;
        bool held;
    };
    for (const Case& c : {Case{10'000, 51, {}, true}, Case{1'000, 50, {}, false}, Case{400, 50, {}, true},
                          Case{400, 55, 60, false}, Case{400, 61, 60, true}}) {
        SCOPED_TRACE(std::to_string(c.missing) + " of " + std::to_string(c.total) +
                     (c.approved ? ", approved " + std::to_string(*c.approved) : ""));
        startOver();
        for (int n = 0; n < c.total; ++n) inLibrary(n);
        // Every fifth photo is missing, until there are enough.
        int missing = 0;
        std::set<std::string> gone;
        catalogued(c.total, [&](int n) {
            if (n % 5 != 3 || missing == c.missing) return true;
            ++missing;
            gone.insert(idOf(n));
            return false;
        });
        ASSERT_EQ(missing, c.missing);
        settings.missingApproved = c.approved;

        RunPreparation::Outcome report;
        const auto prepared = prepare(report);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(report.missingHeld, c.held ? c.missing : 0);
        const auto stored = store->entries();
        int64_t incomplete = 0;
        for (const auto& [id, entry] : prepared->catalog.entries) {
            if (entry.complete) continue;
            ++incomplete;
            EXPECT_TRUE(gone.contains(id)) << id;
            EXPECT_TRUE(entry.files.empty()) << id;
            EXPECT_EQ(stored.at(id), entry) << id;  // saved at once
        }
        EXPECT_EQ(incomplete, c.held ? 0 : c.missing);
        EXPECT_EQ(prepared->missingByAsset.size(), c.held ? 0u : static_cast<size_t>(c.missing));
        for (const auto& [id, count] : prepared->missingByAsset) EXPECT_EQ(count, 1) << id;
    }
}

// The planner's needs are asked while the drive is listed: they must be those of the
// catalog as the missing files left it, and a failed listing must leave with its own
// failure before anything else is asked or saved.
TEST_F(Preparation, theResourcesReadForThePlanAreThoseTheCatalogNeedsAfterTheMissingFiles) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "not held");
        startOver();
        for (int n = 0; n < 20; ++n) inLibrary(n);
        catalogued(20, [](int n) { return n != 4 && n != 11; });
        settings.missingApproved = held ? 1 : 2;
        std::set<std::string> given;
        planner = [&](const LibrarySnapshot&, const std::map<std::string, std::vector<ResourceRow>>& resources,
                      const Catalog&, const PlanOptions&) {
            for (const auto& [id, list] : resources) given.insert(id);
            return Plan{};
        };

        RunPreparation::Outcome report;
        ASSERT_TRUE(prepare(report));
        EXPECT_EQ(report.missingHeld, held ? 2 : 0);
        const std::set<std::string> expected =
            held ? std::set<std::string>{} : std::set<std::string>{idOf(4), idOf(11)};
        EXPECT_EQ(given, expected);
    }
}

TEST_F(Preparation, aFolderThatCannotBeListedEndsTheRunWithItsFailureAndNothingMoreAsked) {
    for (int n = 0; n < 20; ++n) inLibrary(n);
    catalogued(20, [](int n) { return n != 4; });
    drive().failCall(DriveOp::names, 1, DriveFailure::gone());

    RunPreparation::Outcome report;
    try {
        prepare(report);
        ADD_FAILURE() << "no failure";
    } catch (const DriveError& error) {
        EXPECT_EQ(error.failure(), DriveFailure::gone());
    }
    EXPECT_TRUE(source().resourceRequests().empty());
    EXPECT_EQ(store->calls(CatalogOp::put), 0);
    EXPECT_EQ(plansMade, 0);
}

// ---- The removal brake ----

TEST(RemovalBrake, holdsMoreThanFiftyMovesOrMoreThanATenthOfTheLiveEntries) {
    struct Case {
        const char* name;
        int moves;
        int distinct;  // the moves cycle through this many assets
        int live;
        int goneEntries;  // entries already gone, which do not count
        int64_t heldBack;
    };
    for (const Case& c : {Case{"51 moves of 17 assets, 1000 live", 51, 17, 1000, 0, 51},
                          Case{"50 moves of 50 assets, 1000 live", 50, 50, 1000, 0, 0},
                          Case{"30 of 250 live", 30, 30, 250, 0, 30}, Case{"25 of 250 live", 25, 25, 250, 0, 0},
                          Case{"25 of 240 live and 10 gone", 25, 25, 240, 10, 25},
                          Case{"1 move, no live entry", 1, 1, 0, 1, 1}}) {
        SCOPED_TRACE(c.name);
        Catalog catalog;
        for (int n = 0; n < c.live + c.goneEntries; ++n) {
            CatalogEntry entry = entryOf(n);
            entry.gone = n >= c.live;
            catalog.entries.emplace(entry.asset.id, entry);
        }
        Plan plan;
        plan.actions.push_back(Action{Action::Move{.asset = "K", .from = "a.jpg", .to = "b.jpg"}});
        for (int i = 0; i < c.moves; ++i) {
            const int n = i % c.distinct;
            plan.actions.push_back(Action{Action::MoveToRemoved{.asset = idOf(n), .from = pathOf(n) + std::to_string(i),
                                                                .to = "Removed from Photos/" + std::to_string(i)}});
            if (i < c.distinct) plan.departed.push_back(idOf(n));
        }
        plan.actions.push_back(Action{Action::MarkGone{.asset = "G", .path = "g.jpg"}});
        plan.departed.push_back("G");
        const Plan before = plan;

        EXPECT_EQ(RunPreparation::brakeRemovals(plan, catalog), c.heldBack);
        if (c.heldBack == 0) {
            EXPECT_EQ(plan, before);
        } else {
            // Only the moves into the Removed folder go; the others keep their order.
            ASSERT_EQ(plan.actions.size(), 2u);
            EXPECT_TRUE(plan.actions[0].is<Action::Move>());
            EXPECT_TRUE(plan.actions[1].is<Action::MarkGone>());
            EXPECT_EQ(plan.departed, std::vector<std::string>{"G"});
        }
    }
}

// A backup of 250 photos; then 25 leave the library (not braked: 25 is not more than a
// tenth of 250), then 30 more (braked: more than a tenth of the 225 live entries).
TEST(RemovalBrakeInARun, aTenthOfTheLiveEntriesMayGoToTheRemovedFolderAndNoMore) {
    auto source = std::make_shared<ScriptedPhotoSource>();
    auto drive = std::make_shared<MemoryDrive>();
    drive->setFreeBytes(int64_t{1} << 40);
    auto store = std::make_shared<MemoryCatalogStore>();
    RunSettings settings = testSettings();
    settings.removedFolder = true;
    for (int n = 0; n < 250; ++n) source->addPhoto(idOf(n), "IMG_" + std::to_string(n) + ".JPG", bytesOf(n));
    const auto run = [&] {
        BackupDriver driver({source, drive, store, std::make_shared<SwitchedNetworkWatch>()}, settings);
        return driver.run();
    };
    const auto inRemoved = [&] {
        int64_t count = 0;
        for (const auto& [path, bytes] : drive->files()) count += path.starts_with("Removed from Photos/") ? 1 : 0;
        return count;
    };
    ASSERT_EQ(run().copied, 250);

    for (int n = 0; n < 25; ++n) source->removeAsset(idOf(n));
    const RunReport some = run();
    EXPECT_EQ(some.stop, std::nullopt);
    EXPECT_EQ(some.heldBack, 0);
    EXPECT_EQ(some.removed, 25);
    EXPECT_EQ(inRemoved(), 25);

    for (int n = 25; n < 55; ++n) source->removeAsset(idOf(n));
    const RunReport many = run();
    EXPECT_EQ(many.stop, std::nullopt);
    EXPECT_EQ(many.heldBack, 30);
    EXPECT_EQ(many.removed, 0);
    EXPECT_EQ(inRemoved(), 25);
    for (int n = 25; n < 55; ++n) {
        const CatalogEntry entry = store->entries().at(idOf(n));
        EXPECT_FALSE(entry.gone) << n;
        ASSERT_EQ(entry.files.size(), 1u);
        EXPECT_FALSE(entry.files[0].isRemoved()) << n;
        EXPECT_EQ(drive->bytes(entry.files[0].path), bytesOf(n));  // still in place
    }

    settings.removalBrake = false;  // the user lets them go
    EXPECT_EQ(run().removed, 30);
    EXPECT_EQ(inRemoved(), 55);
}

// ---- A stop during re-attachment ----

TEST_F(Preparation, aStopAskedDuringReattachmentEndsTheRunBeforeTheMissingFilesAndThePlan) {
    // Two vanished entries, each found again under a new id by its cloud id.
    Catalog catalog{.layout = settings.layout.kind};
    for (int n = 0; n < 2; ++n) {
        CatalogEntry entry = entryOf(n);
        entry.asset.cloudId = "C" + std::to_string(n);
        catalog.entries.emplace(entry.asset.id, entry);
        source().add(AssetRow{.id = "NEW" + std::to_string(n), .cloudId = entry.asset.cloudId, .created = Date{737'000'000}},
                   {ScriptedResource::of(1, "IMG_" + std::to_string(n) + ".JPG", bytesOf(n))});
    }
    store = std::make_unique<MemoryCatalogStore>(catalog);
    int asked = 0;
    stopAsked = [&]() -> std::optional<StopReason> {
        if (++asked == 1) return std::nullopt;
        return StopReason::user();
    };

    RunPreparation::Outcome report;
    EXPECT_FALSE(prepare(report));
    EXPECT_EQ(report.stop, StopReason::user());
    EXPECT_EQ(report.adopted, 1);  // the first candidate, before the stop
    EXPECT_TRUE(store->entries().contains("NEW0"));
    EXPECT_TRUE(store->entries().contains("A1"));
    EXPECT_EQ(plansMade, 0);
    EXPECT_EQ(drive().callCount(DriveOp::names), 0);  // the missing-files check lists folders
    EXPECT_EQ(report.missingHeld, 0);
}

// Re-attachment is looked for only when an asset lacks an entry and an entry lacks an
// asset; rows repeating an identifier must not pass for entries that are there.
class RepeatedRows : public ScriptedPhotoSource {
public:
    LibrarySnapshot snapshot(std::stop_token stop) override {
        LibrarySnapshot snapshot = ScriptedPhotoSource::snapshot(stop);
        snapshot.assets.push_back(snapshot.assets.front());
        return snapshot;
    }
};

TEST_F(Preparation, anEntryWhoseAssetChangedItsIdentifierIsReattachedWhatEverElseTheLibraryHolds) {
    struct Case {
        const char* name;
        bool repeated;  // the library repeats the row of a recorded asset
        bool hidden;    // the library also holds a hidden asset that was never backed up
    };
    for (const Case& c : {Case{"plain", false, false}, Case{"a repeated row", true, false},
                          Case{"a hidden asset without entry", false, true}}) {
        SCOPED_TRACE(c.name);
        startOver();
        if (c.repeated) sourcePtr = std::make_unique<RepeatedRows>();
        Catalog catalog{.layout = settings.layout.kind};
        for (int n = 0; n < 2; ++n) {
            CatalogEntry entry = entryOf(n);
            entry.asset.cloudId = "C" + std::to_string(n);
            catalog.entries.emplace(entry.asset.id, entry);
            drive().putFile(pathOf(n), bytesOf(n));
        }
        store = std::make_unique<MemoryCatalogStore>(catalog);
        inLibrary(0);
        if (c.hidden)
            source().add(AssetRow{.id = "H", .created = Date{737'000'000}, .hidden = true},
                         {ScriptedResource::of(1, "H.JPG", "hidden")});
        inLibrary(1);
        source().removeAsset(idOf(1));
        source().add(AssetRow{.id = "NEW1", .cloudId = "C1", .created = Date{737'000'000}},
                     {ScriptedResource::of(1, "IMG_1.JPG", bytesOf(1))});

        RunPreparation::Outcome report;
        const auto prepared = prepare(report);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(report.adopted, 1);
        EXPECT_TRUE(prepared->catalog.entries.contains("NEW1"));
        EXPECT_FALSE(prepared->catalog.entries.contains(idOf(1)));
    }
}

// ---- Names occupied on the drive ----

TEST_F(Preparation, occupiedTargetsAreUnknownPlannedPathsTheDriveHoldsEachFolderListedOnce) {
    drive().putFile("2024/05/IMG_1.JPG", "someone's").putFile("2024/05/img_2.jpg", "other case")
        .putFile("2024/05/KNOWN.JPG", "ours").putFile("2024/06/moved.jpg", "x").putFile("Removed from Photos/r.jpg", "y")
        .putFile("2024/07/gone.jpg", "z").putFile("2024/07/replaced.jpg", "w");
    std::map<std::string, CatalogEntry> entries;
    CatalogEntry known = entryOf(9);
    known.files[0].path = "2024/05/known.jpg";  // the same name key as KNOWN.JPG
    entries.emplace(known.asset.id, known);

    Plan plan;
    plan.actions = {
        Action{Action::Move{.asset = "M", .from = "x/a.jpg", .to = "2024/06/moved.jpg"}},
        Action{Action::MoveToRemoved{.asset = "R", .from = "x/r.jpg", .to = "Removed from Photos/r.jpg"}},
        Action{Action::MarkGone{.asset = "G", .path = "2024/07/gone.jpg"}},
        Action{Action::Copy{.asset = "C",
                            .resource = ResourceRow{.type = 1, .filename = "IMG_1.JPG"},
                            .to = {Spot{.path = "2024/05/IMG_1.JPG", .role = Role::original()},
                                   Spot{.path = "2024/05/IMG_2.JPG", .role = Role::original()},
                                   Spot{.path = "2024/05/known.JPG", .role = Role::original()},
                                   Spot{.path = "2024/05/free.JPG", .role = Role::original()},
                                   Spot{.path = "2024/07/replaced.jpg", .role = Role::original(), .replacing = true}}}},
    };
    EXPECT_EQ(RunPreparation::occupiedTargets(plan, entries, drive()),
              (std::set<std::string>{"2024/05/IMG_1.JPG", "2024/05/IMG_2.JPG", "2024/06/moved.jpg",
                                     "Removed from Photos/r.jpg"}));
    // 2024/05, 2024/06 and Removed from Photos; never 2024/07 (a mark and a replacement).
    EXPECT_EQ(drive().callCount(DriveOp::names), 3);
}

TEST_F(Preparation, aFileTheCatalogDoesNotKnowAtAPlannedPathMakesThePlanChooseAnotherName) {
    settings.info.reset();
    planner = [this](const LibrarySnapshot& s, const std::map<std::string, std::vector<ResourceRow>>& r, const Catalog& c,
                     const PlanOptions& o) {
        ++plansMade;
        return BackupPlanner::plan(s, r, c, o);
    };
    inLibrary(1);
    // Where the photo would go by default, found by a first plan.
    RunPreparation::Outcome probe;
    const auto first = prepare(probe);
    ASSERT_TRUE(first);
    const Spot planned = first->plan.actions.at(0).as<Action::Copy>()->to.at(0);

    store = std::make_unique<MemoryCatalogStore>();
    plansMade = 0;
    drive().putFile(planned.path, "the user's own file");  // other bytes: not taken for the copy
    RunPreparation::Outcome report;
    const auto prepared = prepare(report);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(report.foundOnDrive, 0);
    EXPECT_EQ(prepared->options.takenOnDrive, std::set<std::string>{planned.path});
    EXPECT_EQ(plansMade, 2);  // the first plan, and one with the taken name
    const std::string path = prepared->plan.actions.at(0).as<Action::Copy>()->to.at(0).path;
    EXPECT_NE(path, planned.path);
    EXPECT_EQ(path, RecordWriter::numberedPath(planned.path, 2));
}

// ---- The folder's lock ----

TEST_F(Preparation, theFolderIsTakenOnceTheCatalogIsReadAndBeforeTheStoreOrTheDriveChanges) {
    // A catalog taken back from another library: the stage would reset it first of all.
    Catalog catalog{.layout = LayoutKind::byDate};
    catalog.entries.emplace(idOf(1), entryOf(1));
    store = std::make_unique<MemoryCatalogStore>(catalog);
    settings.catalogTakenBack = true;
    drive().putFile("Backup info/In progress/left.part", "half");
    drive().takeElsewhere();
    RunPreparation::Outcome report;
    EXPECT_EQ(failureOf([&] { prepare(report); }), DriveFailure::other(Words::folderBusy()));
    EXPECT_EQ(store->calls(CatalogOp::load), 1);
    for (const CatalogOp op : {CatalogOp::reset, CatalogOp::setLayout, CatalogOp::putOwn, CatalogOp::put})
        EXPECT_EQ(store->calls(op), 0) << catalogOpName(op);
    EXPECT_EQ(drive().bytes("Backup info/In progress/left.part"), "half");
    EXPECT_FALSE(drive().exists(std::string(BackupFiles::info)));
}

TEST_F(Preparation, anIdentityFileTheDriveRefusesEndsTheRunWithWhy) {
    settings.info = BackupInfo::make("5B1E2C4A-0000-4000-8000-000000000001", LayoutKind::byDate);
    drive().failCall(DriveOp::write, 1, DriveFailure::other("Read-only file system"));
    inLibrary(1);
    RunPreparation::Outcome report;
    EXPECT_FALSE(prepare(report));
    EXPECT_EQ(report.stop, StopReason::failed("can't write Backup info/backup.json: Read-only file system"));
    EXPECT_EQ(plansMade, 0);
}

// ---- The identity file ----

TEST_F(Preparation, theIdentityFileIsWrittenAndOwnStoredOnlyWhenTheSettingsHoldIt) {
    for (const bool withInfo : {false, true}) {
        SCOPED_TRACE(withInfo ? "with info" : "without info");
        startOver();
        settings.info = withInfo ? std::optional(BackupInfo::make("5B1E2C4A-0000-4000-8000-000000000001",
                                                                  LayoutKind::yearThenAlbum))
                                 : std::nullopt;
        RunPreparation::Outcome report;
        const auto prepared = prepare(report);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(drive().bytes(std::string(BackupFiles::info)).has_value(), withInfo);
        EXPECT_EQ(prepared->catalog.own.has_value(), withInfo);
        if (!withInfo) {
            EXPECT_EQ(store->calls(CatalogOp::putOwn), 0);
        } else {
            // The stored own map knows the file, so a later run sees it as the backup's own.
            const auto stored = store->load();
            ASSERT_TRUE(stored && stored->own);
            EXPECT_EQ(stored->own->at(std::string(BackupFiles::info)),
                      larkspur::Sha256::hexOf(*drive().bytes(std::string(BackupFiles::info))));
            // The file carries the catalog's layout, not the one it was handed.
            const auto written = BackupInfo::decoded(*drive().bytes(std::string(BackupFiles::info)));
            ASSERT_TRUE(written);
            EXPECT_EQ(written->layout, settings.layout.kind);
        }
    }
}

// ---- The albums ----

TEST_F(Preparation, theAlbumsAreStoredOnlyWhenThePlanChangesOrAddsOne) {
    const CatalogAlbum trip{.title = "Trip", .year = 2024, .folder = "2024/Trip"};
    const CatalogAlbum renamed{.title = "Road trip", .year = 2024, .folder = "2024/Road trip"};
    const CatalogAlbum garden{.title = "Garden", .year = 2023, .folder = "2023/Garden"};
    struct Case {
        const char* name;
        std::map<std::string, CatalogAlbum> planned;
        bool stored;
        std::map<std::string, CatalogAlbum> after;
    };
    const std::vector<Case> cases{
        {"none planned", {}, false, {{"T", trip}}},
        {"the same album", {{"T", trip}}, false, {{"T", trip}}},
        {"the album changed", {{"T", renamed}}, true, {{"T", renamed}}},
        {"a new album", {{"G", garden}}, true, {{"G", garden}, {"T", trip}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        store = std::make_unique<MemoryCatalogStore>(Catalog{.layout = settings.layout.kind, .albums = {{"T", trip}}});
        planner = [&](const LibrarySnapshot&, const std::map<std::string, std::vector<ResourceRow>>&, const Catalog&,
                      const PlanOptions&) { return Plan{.albums = c.planned}; };
        RunPreparation::Outcome report;
        const auto prepared = prepare(report);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(store->calls(CatalogOp::putAlbums), c.stored ? 1 : 0);
        EXPECT_EQ(prepared->catalog.albums, c.after);
        const auto stored = store->load();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->albums, c.after);
    }
}

// ---- A plan with no copies ----

// Records what the carry was set to.
class CarryWatch : public MemoryCatalogStore {
public:
    void setCarry(const std::optional<JobCarry>& carry) override {
        carriesSet.push_back(carry);
        MemoryCatalogStore::setCarry(carry);
    }
    std::vector<std::optional<JobCarry>> carriesSet;
};

TEST(PreparationInTheDriver, aPlanWithNoCopiesChecksNoRoomWritesNoCarryAndStillStartsCopying) {
    auto source = std::make_shared<ScriptedPhotoSource>();
    auto drive = std::make_shared<MemoryDrive>();
    drive->setFreeBytes(1 << 20);  // room for the records; any room check would stop the run
    auto store = std::make_shared<CarryWatch>();
    RunSettings settings = testSettings();
    settings.floor = int64_t{1} << 30;
    std::vector<RunProgress::Phase> phases;
    std::mutex lock;
    BackupDriver driver({source, drive, store, std::make_shared<SwitchedNetworkWatch>()}, settings,
                        [&](const RunProgress& p) {
                            std::scoped_lock hold(lock);
                            if (phases.empty() || phases.back() != p.phase) phases.push_back(p.phase);
                        },
                        std::make_shared<ManualClock>());
    auto running = std::async(std::launch::async, [&] { return driver.run(); });
    // Only the `start` event lets the loop go on to its end; without it the run waits.
    if (running.wait_for(20s) != std::future_status::ready) {
        driver.stop(StopReason::user());
        FAIL() << "the run did not start";
    }
    const RunReport report = running.get();
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_EQ(report.planned, 0);
    EXPECT_EQ(phases, (std::vector{RunProgress::Phase::looking, RunProgress::Phase::copying,
                                   RunProgress::Phase::finishing}));
    // The only carry written is the one the finished run removes.
    EXPECT_EQ(store->carriesSet, std::vector<std::optional<JobCarry>>{std::nullopt});
}

}  // namespace
}  // namespace orrery::test
