/*
 * Builds catalog entries by hand, asks Relayout which moves would put their files in place, and
 * compares the resulting from and to paths. In the expected arrangement a main file lies in the
 * month folder, and the original of an edited item goes to the extras folder below it. Target
 * names come from a NameRegistry that planning also writes to, so a name claimed earlier changes
 * what a later move gets. The later tests cover that shared state, the choice of entries, and the
 * helpers that pair files by name and folder.
 */
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/PlannerNames.h"
#include "OrreryCore/plan/Relayout.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

using Moves = std::vector<std::pair<std::string, std::string>>;

// Size and digest are the same for each file built here, so a case differs only in path, role and
// the flags a test sets afterwards.
CatalogFile laidFile(std::string path, Role role = Role::original()) {
    return CatalogFile{.path = std::move(path), .role = std::move(role), .size = 1, .sha256 = std::string(64, '0')};
}

// The edited flag is set apart from the file list, so a test can mark an entry edited without
// giving it an edit file. Base and original stay IMG_1 even when the files are named otherwise, as
// with entry C further down.
CatalogEntry laidEntry(std::string id, std::vector<CatalogFile> files, bool edited = false) {
    return CatalogEntry{.asset = AssetRow{.id = std::move(id), .edited = edited},
                        .base = "IMG_1",
                        .files = std::move(files),
                        .complete = true,
                        .original = "IMG_1.HEIC"};
}

// Keeps the order of the actions, so comparing the result also checks which move comes first. With
// an empty `asset` the ids go unchecked, which plans over several entries need.
Moves movesOf(const std::vector<Action>& actions, const std::string& asset = {}) {
    Moves out;
    for (const Action& action : actions) {
        const auto* move = action.as<Action::Move>();
        EXPECT_NE(move, nullptr) << action.caseName();
        // EXPECT_NE records a failure but does not return, so without this a different kind of
        // action would be dereferenced as null.
        if (!move) continue;
        if (!asset.empty()) {
            EXPECT_EQ(move->asset, asset);
        }
        out.emplace_back(move->from, move->to);
    }
    return out;
}

// The registry is built from this one entry and dropped afterwards. Planning claims names in it,
// so sharing one between cases would let a case change the names of the next.
Moves relayout(const CatalogEntry& e) {
    NameRegistry registry = BackupPlanner::nameRegistry({{e.asset.id, e}}, {});
    return movesOf(Relayout::actions(e, registry), e.asset.id);
}

const std::string F = "2024/06";
const std::string X = "2024/06/Originals and extras";

TEST(Relayout, RestoresTheArrangementOfOneFolder) {
    struct Case {
        std::string title;
        CatalogEntry entry;
        Moves moves;
    };
    // Both `gone` and `alteredTo` are set, while `oldEdit` below is only `gone`. The difference
    // matters: `oldEdit` may still be moved aside, but this file stays where it is and is not
    // taken as the main file.
    CatalogFile altered = laidFile(F + "/IMG_1.HEIC");
    altered.gone = true;
    altered.alteredTo = std::string(64, 'a');
    CatalogFile oldEdit = laidFile(F + "/IMG_1 (2).JPG", Role::edited());
    oldEdit.gone = true;

    // The order within `moves` is part of the expectation. With an original and an edit that both
    // end in .JPG, the original has to leave 2024/06/IMG_1.JPG before the edit can take that very
    // path.
    const Case cases[] = {
        {"already arranged",
         laidEntry("A", {laidFile(F + "/IMG_1.JPG", Role::edited()), laidFile(X + "/IMG_1.HEIC"), laidFile(X + "/IMG_1.AAE", Role::adjustments())},
               true),
         {}},
        {"edited after the copy: the original steps aside before the edit moves in",
         laidEntry("A", {laidFile(F + "/IMG_1.HEIC"), laidFile(X + "/IMG_1_edited.JPG", Role::edited())}, true),
         {{F + "/IMG_1.HEIC", X + "/IMG_1.HEIC"}, {X + "/IMG_1_edited.JPG", F + "/IMG_1.JPG"}}},
        {"original and edit of one extension",
         laidEntry("A", {laidFile(F + "/IMG_1.JPG"), laidFile(X + "/IMG_1_edited.JPG", Role::edited())}, true),
         {{F + "/IMG_1.JPG", X + "/IMG_1.JPG"}, {X + "/IMG_1_edited.JPG", F + "/IMG_1.JPG"}}},
        {"an edit main file of the earlier name form is renamed in place",
         laidEntry("A", {laidFile(F + "/IMG_1_edited.JPG", Role::edited()), laidFile(X + "/IMG_1.HEIC")}, true),
         {{F + "/IMG_1_edited.JPG", F + "/IMG_1.JPG"}}},
        {"a .16.bin record beside an .AAE takes the next free name",
         laidEntry("A", {laidFile(F + "/IMG_1.HEIC"), laidFile(X + "/IMG_1.AAE", Role::adjustments()),
                     laidFile(X + "/IMG_1.16.bin", Role::other(16))}),
         {{X + "/IMG_1.16.bin", X + "/IMG_1 (2).AAE"}}},
        {"other .bin files keep their names", laidEntry("A", {laidFile(F + "/IMG_1.HEIC"), laidFile(X + "/IMG_1.13.bin", Role::other(13))}), {}},
        {"marked edited without a live edit: left alone",
         laidEntry("A", {laidFile(F + "/IMG_1.HEIC"), laidFile(F + "/IMG_1.MOV", Role::paired()), oldEdit}, true),
         {}},
        {"an older edit in the folder steps aside",
         laidEntry("A", {laidFile(F + "/IMG_1.JPG", Role::edited()), oldEdit, laidFile(X + "/IMG_1.HEIC")}, true),
         {{F + "/IMG_1 (2).JPG", X + "/IMG_1 (2)_edited.JPG"}}},
        {"altered files never move and never lead",
         laidEntry("A", {altered, laidFile(F + "/IMG_1.MOV", Role::paired())}),
         {}},
        {"files in the Removed folder are never touched",
         laidEntry("A", {laidFile("Removed from Photos/2025-01-02/IMG_1_edited.JPG", Role::edited()),
                     laidFile("Removed from Photos/2025-01-02/IMG_1.HEIC")}, true),
         {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(relayout(c.entry), c.moves) << c.title;
        // No case here has a move that keeps its path, so "may move" is exactly "moves".
        EXPECT_EQ(Relayout::mayMove(c.entry), !c.moves.empty()) << c.title;
    }
}

// Although both files are marked gone, the HEIC keeps its place as main file and the MOV goes to
// the extras folder. For the live entries above, a MOV in the month folder stays there.
TEST(Relayout, AGoneEntryTakesItsFirstLiveOriginalAsMainFile) {
    CatalogEntry e = laidEntry("A", {laidFile(F + "/IMG_1.HEIC"), laidFile(F + "/IMG_1.MOV", Role::paired())}, true);
    e.gone = true;
    for (auto& f : e.files) f.gone = f.departed = true;
    EXPECT_EQ(relayout(e), (Moves{{F + "/IMG_1.MOV", X + "/IMG_1.MOV"}}));
}

// Planning has to settle: once the moves are applied to the catalog, a second plan is empty.
// Original and edit are both HEIC here, so the edit ends at the path the original started from.
TEST(Relayout, MovesCarriedOutLeaveNothingToDo) {
    Catalog catalog;
    catalog.entries["A"] = laidEntry("A", {laidFile(F + "/IMG_1.HEIC"), laidFile(X + "/IMG_1_edited.HEIC", Role::edited()),
                                       laidFile(X + "/IMG_1.16.bin", Role::other(16)), laidFile(F + "/IMG_1.MOV", Role::paired())},
                                 true);
    const auto first = Relayout::actions(catalog, std::nullopt, {});
    // An ASSERT, because with an empty first plan the empty second one would prove nothing.
    ASSERT_FALSE(first.empty());
    // Applied in planned order, since 2024/06/IMG_1.HEIC is vacated by one move and filled by a
    // later one.
    for (const auto& [from, to] : movesOf(first)) catalog.moveFile("A", from, to);
    EXPECT_EQ(Relayout::actions(catalog, std::nullopt, {}), std::vector<Action>{});
    EXPECT_EQ(catalog.entries["A"].files[0].path, X + "/IMG_1.HEIC");
    EXPECT_EQ(catalog.entries["A"].files[1].path, F + "/IMG_1.HEIC");
}

TEST(Relayout, SelectionAndContestedNames) {
    Catalog catalog;
    // Both edits want 2024/06/IMG_1.JPG, held by neither yet.
    catalog.entries["B"] = laidEntry("B", {laidFile(X + "/IMG_1_edited.JPG", Role::edited())}, true);
    // Differs from B in letter case alone, and the two names still collide. A is stored after B
    // but planned first, so it gets img_1.jpg and B has to take IMG_1 (2).JPG.
    catalog.entries["A"] = laidEntry("A", {laidFile(X + "/img_1_EDITED.jpg", Role::edited())}, true);
    CatalogEntry gone = laidEntry("C", {laidFile(F + "/C.HEIC"), laidFile(F + "/C.MOV", Role::paired())});
    // Only the entry is marked gone, not its files. That is enough to send C.MOV to the extras
    // folder when the whole catalog is planned.
    gone.gone = true;
    catalog.entries["C"] = gone;

    EXPECT_EQ(movesOf(Relayout::actions(catalog, std::nullopt, {})),
              (Moves{{X + "/img_1_EDITED.jpg", F + "/img_1.jpg"},
                     {X + "/IMG_1_edited.JPG", F + "/IMG_1 (2).JPG"},
                     {F + "/C.MOV", X + "/C.MOV"}}));
    // A name taken on the drive counts as taken.
    EXPECT_EQ(movesOf(Relayout::actions(catalog, std::set<std::string>{"B"}, {F + "/IMG_1.jpg"})),
              (Moves{{X + "/IMG_1_edited.JPG", F + "/IMG_1 (2).JPG"}}));
    // A gone entry is planned when no selection is given, but not when it is selected by id.
    EXPECT_TRUE(Relayout::actions(catalog, std::set<std::string>{"C"}, {}).empty());
    // An empty selection means no entries, whereas std::nullopt means the whole catalog. Mixing
    // them up would move everything.
    EXPECT_TRUE(Relayout::actions(catalog, std::set<std::string>{}, {}).empty());

    auto ids = [](const std::vector<CatalogEntry*>& list) {
        std::vector<std::string> out;
        for (const CatalogEntry* e : list) out.push_back(e->asset.id);
        return out;
    };
    EXPECT_EQ(ids(Relayout::entries(catalog.entries, std::nullopt)), (std::vector<std::string>{"A", "B", "C"}));
    // C is dropped because it is gone, and the unknown id Z is passed over without an error.
    EXPECT_EQ(ids(Relayout::entries(catalog.entries, std::set<std::string>{"C", "B", "Z"})), std::vector<std::string>{"B"});
}

TEST(Relayout, ATrialCostsWhatTheEntryTouchesAndRollsBackExactly) {
    Catalog catalog;
    catalog.entries["A"] = laidEntry("A", {laidFile(F + "/IMG_1.HEIC"), laidFile(X + "/IMG_1_edited.JPG", Role::edited())}, true);
    NameRegistry registry = BackupPlanner::nameRegistry(catalog.entries, {});
    const NameRegistry before = registry;
    // Declared outside the block so that the plan outlives the trial and can be compared after the
    // rollback.
    std::vector<Action> tried;
    {
        // Without a commit, the end of this scope undoes the names claimed while planning.
        NameRegistry::Trial trial(registry);
        tried = Relayout::actions(catalog.entries["A"], registry);
        // Shows that planning did write to the registry; otherwise the equality after the block
        // would hold trivially.
        EXPECT_FALSE(registry == before);
    }
    EXPECT_EQ(registry, before);

    // The same moves as on a copy; after a claim of an occupied target, another name.
    NameRegistry copy = before;
    EXPECT_EQ(Relayout::actions(catalog.entries["A"], copy), tried);
    // Occupies the name the edit wants, so the next plan has to give it IMG_1 (2).JPG.
    BackupPlanner::claim("IMG_1.JPG", F, registry);
    {
        NameRegistry::Trial trial(registry);
        // back() is the edit's move, because the original steps aside first.
        EXPECT_EQ(movesOf(Relayout::actions(catalog.entries["A"], registry)).back().second, F + "/IMG_1 (2).JPG");
        // Keeps the claims beyond the scope, which the two lookups below rely on. They ask with
        // folded folder names and lower-case file names.
        trial.commit();
    }
    EXPECT_TRUE(registry.holdsName(foldedName(F), "img_1 (2).jpg"));
    EXPECT_TRUE(registry.holdsName(foldedName(X), "img_1.heic"));
}

TEST(Relayout, PairKeys) {
    const struct {
        CatalogFile file;
        Relayout::PairKey key;
    } cases[] = {
        {laidFile(F + "/IMG_1.HEIC"), {"IMG_1", "HEIC", false}},
        {laidFile(X + "/IMG_1_edited.JPG", Role::edited()), {"IMG_1", "JPG", true}},
        {laidFile(X + "/IMG_1_EDITED.mov", Role::editedPaired()), {"IMG_1", "mov", false}},
        {laidFile(F + "/IMG_1.JPG", Role::edited()), {"IMG_1", "JPG", false}},
        {laidFile(X + "/IMG_1.16.bin", Role::other(16)), {"IMG_1", "bin", true}},
        {laidFile(X + "/IMG_1.13.BIN", Role::other(13)), {"IMG_1", "BIN", false}},
        {laidFile(X + "/IMG_1.13.bin", Role::other(16)), {"IMG_1.13", "bin", false}},
        {laidFile(X + "/IMG_1.AAE", Role::other(16)), {"IMG_1", "AAE", false}},
        {laidFile(X + "/IMG_1_edited.MOV", Role::paired()), {"IMG_1_edited", "MOV", false}},
        {laidFile(F + "/notes"), {"notes", "", false}},
    };
    for (const auto& c : cases) EXPECT_EQ(Relayout::pairKey(c.file), c.key) << c.file.path;
}

// The file's own path comes first, followed by the other place a move could have taken it to, if
// there is one. An edit in the extras folder has such a place only if its name carries the _edited
// suffix.
TEST(Relayout, PartnersOfAFile) {
    using Places = std::vector<std::string>;
    EXPECT_EQ(Relayout::partners(F + "/IMG_1.HEIC", Role::original()), (Places{F + "/IMG_1.HEIC", X + "/IMG_1.HEIC"}));
    EXPECT_EQ(Relayout::partners("IMG_1.HEIC", Role::original()), (Places{"IMG_1.HEIC", "Originals and extras/IMG_1.HEIC"}));
    EXPECT_EQ(Relayout::partners(X + "/IMG_1.HEIC", Role::original()), Places{X + "/IMG_1.HEIC"});
    EXPECT_EQ(Relayout::partners(X + "/IMG_1_edited.JPG", Role::edited()), (Places{X + "/IMG_1_edited.JPG", F + "/IMG_1.JPG"}));
    EXPECT_EQ(Relayout::partners(X + "/IMG_1.JPG", Role::edited()), Places{X + "/IMG_1.JPG"});
    EXPECT_EQ(Relayout::partners(F + "/IMG_1.MOV", Role::paired()), Places{F + "/IMG_1.MOV"});

    // The extras folder counts as part of its month, so `b` and `c` share a group and keep the
    // order they were passed in.
    const auto groups = Relayout::filesByFolder({laidFile(X + "/b"), laidFile("2023/01/a"), laidFile(F + "/c")});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(F).size(), 2u);
    EXPECT_EQ(groups.at(F)[0].path, X + "/b");
}

}  // namespace
