/*
 * Drives the planner through successive runs on a made-up library and checks the file changes it
 * asks for. Library holds the assets, albums and resources; Backup.plan reads just the resources
 * that needsResources names, plans from them and the catalog, and checks the result with
 * expectSound. Backup.run then records the outcome in the catalog, so the next run starts from it,
 * and expectInStep confirms that nothing is left to do. A typical test runs once, changes the
 * library, runs again and compares the exact actions in order.
 */
#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/plan/PlannerAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

using namespace orrery;
using namespace orrery::BackupPlanner;

namespace {

const Date june2024 = Date::fromUnix(1718000000);     // 2024-06-10
const Date december2026 = Date::fromUnix(1797163200);  // 2026-12-13 12:00 UTC
const std::string hash(64, 'a');

// The size defaults to 100 so that byte totals are easy to follow; std::nullopt stands for a size
// the library does not know.
ResourceRow resource(int64_t type, std::string filename, std::optional<int64_t> size = 100) {
    return ResourceRow{.type = type, .filename = std::move(filename), .size = size};
}

Action moveFile(std::string asset, std::string from, std::string to) {
    return Action{Action::Move{.asset = std::move(asset), .from = std::move(from), .to = std::move(to)}};
}
Action goneMark(std::string asset, std::string path) {
    return Action{Action::MarkGone{.asset = std::move(asset), .path = std::move(path)}};
}
Action moveToRemoved(std::string asset, std::string from, std::string to) {
    return Action{Action::MoveToRemoved{.asset = std::move(asset), .from = std::move(from), .to = std::move(to)}};
}
// replacing is true when the copy writes over a file the backup already has at that path, and
// false when the path must be new.
Spot plannedSpot(std::string path, Role role, bool replacing = false) {
    return Spot{.path = std::move(path), .role = std::move(role), .replacing = replacing};
}
Action copy(std::string asset, ResourceRow resource, std::vector<Spot> to) {
    return Action{Action::Copy{.asset = std::move(asset), .resource = std::move(resource), .to = std::move(to)}};
}

using Actions = std::vector<Action>;
using Ids = std::vector<std::string>;

// A small library: assets in order, albums with their members, resources by asset.
struct Library {
    LibrarySnapshot snapshot;
    std::map<std::string, std::vector<ResourceRow>> resources;

    // The returned reference points into the assets vector, so the next add may invalidate it; set
    // fields on it at once or go through asset(). The parameter hides the member of the same name,
    // hence this->.
    AssetRow& add(std::string id, std::vector<ResourceRow> resources) {
        this->resources[id] = std::move(resources);
        return snapshot.assets.emplace_back(AssetRow{.id = id, .created = june2024, .modified = june2024});
    }
    // Gives the first row with the identifier. The result of the search is dereferenced unchecked,
    // so the asset must exist.
    AssetRow& asset(const std::string& id) {
        return *std::ranges::find(snapshot.assets, id, &AssetRow::id);
    }
    // Takes the asset out of its albums as well, so no album is left naming a member that the
    // library lacks.
    void remove(const std::string& id) {
        std::erase_if(snapshot.assets, [&](const AssetRow& a) { return a.id == id; });
        resources.erase(id);
        for (AlbumRow& album : snapshot.albums) std::erase(album.members, id);
    }
    // An album with the same identifier is replaced and goes to the end of the list. This is how
    // tests rename an album or change its members, and it also changes the album order that the
    // planner sees.
    void album(std::string id, std::string title, std::vector<std::string> members) {
        std::erase_if(snapshot.albums, [&](const AlbumRow& a) { return a.id == id; });
        snapshot.albums.push_back(AlbumRow{.id = std::move(id), .title = std::move(title), .members = std::move(members)});
    }
};

// Checks what every plan must hold, whatever its inputs.
void expectSound(const Plan& plan) {
    // Three rules are checked: moves and marks come before the first copy, no two copies go to the
    // same new path, and copyCount is the number of destinations and not of copy actions. A copy
    // to two folders counts as 2.
    int64_t spots = 0;
    std::set<std::string> fresh;
    bool copiesBegun = false;
    for (const Action& action : plan.actions) {
        const auto* c = action.as<Action::Copy>();
        if (!c) {
            EXPECT_FALSE(copiesBegun) << "a change after a copy";
            continue;
        }
        copiesBegun = true;
        EXPECT_FALSE(c->to.empty());
        EXPECT_TRUE(c->resource.role().has_value());
        spots += static_cast<int64_t>(c->to.size());
        // Replacing spots are left out of the uniqueness check, since their path is meant to be in
        // use already.
        for (const Spot& s : c->to)
            if (!s.replacing) {
                EXPECT_TRUE(fresh.insert(s.path).second) << "two copies to " << s.path;
            }
    }
    EXPECT_EQ(plan.copyCount, spots);
}

// A backup of a library, run after run: each run reads only the resources the planner
// asks for, plans, and records the plan's outcome as if every file landed.
struct Backup {
    // An unset only means no selection, so the whole library takes part. The fixed run date puts
    // departed files under 2026-12-13.
    PlanOptions options{.layout = Layout::make(LayoutKind::yearThenAlbum, Calendar{.timeZone = "UTC"}, std::nullopt),
                        .removedFolder = false,
                        .includeHidden = false,
                        .only = std::nullopt,
                        .runDate = december2026,
                        .takenOnDrive = {}};
    Catalog catalog;

    Plan plan(const Library& library) const {
        // Resources are handed over only for the assets that needsResources asks for, as in a real
        // run. If it failed to name a changed asset, the change would be missing from the plan and
        // the test would notice.
        std::map<std::string, std::vector<ResourceRow>> read;
        for (const std::string& id : needsResources(library.snapshot, catalog.entries, catalog.albums, options.layout,
                                                    options.includeHidden, options.only))
            if (auto it = library.resources.find(id); it != library.resources.end()) read.insert(*it);
        Plan result = BackupPlanner::plan(library.snapshot, read, catalog, options);
        expectSound(result);
        // Planning the same input twice must give equal plans, so a result that hangs on unordered
        // iteration or leftover state is caught in each test that plans through here.
        EXPECT_EQ(BackupPlanner::plan(library.snapshot, read, catalog, options), result) << "not deterministic";
        return result;
    }

    Plan run(const Library& library) {
        Plan result = plan(library);
        // An asset is done when it was settled without copies or when the plan copies something
        // for it. Rows of other assets, such as hidden ones left out of the run, are not passed to
        // the catalog as landed.
        std::set<std::string> done(result.settled.begin(), result.settled.end());
        for (const Action& action : result.actions)
            if (const auto* c = action.as<Action::Copy>()) done.insert(c->asset);
        std::vector<AssetRow> landed;
        for (const AssetRow& asset : library.snapshot.assets)
            if (done.contains(asset.id)) landed.push_back(asset);
        // The callback reports each copied file as landed. Returning an empty optional instead
        // would mean that the file failed, which AnIncompleteAssetGetsOnlyItsMissingFiles makes
        // use of. An unknown size is recorded as 0.
        catalog.applyPlan(result, landed, [](const Spot&, const ResourceRow& resource) {
            return std::optional<Sealed>(Sealed{.size = resource.size.value_or(0), .sha256 = hash});
        });
        return result;
    }

    // After a run the backup is in step: the next plan has nothing to do.
    void expectInStep(const Library& library) const {
        // plan leaves the catalog as it is, so this check can sit between runs without affecting
        // the next one.
        const Plan next = plan(library);
        EXPECT_EQ(next.actions, Actions{});
        EXPECT_TRUE(next.newEntries.empty());
    }
};

// A still of 100 bytes and its video of 50. The video has the paired role and goes into the
// "Originals and extras" subfolder.
std::vector<ResourceRow> livePhoto(const std::string& stem) { return {resource(1, stem + ".HEIC"), resource(9, stem + ".MOV", 50)}; }

TEST(BackupPlanner, NewAssetsGetTheirFilesInEveryExpectedFolder) {
    Library library;
    // The resource of type 8 gets no file, and the missing size of the video shows up in
    // unknownSizes.
    library.add("A", {resource(1, "IMG_1.HEIC"), resource(8, "thumb.jpg"), resource(9, "IMG_1.MOV", std::nullopt)});
    library.add("B", {resource(1, "IMG_2.HEIC")});
    library.add("C", {resource(8, "x.jpg"), resource(19, "y.dat")});  // nothing it has is ever copied
    library.album("t", "Trip", {"A", "B"});
    library.album("b", "Beach", {"A"});
    Backup backup;

    const Plan plan = backup.run(library);
    EXPECT_EQ(plan.actions,
              (Actions{copy("A", resource(1, "IMG_1.HEIC"), {plannedSpot("2024/Trip/IMG_1.HEIC", Role::original()),
                                                        plannedSpot("2024/Beach/IMG_1.HEIC", Role::original())}),
                       copy("A", resource(9, "IMG_1.MOV", std::nullopt),
                            {plannedSpot("2024/Trip/Originals and extras/IMG_1.MOV", Role::paired()),
                             plannedSpot("2024/Beach/Originals and extras/IMG_1.MOV", Role::paired())}),
                       copy("B", resource(1, "IMG_2.HEIC"), {plannedSpot("2024/Trip/IMG_2.HEIC", Role::original())})}));
    EXPECT_EQ(plan.newEntries, (std::map<std::string, NewEntry>{{"A", {.base = "IMG_1", .original = "IMG_1.HEIC"}},
                                                                 {"B", {.base = "IMG_2", .original = "IMG_2.HEIC"}}}));
    // C has nothing to copy, so it is settled at once and gets no new entry; otherwise it would be
    // looked at again on each run.
    EXPECT_EQ(plan.settled, Ids{"C"});
    // A's two files go to two folders each and B's one file to one: 2 + 2 + 1 = 5. Known bytes are
    // 2 x 100 for A's still and 100 for B's; the video's two destinations are the two unknown
    // sizes.
    EXPECT_EQ(plan.copyCount, 5);
    EXPECT_EQ(plan.knownBytes, 300);
    EXPECT_EQ(plan.unknownSizes, 2);
    // The second album folder is an extra copy of each of A's files; only the HEIC has a size.
    EXPECT_EQ(plan.extraCopies, 2);
    EXPECT_EQ(plan.extraBytes, 100);
    EXPECT_EQ(plan.albums.at("t").folder, "2024/Trip");
    EXPECT_EQ(plan.albums.at("b").folder, "2024/Beach");
    backup.expectInStep(library);
}

// Sizes are the library's word: totals of huge ones stop at the largest count instead of
// wrapping round to a small or negative one.
TEST(BackupPlanner, TotalsOfHugeSizesStopAtTheLargestCount) {
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    Library library;
    // largest / 2 + 1 is 2^62, so A and B together need 2^63, one more than an int64_t holds. C is
    // in two albums, so its second copy is the one extra, and largest - 1 still fits extraBytes
    // exactly.
    library.add("A", {resource(1, "IMG_1.HEIC", largest / 2 + 1)});
    library.add("B", {resource(1, "IMG_2.HEIC", largest / 2 + 1)});
    library.add("C", {resource(1, "IMG_3.HEIC", largest - 1)});
    library.album("t", "Trip", {"C"});
    library.album("b", "Beach", {"C"});
    const Plan plan = Backup{}.plan(library);
    EXPECT_EQ(plan.copyCount, 4);
    EXPECT_EQ(plan.knownBytes, largest);
    EXPECT_EQ(plan.extraBytes, largest - 1);
}

TEST(BackupPlanner, AnAssetWithoutItsResourcesIsLeftOut) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    Backup backup;
    // The planner is called directly with no resources at all. A is neither settled nor given an
    // entry, so a later run that has its resources can still plan it.
    const Plan plan = BackupPlanner::plan(library.snapshot, {}, backup.catalog, backup.options);
    EXPECT_EQ(plan, Plan{});
}

TEST(BackupPlanner, AnAlbumRenamedOrLeftForAnotherMovesTheFilesWithoutCopying) {
    const struct {
        std::string title;
        std::function<void(Library&)> change;
        std::string folder;
    } cases[] = {
        {"renamed", [](Library& l) { l.album("t", "Paris", {"A"}); }, "2024/Paris"},
        {"moved to another album",
         [](Library& l) {
             // Trip is emptied but stays in the library, so the files move because A left the
             // album and not because the album is gone.
             l.album("t", "Trip", {});
             l.album("z", "Zoo", {"A"});
         },
         "2024/Zoo"},
        {"taken out of every album", [](Library& l) { l.album("t", "Trip", {}); }, "2024/06"},
    };
    for (const auto& c : cases) {
        Library library;
        library.add("A", livePhoto("IMG_1"));
        library.album("t", "Trip", {"A"});
        Backup backup;
        backup.run(library);
        c.change(library);

        const Plan plan = backup.run(library);
        // Both files move together, each keeping its name and its place relative to the folder.
        // Without an album the target is the month folder, "2024/06".
        EXPECT_EQ(plan.actions,
                  (Actions{moveFile("A", "2024/Trip/IMG_1.HEIC", c.folder + "/IMG_1.HEIC"),
                           moveFile("A", "2024/Trip/Originals and extras/IMG_1.MOV",
                                c.folder + "/Originals and extras/IMG_1.MOV")}))
            << c.title;
        EXPECT_EQ(plan.copyCount, 0) << c.title;
        // With moves alone and no copy, the asset counts as settled, and that is how Backup.run
        // knows to record its row.
        EXPECT_EQ(plan.settled, Ids{"A"}) << c.title;
        backup.expectInStep(library);
    }
}

TEST(BackupPlanner, MovedFilesTakeANumberedStemWhenTheirNamesPairWithAnotherPhoto) {
    Library library;
    library.add("A", {resource(1, "IMG_1.HEIC"), resource(5, "IMG_1.JPG")});
    library.add("B", {resource(1, "IMG_1.PNG")});
    library.album("t", "Trip", {"A"});
    library.album("p", "Paris", {"B"});
    Backup backup;
    backup.run(library);
    library.album("t", "Trip", {});
    // B is already in Paris under the base IMG_1. A's files must share one stem to stay
    // recognisable as a pair, so both become "IMG_1 (2)", with "_edited" after the number.
    library.album("p", "Paris", {"B", "A"});

    // B's IMG_1.PNG shares no name with A's files, but it shares their base key.
    EXPECT_EQ(backup.run(library).actions,
              (Actions{moveFile("A", "2024/Trip/IMG_1.HEIC", "2024/Paris/IMG_1 (2).HEIC"),
                       moveFile("A", "2024/Trip/Originals and extras/IMG_1_edited.JPG",
                            "2024/Paris/Originals and extras/IMG_1 (2)_edited.JPG")}));
    backup.expectInStep(library);
}

TEST(BackupPlanner, AnAssetAddedToASecondAlbumIsCopiedThereAndKeepsItsFirstFolder) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    library.album("t", "Trip", {"A"});
    Backup backup;
    backup.run(library);
    library.album("b", "Beach", {"A"});

    const Plan plan = backup.run(library);
    EXPECT_EQ(plan.actions,
              (Actions{copy("A", resource(1, "IMG_1.HEIC"), {plannedSpot("2024/Beach/IMG_1.HEIC", Role::original())}),
                       copy("A", resource(9, "IMG_1.MOV", 50),
                            {plannedSpot("2024/Beach/Originals and extras/IMG_1.MOV", Role::paired())})}));
    // One spot per copy: the count of extra copies is over the spots of this run only.
    EXPECT_EQ(plan.copyCount, 2);
    EXPECT_EQ(plan.extraCopies, 0);
    // An asset with copies still to make is not settled; it counts as done through its copies.
    EXPECT_TRUE(plan.settled.empty());
    backup.expectInStep(library);

    // Taken out of the first album again: those files no longer stand for it.
    library.album("t", "Trip", {});
    // The Beach files already hold both resources, so the Trip files are marked gone where they
    // lie and nothing is moved.
    EXPECT_EQ(backup.run(library).actions, (Actions{goneMark("A", "2024/Trip/IMG_1.HEIC"),
                                                    goneMark("A", "2024/Trip/Originals and extras/IMG_1.MOV")}));
    backup.expectInStep(library);
}

// A library of one photo edited in June 2024: original, edit and adjustments.
Library withEditedPhoto() {
    // Type 5 is filed as IMG_1_edited.JPG and type 7 as IMG_1.AAE, both in the extras folder,
    // while the original stays at the top.
    Library library;
    AssetRow& row = library.add("A", {resource(1, "IMG_1.HEIC"), resource(5, "IMG_1.JPG"), resource(7, "Adjustments.plist")});
    row.edited = true;
    row.adjusted = june2024;
    return library;
}

TEST(BackupPlanner, AChangedEditReplacesTheEditFilesAndLeavesTheOriginal) {
    Library library = withEditedPhoto();
    Backup backup;
    backup.run(library);

    // The new adjustment date is what makes the planner ask for A's resources again; a changed
    // size in the resources alone would not be seen, since needsResources is not given them.
    library.asset("A").adjusted = Date::fromUnix(1718100000);
    library.resources["A"] = {resource(1, "IMG_1.HEIC"), resource(5, "IMG_1.JPG", 120), resource(7, "Adjustments.plist", 8)};
    const Plan plan = backup.run(library);
    // Both spots keep their paths and are marked as replacing. The original is not copied again,
    // so the known bytes are 120 + 8 = 128.
    EXPECT_EQ(plan.actions,
              (Actions{copy("A", resource(5, "IMG_1.JPG", 120),
                            {plannedSpot("2024/06/Originals and extras/IMG_1_edited.JPG", Role::edited(), true)}),
                       copy("A", resource(7, "Adjustments.plist", 8),
                            {plannedSpot("2024/06/Originals and extras/IMG_1.AAE", Role::adjustments(), true)})}));
    EXPECT_EQ(plan.copyCount, 2);
    EXPECT_EQ(plan.knownBytes, 128);
    EXPECT_EQ(plan.extraCopies, 0);
    backup.expectInStep(library);
}

// A library that writes its edits over (a Pictures folder's sidecars) leaves the drive the
// only earlier version of an edit: its file is set aside where it lies and the new one named
// beside it, a number further at each change; the original is never copied again.
TEST(BackupPlanner, AnEditItsLibraryWritesOverKeepsEachEarlierVersionSetAside) {
    Library library;
    library.snapshot.editsWrittenOver = true;
    library.add("A", {resource(1, "IMG_1.JPG"), resource(7, "IMG_1.JPG.xmp", 10)}).adjusted = june2024;
    Backup backup;
    backup.run(library);

    const std::string extras = "2024/06/Originals and extras/";
    // Each round builds on the last. The first change marks IMG_1.AAE gone and writes "IMG_1
    // (2).AAE"; the second marks that one gone and writes "(3)". A name once set aside is not used
    // again, or the earlier version would be lost.
    for (const auto& [adjusted, size, earlier, next] :
         {std::tuple{1718100000, 12, "IMG_1.AAE", "IMG_1 (2).AAE"}, std::tuple{1718200000, 9, "IMG_1 (2).AAE", "IMG_1 (3).AAE"}}) {
        library.asset("A").adjusted = Date::fromUnix(adjusted);
        library.resources["A"] = {resource(1, "IMG_1.JPG"), resource(7, "IMG_1.JPG.xmp", size)};
        const Plan plan = backup.run(library);
        EXPECT_EQ(plan.actions, (Actions{goneMark("A", extras + earlier),
                                         copy("A", resource(7, "IMG_1.JPG.xmp", size),
                                              {plannedSpot(extras + next, Role::adjustments())})}));
        EXPECT_EQ(plan.copyCount, 1);
        backup.expectInStep(library);
    }
}

TEST(BackupPlanner, ARevertedEditRetiresTheEditFilesAndKeepsTheMainFile) {
    Library library = withEditedPhoto();
    Backup backup;
    backup.run(library);

    library.asset("A").edited = false;
    library.asset("A").adjusted.reset();
    library.resources["A"] = {resource(1, "IMG_1.HEIC")};
    const Plan plan = backup.run(library);
    // The edit's files are marked gone and not deleted or moved. The main file needs no action
    // because it was the original all along.
    EXPECT_EQ(plan.actions, (Actions{goneMark("A", "2024/06/Originals and extras/IMG_1_edited.JPG"),
                                     goneMark("A", "2024/06/Originals and extras/IMG_1.AAE")}));
    EXPECT_EQ(plan.settled, Ids{"A"});
    backup.expectInStep(library);
}

TEST(BackupPlanner, AnEditMadeLaterAddsItsFilesBesideTheOriginal) {
    Library library;
    library.add("A", {resource(1, "IMG_1.HEIC")});
    Backup backup;
    backup.run(library);

    // Only the edited flag changes and no adjustment date is set, so the flag alone has to make
    // the planner ask for the resources again. Type 16 also ends in .AAE, but under a role of its
    // own.
    library.asset("A").edited = true;
    library.resources["A"] = {resource(1, "IMG_1.HEIC"), resource(5, "IMG_1.JPG"), resource(16, "a.plist")};
    EXPECT_EQ(backup.run(library).actions,
              (Actions{copy("A", resource(5, "IMG_1.JPG"),
                            {plannedSpot("2024/06/Originals and extras/IMG_1_edited.JPG", Role::edited())}),
                       copy("A", resource(16, "a.plist"), {plannedSpot("2024/06/Originals and extras/IMG_1.AAE", Role::other(16))})}));
    backup.expectInStep(library);
}

TEST(BackupPlanner, ADeletedAssetsFilesStayOrMoveIntoTheDatedRemovedFolder) {
    for (const bool removedFolder : {false, true}) {
        Library library;
        library.add("A", livePhoto("IMG_1"));
        library.add("B", livePhoto("IMG_2"));
        Backup backup;
        backup.options.removedFolder = removedFolder;
        // A file from elsewhere already has this name on the drive, so the departing still becomes
        // "IMG_1 (2).HEIC". The video's name is free and stays IMG_1.MOV: in this folder each file
        // is numbered by itself, unlike the shared stem in album folders.
        backup.options.takenOnDrive = {"Removed from Photos/2026-12-13/IMG_1.HEIC"};
        backup.run(library);
        library.remove("A");

        const Plan plan = backup.run(library);
        EXPECT_EQ(plan.departed, Ids{"A"});
        EXPECT_EQ(plan.settled, Ids{"B"});
        if (removedFolder)
            EXPECT_EQ(plan.actions,
                      (Actions{moveToRemoved("A", "2024/06/IMG_1.HEIC", "Removed from Photos/2026-12-13/IMG_1 (2).HEIC"),
                               moveToRemoved("A", "2024/06/Originals and extras/IMG_1.MOV",
                                             "Removed from Photos/2026-12-13/Originals and extras/IMG_1.MOV")}));
        else
            EXPECT_EQ(plan.actions, (Actions{goneMark("A", "2024/06/IMG_1.HEIC"),
                                             goneMark("A", "2024/06/Originals and extras/IMG_1.MOV")}));
        // The entry is kept and marked gone under both settings, so the catalog still knows the
        // files and can bring them back.
        EXPECT_TRUE(backup.catalog.entries.at("A").gone);
        backup.expectInStep(library);
    }
}

TEST(BackupPlanner, TheRemovedFolderIsDatedInTheLayoutsCalendar) {
    // One second before midnight UTC is 08:59:59 on the 14th in Tokyo, so the same moment names
    // two different folders.
    const Date lateOn13th = Date::fromUnix(1797206400 - 1);  // 2026-12-13 23:59:59 UTC
    EXPECT_EQ(removedFolderName(lateOn13th, Layout::make(LayoutKind::byDate, Calendar{.timeZone = "UTC"}, std::nullopt)),
              "Removed from Photos/2026-12-13");
    EXPECT_EQ(removedFolderName(lateOn13th,
                                Layout::make(LayoutKind::byDate, Calendar{.timeZone = "Asia/Tokyo"}, std::nullopt)),
              "Removed from Photos/2026-12-14");
}

TEST(BackupPlanner, AnAssetThatComesBackLeavesTheRemovedFolder) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    library.album("t", "Trip", {"A"});
    Backup backup;
    backup.options.removedFolder = true;
    backup.run(library);
    // Keeps the library as it was with A in its album, for the first of the two ways back below.
    const Library before = library;
    library.remove("A");
    backup.run(library);

    {
        // Back in its album: to its old names in its old folder.
        const Plan plan = Backup{backup}.run(before);
        EXPECT_EQ(plan.actions,
                  (Actions{moveFile("A", "Removed from Photos/2026-12-13/IMG_1.HEIC", "2024/Trip/IMG_1.HEIC"),
                           moveFile("A", "Removed from Photos/2026-12-13/Originals and extras/IMG_1.MOV",
                                "2024/Trip/Originals and extras/IMG_1.MOV")}));
        EXPECT_TRUE(plan.departed.empty());
    }
    {
        // Back in another album: straight from the Removed folder into that one.
        Library elsewhere = library;
        elsewhere.add("A", livePhoto("IMG_1"));
        elsewhere.album("z", "Zoo", {"A"});
        // Works on a copy of the backup, so both ways back start from the same catalog, with A's
        // files in the Removed folder.
        Backup again = backup;
        const Plan plan = again.run(elsewhere);
        EXPECT_EQ(plan.actions,
                  (Actions{moveFile("A", "Removed from Photos/2026-12-13/IMG_1.HEIC", "2024/Zoo/IMG_1.HEIC"),
                           moveFile("A", "Removed from Photos/2026-12-13/Originals and extras/IMG_1.MOV",
                                "2024/Zoo/Originals and extras/IMG_1.MOV")}));
        again.expectInStep(elsewhere);
        EXPECT_FALSE(again.catalog.entries.at("A").gone);
    }
}

TEST(BackupPlanner, FilesLeftInTheRemovedFolderAreRetiredWhereTheyLie) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    library.album("t", "Trip", {"A"});
    library.album("b", "Beach", {"A"});
    Backup backup;
    backup.options.removedFolder = true;
    backup.run(library);
    library.remove("A");
    backup.run(library);

    // Back in one of its two albums: the other album's files stay in the Removed folder
    // and no longer stand for the asset.
    library.add("A", livePhoto("IMG_1"));
    library.album("b", "Beach", {"A"});
    const Plan plan = backup.run(library);
    // Trip came first when A departed, so its files took the plain names and Beach's took "(2)".
    // On return to Beach its own files move back and drop the number, and Trip's are marked gone
    // in place.
    EXPECT_EQ(plan.actions,
              (Actions{moveFile("A", "Removed from Photos/2026-12-13/IMG_1 (2).HEIC", "2024/Beach/IMG_1.HEIC"),
                       moveFile("A", "Removed from Photos/2026-12-13/Originals and extras/IMG_1 (2).MOV",
                            "2024/Beach/Originals and extras/IMG_1.MOV"),
                       goneMark("A", "Removed from Photos/2026-12-13/IMG_1.HEIC"),
                       goneMark("A", "Removed from Photos/2026-12-13/Originals and extras/IMG_1.MOV")}));
    backup.expectInStep(library);
    // Files still under the Removed folder must be gone and the ones moved back must not be, so
    // none is left in between.
    for (const CatalogFile& file : backup.catalog.entries.at("A").files)
        EXPECT_EQ(file.gone, file.isRemoved()) << file.path;
}

TEST(BackupPlanner, HiddenAssetsAndEntriesNeverDepartForBeingHidden) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    library.add("H", livePhoto("IMG_2")).hidden = true;
    Backup backup;
    backup.options.includeHidden = true;
    backup.run(library);

    // Hidden now and left out of the run: still in the library.
    library.asset("A").hidden = true;
    backup.options.includeHidden = false;
    Plan plan = backup.run(library);
    EXPECT_EQ(plan.actions, Actions{});
    EXPECT_TRUE(plan.departed.empty());
    // Hidden assets left out of a run are not settled either, so their rows are not recorded anew.
    EXPECT_TRUE(plan.settled.empty());

    // Recorded while hidden and gone from the library: never departs.
    library.remove("H");
    backup.options.removedFolder = true;
    plan = backup.run(library);
    EXPECT_EQ(plan.actions, Actions{});
    EXPECT_TRUE(plan.departed.empty());
}

// A new album's year comes from the earliest date among its members that take part in
// the run, each dated by its last row: a hidden member and an earlier first row of a
// repeated identifier do not count.
TEST(BackupPlanner, ANewAlbumIsDatedByTheMembersInTheRunAndTheirLastRows) {
    const Date march2021 = Date::fromUnix(1615000000);  // 2021-03-06
    const Date may2023 = Date::fromUnix(1684000000);    // 2023-05-13
    Library library;
    library.add("A", livePhoto("IMG_1")).created = june2024;
    library.add("H", livePhoto("IMG_2"));
    library.asset("H").created = march2021;
    library.asset("H").hidden = true;
    library.add("D", livePhoto("IMG_3")).created = march2021;
    // A second row for D, added after the first. The earliest date that counts is May 2023,
    // against A's June 2024; had H or D's first row counted, the folder would be "2021/Trip".
    library.snapshot.assets.push_back(AssetRow{.id = "D", .created = may2023, .modified = may2023});
    library.album("t", "Trip", {"A", "H", "D"});
    Backup backup;
    const Plan plan = backup.run(library);
    EXPECT_EQ(plan.albums.at("t").folder, "2023/Trip");
    // After the run no asset needs its resources: not D for its repeated row, nor H, which is
    // hidden and left out.
    EXPECT_EQ(needsResources(library.snapshot, backup.catalog.entries, backup.catalog.albums, backup.options.layout,
                             false, std::nullopt),
              Ids{});
}

TEST(BackupPlanner, AnEmptySelectionPlansNoAssetButStillFindsDepartedOnes) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    library.add("B", livePhoto("IMG_2"));
    Backup backup;
    backup.run(library);
    library.remove("B");
    library.add("C", livePhoto("IMG_3"));
    // An empty set selects nothing, unlike an unset only, which selects everything. C is therefore
    // not planned, but B's absence is still noticed, since departures are judged against the whole
    // library.
    backup.options.only = std::set<std::string>{};

    const Plan plan = backup.plan(library);
    EXPECT_EQ(plan.actions, (Actions{goneMark("B", "2024/06/IMG_2.HEIC"),
                                     goneMark("B", "2024/06/Originals and extras/IMG_2.MOV")}));
    EXPECT_TRUE(plan.newEntries.empty());
    EXPECT_TRUE(plan.settled.empty());
    EXPECT_EQ(plan.departed, Ids{"B"});
}

TEST(BackupPlanner, AnIncompleteAssetGetsOnlyItsMissingFiles) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    Backup backup;
    // The video failed to land last time.
    const Plan first = backup.plan(library);
    // Reports the video as failed and the still as landed, which leaves the entry incomplete.
    // Reading *r.size is sound because livePhoto gives both resources a size.
    backup.catalog.applyPlan(first, library.snapshot.assets, [](const Spot& s, const ResourceRow& r) {
        return s.role == Role::paired() ? std::nullopt : std::optional<Sealed>(Sealed{.size = *r.size, .sha256 = hash});
    });
    ASSERT_FALSE(backup.catalog.entries.at("A").complete);

    EXPECT_EQ(backup.run(library).actions,
              (Actions{copy("A", resource(9, "IMG_1.MOV", 50),
                            {plannedSpot("2024/06/Originals and extras/IMG_1.MOV", Role::paired())})}));
    backup.expectInStep(library);
}

TEST(BackupPlanner, ChangesComeBeforeCopiesWhateverTheAssetOrder) {
    Library library;
    library.add("A", livePhoto("IMG_1"));
    Backup backup;
    backup.run(library);
    // N goes to the front of the list, so going through the assets in order would put its copy
    // before A's moves.
    library.snapshot.assets.insert(library.snapshot.assets.begin(), AssetRow{.id = "N", .created = june2024});
    library.resources["N"] = {resource(1, "IMG_5.HEIC")};
    library.album("z", "Zoo", {"A"});

    const Plan plan = backup.run(library);
    // Fatal because the checks below index the three actions.
    ASSERT_EQ(plan.actions.size(), 3u);
    EXPECT_EQ(plan.actions[0].caseName(), "move");
    EXPECT_EQ(plan.actions[1].caseName(), "move");
    EXPECT_EQ(plan.actions[2], copy("N", resource(1, "IMG_5.HEIC"), {plannedSpot("2024/06/IMG_5.HEIC", Role::original())}));
}

std::string repeatedName(std::string_view text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// Every component of every path a plan writes or moves to is within the drive's limit, and
// no two files land on one name under the name key.
void expectNamesFit(const Plan& plan, int64_t nameLimit) {
    std::set<std::string> keys;
    auto check = [&](const std::string& path) {
        size_t start = 0;
        // Measures each part between slashes in bytes: "2024/06/a.jpg" gives 4, 2 and 5. At the
        // last part end is the path's size, so start goes one past it and the loop stops.
        for (size_t slash = path.find('/'); start <= path.size(); slash = path.find('/', start)) {
            const size_t end = slash == std::string::npos ? path.size() : slash;
            EXPECT_LE(static_cast<int64_t>(end - start), nameLimit) << path;
            start = end + 1;
        }
        EXPECT_TRUE(keys.insert(foldedName(path)).second) << "two files at " << path;
    };
    for (const Action& action : plan.actions) {
        if (const auto* c = action.as<Action::Copy>())
            for (const Spot& s : c->to) check(s.path);
        if (const auto* m = action.as<Action::Move>()) check(m->to);
        if (const auto* r = action.as<Action::MoveToRemoved>()) check(r->to);
    }
}

TEST(BackupPlanner, NamesFitTheDriveInBytes) {
    // One character takes 2, 2, 3 and 4 bytes in turn, so a limit in bytes is reached with far
    // fewer characters. The first two are one letter in lower and upper case.
    const std::string e = "\xC3\xA9", E = "\xC3\x89", han = "\xE6\xBC\xA2", smile = "\xF0\x9F\x98\x80";
    for (const int64_t limit : {int64_t{255}, int64_t{100}}) {
        SCOPED_TRACE(limit);
        Library library;
        library.add("A", {resource(1, repeatedName(e, 125) + ".jpg")});                     // 254 bytes
        library.add("B", {resource(1, repeatedName(E, 125) + ".jpg")});                     // the same name key
        library.add("C", {resource(1, repeatedName(han, 90) + ".HEIC"), resource(9, repeatedName(han, 90) + ".MOV", 50)});
        library.add("D", {resource(1, repeatedName(smile, 70) + ".jpg"), resource(5, "x.jpg")});  // 284 bytes
        library.add("E", {resource(1, repeatedName("\xC3\x9C", 126) + ".jpg")});            // 256 bytes
        // The folder name alone is 210 bytes: it fits at 255 and has to be cut at 100, so folders
        // are held to the limit as well as files.
        library.album("t", repeatedName(han, 70), {"C", "D"});
        Backup backup;
        backup.options.nameLimit = limit;
        backup.options.removedFolder = true;
        const Plan first = backup.run(library);
        expectNamesFit(first, limit);
        // A, B and E have one file each, C and D two: seven copies, each to a single folder.
        EXPECT_EQ(first.copyCount, 7);
        backup.expectInStep(library);

        // An edit and a departure: files move aside and into the Removed folder, within the limit.
        library.asset("D").adjusted = december2026;
        // The new edit has another extension, so its file cannot simply keep the old name.
        library.resources["D"][1] = resource(5, "y.jpeg");
        library.remove("B");
        const Plan second = backup.run(library);
        expectNamesFit(second, limit);
        EXPECT_FALSE(second.departed.empty());
        backup.expectInStep(library);
    }
    // At the usual limit a name that fits keeps its spelling; its case twin needs " (2)",
    // and the counter cuts the name before it.
    Library library;
    library.add("A", {resource(1, repeatedName(e, 125) + ".jpg")});
    library.add("B", {resource(1, repeatedName(E, 125) + ".jpg")});
    Backup backup;
    const Plan plan = backup.run(library);
    // A's name is 125 x 2 + 4 = 254 bytes and fits as it is. B's needs 4 more bytes for " (2)":
    // with 124 letters it would be 248 + 8 = 256, one too many, so 123 letters remain and the name
    // is 254 bytes. The cut falls between whole characters.
    EXPECT_EQ(plan.actions, (Actions{copy("A", resource(1, repeatedName(e, 125) + ".jpg"),
                                          {plannedSpot("2024/06/" + repeatedName(e, 125) + ".jpg", Role::original())}),
                                     copy("B", resource(1, repeatedName(E, 125) + ".jpg"),
                                          {plannedSpot("2024/06/" + repeatedName(E, 123) + " (2).jpg", Role::original())})}));
}

}  // namespace
