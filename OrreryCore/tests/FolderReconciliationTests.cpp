/*
 * Exercises how an asset's recorded files are brought into line with the folders it is expected
 * in. inPlace() tells whether they already are. reconcileFolders() fills missing folders from
 * stray ones, appends Move and MarkGone actions to the caller's list and returns the resulting
 * folders with counts. relocate() picks new paths with a NameRegistry, which ignores case and also
 * records the names handed out, so it must know the names in use beforehand.
 */
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/plan/FolderReconciliation.h"
#include "OrreryCore/plan/PlannerNames.h"

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::BackupPlanner;

namespace {

using Paths = std::vector<std::string>;
using Actions = std::vector<Action>;

// Size and hash are the same for each file, so the comparisons below turn on path and role.
CatalogFile reconciledFile(std::string path, Role role = Role::original()) {
    return CatalogFile{.path = std::move(path), .role = std::move(role), .size = 1, .sha256 = std::string(64, '0')};
}

Paths paths(const std::vector<CatalogFile>& files) {
    Paths out;
    for (const CatalogFile& f : files) out.push_back(f.path);
    return out;
}

// One asset's set: the main file lies in the album folder, the rest one level down. The endings
// after the stem IMG_1, such as _edited.JPG and .13.bin, must survive a change of stem.
const std::vector<CatalogFile> liveAndEdit{reconciledFile("2024/Trip/IMG_1.HEIC"),
                                           reconciledFile("2024/Trip/Originals and extras/IMG_1.MOV", Role::paired()),
                                           reconciledFile("2024/Trip/Originals and extras/IMG_1_edited.JPG", Role::edited()),
                                           reconciledFile("2024/Trip/Originals and extras/IMG_1.13.bin", Role::other(13))};

TEST(FolderReconciliation, RelocateKeepsNamesAndPlacesWhenTheyAreFree) {
    NameRegistry registry;
    EXPECT_EQ(relocate(liveAndEdit, "IMG_1", "2024/Paris", {}, registry),
              (Paths{"2024/Paris/IMG_1.HEIC", "2024/Paris/Originals and extras/IMG_1.MOV",
                     "2024/Paris/Originals and extras/IMG_1_edited.JPG", "2024/Paris/Originals and extras/IMG_1.13.bin"}));
    // The paths handed out are now claimed under lower-case keys, so a second set with this stem
    // would be numbered.
    EXPECT_TRUE(registry.holdsName("2024/paris/originals and extras", "img_1_edited.jpg"));
    EXPECT_TRUE(registry.holdsBase("2024/paris", "img_1"));
    EXPECT_TRUE(relocate({}, "IMG_1", "2024/Paris", {}, registry).empty());
}

TEST(FolderReconciliation, RelocateNumbersTheWholeSetWhenAnyNameClashesOrPairs) {
    // The counter goes behind the stem and ahead of the ending: IMG_1_edited.JPG becomes IMG_1
    // (2)_edited.JPG. All four files take the same number so that they still read as one set.
    const Paths numbered{"2024/Paris/IMG_1 (2).HEIC", "2024/Paris/Originals and extras/IMG_1 (2).MOV",
                         "2024/Paris/Originals and extras/IMG_1 (2)_edited.JPG",
                         "2024/Paris/Originals and extras/IMG_1 (2).13.bin"};
    {
        // One name taken under another spelling.
        NameRegistry registry;
        // Only the video's name clashes, yet the main file in the folder above is numbered too.
        claim("img_1.mov", "2024/PARIS/Originals and extras", registry);
        EXPECT_EQ(relocate(liveAndEdit, "IMG_1", "2024/Paris", {}, registry), numbered);
    }
    {
        // No name taken, but another photo's file pairs with the stem.
        NameRegistry registry;
        // IMG_1.PNG equals none of the four names but has the base img_1; an unnumbered IMG_1.HEIC
        // beside it would look like part of that photo.
        claim("IMG_1.PNG", "2024/Paris", registry);
        EXPECT_EQ(relocate(liveAndEdit, "IMG_1", "2024/Paris", {}, registry), numbered);
    }
    {
        // ... unless that base is one the moved files may share.
        NameRegistry registry;
        claim("IMG_1.PNG", "2024/Paris", registry);
        // Bases that may be shared are given in lower case, as the registry keeps them.
        EXPECT_EQ(relocate(liveAndEdit, "IMG_1", "2024/Paris", {"img_1"}, registry)[0], "2024/Paris/IMG_1.HEIC");
    }
    {
        // " (2)" paired too: on to " (3)".
        NameRegistry registry;
        claim("IMG_1.PNG", "2024/Paris", registry);
        claim("IMG_1 (2).PNG", "2024/Paris", registry);
        EXPECT_EQ(relocate(liveAndEdit, "IMG_1", "2024/Paris", {}, registry)[0], "2024/Paris/IMG_1 (3).HEIC");
    }
}

TEST(FolderReconciliation, RelocatePartsFilesThatANumberedStemWouldJoin) {
    // Two main files whose own names differ only in their counters: once the stem is
    // numbered they would meet, so the later one takes a second counter.
    NameRegistry registry;
    claim("IMG_1.HEIC", "2024/Paris", registry);
    // The taken IMG_1.HEIC turns the stem into IMG_1 (2). The second file's own (4) is dropped
    // with its old stem, so both would become IMG_1 (2).HEIC, and the later one ends up as IMG_1
    // (2) (2).HEIC.
    EXPECT_EQ(relocate({reconciledFile("2024/Trip/IMG_1.HEIC"), reconciledFile("2024/Trip/IMG_1 (4).HEIC", Role::alternate())}, "IMG_1",
                       "2024/Paris", {}, registry),
              (Paths{"2024/Paris/IMG_1 (2).HEIC", "2024/Paris/IMG_1 (2) (2).HEIC"}));
}

CatalogEntry reconciledEntry(std::vector<CatalogFile> files) {
    return CatalogEntry{.asset = AssetRow{.id = "A"}, .base = "IMG_1", .files = std::move(files), .complete = true,
                        .original = "IMG_1.HEIC"};
}

TEST(FolderReconciliation, InPlaceWhenTheFilesLieInExactlyTheExpectedFolders) {
    // Its removedFrom names an expected folder, but the file lies elsewhere, so the entry still
    // needs a move back.
    CatalogFile away = reconciledFile("Removed from Photos/2025-01-02/IMG_1.MOV", Role::paired());
    away.removedFrom = "2024/06/Originals and extras/IMG_1.MOV";
    CatalogFile setAside = reconciledFile("2024/Old/IMG_1.HEIC");
    setAside.gone = true;
    const CatalogFile main = reconciledFile("2024/06/IMG_1.HEIC");
    const CatalogFile video = reconciledFile("2024/06/Originals and extras/IMG_1.MOV", Role::paired());
    // The check works both ways: an expected folder without files and a live file outside the
    // expected folders each give false. A file in "Originals and extras" counts for the folder
    // above it, so the video alone fills 2024/06.
    const struct {
        std::string title;
        std::vector<CatalogFile> files;
        Paths expected;
        bool inPlace;
    } cases[] = {
        {"main file and extras in the one folder", {main, video}, {"2024/06"}, true},
        {"set-aside files don't count", {main, setAside}, {"2024/06"}, true},
        {"an expected folder holds nothing", {main}, {"2024/06", "2024/Trip"}, false},
        {"a file in a folder no longer expected", {main, reconciledFile("2024/Trip/IMG_1.HEIC")}, {"2024/06"}, false},
        {"a file waiting in the Removed folder", {main, away}, {"2024/06"}, false},
        {"extras alone still fill their folder", {video}, {"2024/06"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(inPlace(reconciledEntry(c.files), c.expected), c.inPlace) << c.title;
}

TEST(FolderReconciliation, AnAssetInManyAlbumsIsInPlaceOnlyWhenEveryFolderHoldsItsFiles) {
    // More folders than fit in one machine word, so that folders on both sides of that
    // boundary are tested.
    Paths expected;
    std::vector<CatalogFile> files;
    for (int i = 0; i < 70; ++i) {
        // Folder and file share an index, so erasing files[i] empties exactly expected[i].
        expected.push_back("2024/Album " + std::to_string(i));
        files.push_back(reconciledFile(expected.back() + "/IMG_1.HEIC"));
    }
    EXPECT_TRUE(inPlace(reconciledEntry(files), expected));
    // The first and the last folder, plus 63 and 64, which are the last index of one 64-bit word
    // and the first of the next.
    for (const size_t missing : {size_t{0}, size_t{63}, size_t{64}, size_t{69}}) {
        std::vector<CatalogFile> fewer = files;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(missing));
        EXPECT_FALSE(inPlace(reconciledEntry(fewer), expected)) << "folder " << missing << " empty";
    }
    std::vector<CatalogFile> sixtyFour(files.begin(), files.begin() + 64);
    EXPECT_TRUE(inPlace(reconciledEntry(sixtyFour), Paths(expected.begin(), expected.begin() + 64)));
}

TEST(FolderReconciliation, StrayFoldersFillMissingOnesInOrderAndTheRestRetire) {
    // Against the expected C and D, the folders A, B and Old are stray, C is right and D is
    // missing.
    const CatalogEntry recorded = reconciledEntry({reconciledFile("2024/A/IMG_1.HEIC"), reconciledFile("2024/B/IMG_1.HEIC"),
                                         reconciledFile("2024/B/Originals and extras/IMG_1.MOV", Role::paired()),
                                         reconciledFile("2024/C/IMG_1.HEIC"), reconciledFile("2024/Old/IMG_1.HEIC", Role::original())});
    NameRegistry registry = nameRegistry({{"A", recorded}}, {});
    Actions changes;
    const Reconciliation result = reconcileFolders("A", recorded, {"2024/C", "2024/D"}, registry, changes);

    EXPECT_EQ(result.strayFolders, 3);
    EXPECT_EQ(result.missingFolders, 1);
    // A, the first stray folder, moves to D, the only missing one. B and Old are left over, so
    // their files are marked gone one by one, B's video included. C needs no action.
    EXPECT_EQ(changes, (Actions{
                           Action{Action::Move{.asset = "A", .from = "2024/A/IMG_1.HEIC", .to = "2024/D/IMG_1.HEIC"}},
                           Action{Action::MarkGone{.asset = "A", .path = "2024/B/IMG_1.HEIC"}},
                           Action{Action::MarkGone{.asset = "A", .path = "2024/B/Originals and extras/IMG_1.MOV"}},
                           Action{Action::MarkGone{.asset = "A", .path = "2024/Old/IMG_1.HEIC"}},
                       }));
    ASSERT_NE(groupOf(result.folders, "2024/D"), nullptr);
    EXPECT_EQ(paths(groupOf(result.folders, "2024/D")->files),
              Paths{"2024/D/IMG_1.HEIC"});
    EXPECT_EQ(groupOf(result.folders, "2024/A"), nullptr);
}

TEST(FolderReconciliation, MoreMissingFoldersThanStrayOnesLeaveTheRestEmpty) {
    const CatalogEntry recorded = reconciledEntry({reconciledFile("2024/06/IMG_1.HEIC")});
    NameRegistry registry = nameRegistry({{"A", recorded}}, {});
    Actions changes;
    const Reconciliation result = reconcileFolders("A", recorded, {"2024/X", "2024/Y"}, registry, changes);
    EXPECT_EQ(result.strayFolders, 1);
    // The counts describe the state before the move: X is still counted as missing although it
    // gets filled. Y finds no stray folder left and so has neither an action nor a group.
    EXPECT_EQ(result.missingFolders, 2);
    EXPECT_EQ(changes, (Actions{Action{Action::Move{.asset = "A", .from = "2024/06/IMG_1.HEIC", .to = "2024/X/IMG_1.HEIC"}}}));
    EXPECT_EQ(result.folders, (std::vector<FolderFiles>{{.folder = "2024/X", .files = {reconciledFile("2024/X/IMG_1.HEIC")}}}));
}

TEST(FolderReconciliation, FilesComingBackMayShareTheirBaseWithTheAssetsOwnFiles) {
    // The main file stayed; the video was moved to the Removed folder and comes back.
    CatalogFile video = reconciledFile("Removed from Photos/2025-01-02/Originals and extras/IMG_1.MOV", Role::paired());
    video.removedFrom = "2024/06/Originals and extras/IMG_1.MOV";
    const CatalogEntry recorded = reconciledEntry({reconciledFile("2024/06/IMG_1.HEIC"), video});
    // The registry already holds the base img_1 in 2024/06, from the main file. Were that taken
    // for another photo's, the video would come back as IMG_1 (2).MOV and no longer match its
    // photo.
    NameRegistry registry = nameRegistry({{"A", recorded}}, {});
    Actions changes;
    const Reconciliation result = reconcileFolders("A", recorded, {"2024/06"}, registry, changes);
    EXPECT_EQ(changes, (Actions{Action{Action::Move{.asset = "A", .from = video.path,
                                                    .to = "2024/06/Originals and extras/IMG_1.MOV"}}}));
    // A file waiting in the Removed folder makes no stray folder, and the main file keeps 2024/06
    // from being missing, yet the Move is still planned.
    EXPECT_EQ(result.strayFolders, 0);
    EXPECT_EQ(result.missingFolders, 0);
    EXPECT_EQ(paths(result.folders.at(0).files), (Paths{"2024/06/IMG_1.HEIC", "2024/06/Originals and extras/IMG_1.MOV"}));
}

}  // namespace
