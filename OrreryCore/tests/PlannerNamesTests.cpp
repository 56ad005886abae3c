/*
 * Checks how backup files get names that clash with nothing already in their folders. A stem is
 * chosen from the asset's resources, spots turns it into one path for each resource, and later
 * additions and moves take free variants one at a time. They all work against a NameRegistry,
 * which keeps folded names and folded bases by folder, and choosing a name also claims it there.
 * The order of calls on one registry therefore matters, and the tests start a new one wherever
 * earlier claims would disturb the result.
 */
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/PlannerNames.h"

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::BackupPlanner;

namespace {

ResourceRow namedResource(int64_t type, std::string filename) { return ResourceRow{.type = type, .filename = std::move(filename)}; }

CatalogFile namedFile(std::string path, Role role) {
    return CatalogFile{.path = std::move(path), .role = std::move(role), .size = 1, .sha256 = std::string(64, '0')};
}

using Paths = std::vector<std::string>;

TEST(PlannerNames, SpotsPutTheMainFileInTheFolderAndTheRestInItsExtras) {
    // Paths come back in the order of the resources, wherever the main file stands. The extension
    // follows the type in some cases: type 7 turns Adjustments.plist into IMG_1.AAE, and type 13
    // turns x.dat into IMG_1.13.bin.
    const struct {
        std::string title;
        std::vector<ResourceRow> resources;
        Paths paths;
    } cases[] = {
        {"live photo with adjustments",
         {namedResource(1, "IMG_1.HEIC"), namedResource(9, "IMG_1.MOV"), namedResource(7, "Adjustments.plist")},
         {"2024/06 June/IMG_1.HEIC", "2024/06 June/Originals and extras/IMG_1.MOV",
          "2024/06 June/Originals and extras/IMG_1.AAE"}},
        {"no original type: the first resource is the main file",
         {namedResource(9, "IMG_1.MOV"), namedResource(5, "IMG_1.JPG")},
         {"2024/06 June/IMG_1.MOV", "2024/06 June/Originals and extras/IMG_1_edited.JPG"}},
        {"the main file need not come first",
         {namedResource(9, "IMG_1.MOV"), namedResource(2, "IMG_1.JPG")},
         {"2024/06 June/Originals and extras/IMG_1.MOV", "2024/06 June/IMG_1.JPG"}},
        {"two extras of one name part with a second counter",
         {namedResource(1, "IMG_1.HEIC"), namedResource(16, "a.plist"), namedResource(16, "b.plist"), namedResource(16, "c.plist")},
         {"2024/06 June/IMG_1.HEIC", "2024/06 June/Originals and extras/IMG_1.AAE",
          "2024/06 June/Originals and extras/IMG_1 (2).AAE", "2024/06 June/Originals and extras/IMG_1 (3).AAE"}},
        {"other types as numbered bin files", {namedResource(1, "IMG_1.HEIC"), namedResource(13, "x.dat")},
         {"2024/06 June/IMG_1.HEIC", "2024/06 June/Originals and extras/IMG_1.13.bin"}},
    };
    for (const auto& c : cases) {
        // A new registry for each case, or the IMG_1 names claimed by one case would push the next
        // to " (2)".
        NameRegistry registry;
        EXPECT_EQ(spots("IMG_1", c.resources, "2024/06 June", registry), c.paths) << c.title;
        for (const std::string& path : c.paths) {
            auto slash = path.rfind('/');
            // The registry is asked with folded text, so folder and name are both folded first.
            // Finding the path shows that spots claimed what it returned.
            EXPECT_TRUE(registry.holdsName(foldedName(path.substr(0, slash)), foldedName(path.substr(slash + 1))))
                << c.title << ": " << path;
        }
    }
}

TEST(PlannerNames, SpotsMoveTheWholeStemOnWhenAnyFileWouldClash) {
    const std::vector<ResourceRow> live{namedResource(1, "IMG_1.HEIC"), namedResource(9, "IMG_1.MOV")};
    {
        // A base key in the extras folder pairs the stem with another photo: no name
        // clashes, yet the whole stem moves to " (2)".
        NameRegistry registry;
        claim("IMG_1_edited.jpg", "2024/Trip/Originals and extras", registry);
        EXPECT_EQ(spots("IMG_1", live, "2024/Trip", registry),
                  (Paths{"2024/Trip/IMG_1 (2).HEIC", "2024/Trip/Originals and extras/IMG_1 (2).MOV"}));
    }
    {
        // The same name in another folder's extras does not count.
        NameRegistry registry;
        claim("IMG_1.MOV", "2024/Other/Originals and extras", registry);
        EXPECT_EQ(spots("IMG_1", live, "2024/Trip", registry),
                  (Paths{"2024/Trip/IMG_1.HEIC", "2024/Trip/Originals and extras/IMG_1.MOV"}));
    }
    {
        // Names taken under another spelling of the folder clash all the same.
        NameRegistry registry;
        // Only the video's name is taken, but the photo moves on with it, so the two keep one
        // stem.
        claim("img_1.mov", "2024/trip/ORIGINALS AND EXTRAS", registry);
        EXPECT_EQ(spots("IMG_1", live, "2024/Trip", registry)[0], "2024/Trip/IMG_1 (2).HEIC");
    }
    {
        // A name held without its base still blocks the stem.
        NameRegistry registry;
        // addName takes text that is already folded, unlike claim, which is given names as
        // spelled.
        registry.addName("2024/trip", "img_1.heic");
        EXPECT_EQ(spots("IMG_1", live, "2024/Trip", registry)[0], "2024/Trip/IMG_1 (2).HEIC");
    }
    {
        // Successive assets of one stem in one folder take successive counters.
        NameRegistry registry;
        // Nothing is claimed beforehand, so the first round gets the plain stem; each later round
        // meets the claims of those before it. Index 1 is the video in the extras folder.
        for (int n = 1; n <= 50; ++n)
            ASSERT_EQ(spots("IMG_1", live, "2024/Trip", registry)[1],
                      "2024/Trip/Originals and extras/" + PathRules::numbered("IMG_1", n) + ".MOV");
    }
}

TEST(PlannerNames, NewStemKeepsTheLongestPathWithinTheLimit) {
    const AssetRow asset{.id = "ABCDEF12-3456"};
    const std::string longName = std::string(300, 'a') + ".heic";
    const std::vector<ResourceRow> resources{namedResource(1, longName), namedResource(5, "x.mov")};  // "_edited.mov": 11 units

    const std::string stem = newStem(asset, resources, {std::string(30, 'f'), "2024/06"});
    // That is 132 units. The 30-unit folder counts, being longer than 2024/06; 21 is "/Originals
    // and extras", 1 the slash before the name and 11 the longest ending. With the 7 units of "
    // ABCDEF" at the end, 125 are left for the long name.
    EXPECT_EQ(larkspur::Unicode::utf16Length(stem), 200 - 30 - 21 - 1 - 11 - 5);
    // A shortened stem ends in a space and the first six characters of the asset's identifier.
    EXPECT_TRUE(stem.ends_with(" ABCDEF")) << stem;

    // A folder of 190 units leaves no room at all by the same sum, yet the stem keeps 12 units and
    // is not cut to nothing.
    const std::string deep = newStem(asset, resources, {std::string(190, 'f')});
    EXPECT_EQ(larkspur::Unicode::utf16Length(deep), 12);

    // The resource of type 1 gives the stem although it comes second, and the colon becomes an
    // underscore.
    EXPECT_EQ(newStem(asset, {namedResource(9, "clip.MOV"), namedResource(1, "My:Photo.HEIC")}, {"2024/06"}), "My_Photo");
    // Without an original type the first resource gives the stem; an empty list of folders is
    // allowed.
    EXPECT_EQ(newStem(asset, {namedResource(9, "clip.MOV")}, {}), "clip");
}

TEST(PlannerNames, ResourceAndMovedNamesTakeFreeVariants) {
    NameRegistry registry;
    const std::string folder = "2024/Trip/Originals and extras";
    // The extension comes from the given filename, and the name is claimed for the calls below.
    EXPECT_EQ(resourceName("IMG_1", folder, "2024/Trip", 9, "x.mov", registry), "IMG_1.mov");
    // Taken now: " (2)" unless its stem pairs with a file of the main folder.
    claim("IMG_1 (2).heic", "2024/Trip", registry);
    // IMG_1.MOV folds to the same name as IMG_1.mov, and the heic in the main folder holds the
    // base of " (2)", so the third variant is the first free one.
    EXPECT_EQ(resourceName("IMG_1", folder, "2024/Trip", 9, "y.MOV", registry), "IMG_1 (3).MOV");
    // The plain name is tested against names only, not bases.
    EXPECT_EQ(resourceName("IMG_1", folder, "2024/Trip", 7, "Adjustments.plist", registry), "IMG_1.AAE");

    // The folder holds IMG_1 (2).heic and no IMG_1.JPG, so the plain name is free and is now
    // claimed.
    EXPECT_EQ(movedName("IMG_1", "JPG", "2024/Trip", "2024/Trip", registry), "IMG_1.JPG");
    // The plain name is taken by the JPG, " (2)" by the heic and " (3)" by the MOV in the extras
    // folder, which leaves " (4)".
    EXPECT_EQ(movedName("IMG_1", "jpg", "2024/Trip", "2024/Trip", registry), "IMG_1 (4).jpg");
    // An empty extension adds no dot, and the counter then goes at the end.
    EXPECT_EQ(movedName("notes", "", "2024/Trip", "2024/Trip", registry), "notes");
    EXPECT_EQ(movedName("notes", "", "2024/Trip", "2024/Trip", registry), "notes (2)");
}

TEST(PlannerNames, RegistryHoldsCatalogNamesAndTakenPaths) {
    CatalogEntry entry{.asset = AssetRow{.id = "A"}, .base = "IMG_1"};
    entry.files = {namedFile("2024/06/IMG_1.HEIC", Role::original()),
                   namedFile("2024/06/Originals and extras/IMG_1_edited.JPG", Role::edited())};
    entry.files[1].gone = true;  // set-aside files keep their names
    // The second argument lists paths that are taken without belonging to a catalog entry.
    const NameRegistry registry = nameRegistry({{"A", entry}}, {"2024/06/Stray.txt", "top.txt"});

    EXPECT_TRUE(registry.holdsName("2024/06", "img_1.heic"));
    EXPECT_TRUE(registry.holdsName("2024/06/originals and extras", "img_1_edited.jpg"));
    EXPECT_TRUE(registry.holdsName("2024/06", "stray.txt"));
    // A path without a slash is kept under the empty folder name.
    EXPECT_TRUE(registry.holdsName("", "top.txt"));
    EXPECT_TRUE(registry.holdsBase("2024/06", "img_1"));
    EXPECT_TRUE(registry.holdsBase("2024/06", "stray"));
    // Counts folders, not names: the four names lie in 2024/06, its extras folder and the top
    // folder.
    EXPECT_EQ(registry.names().size(), 3u);
}

TEST(PlannerNames, MainFilesAndResourceIndexes) {
    // The first resource of an original type wins by position, so type 3 comes before type 1.
    EXPECT_EQ(mainOriginal({namedResource(9, "a.mov"), namedResource(3, "b.raw"), namedResource(1, "c.jpg")}), namedResource(3, "b.raw"));
    // There is no fallback to the first resource here, unlike in newStem and spots.
    EXPECT_EQ(mainOriginal({namedResource(9, "a.mov")}), std::nullopt);

    const std::vector<CatalogFile> files{
        namedFile("f/Originals and extras/x_edited.jpg", Role::edited()),
        namedFile("f/Originals and extras/x.mov", Role::paired()),
        namedFile("f/Originals and extras/x (2)_edited.jpg", Role::edited()),
    };
    // The edited file before it is passed over, and a list with nothing but an edited file has no
    // main catalog file.
    EXPECT_EQ(mainCatalogFile(files)->path, "f/Originals and extras/x.mov");
    EXPECT_EQ(mainCatalogFile({files[0]}), std::nullopt);
    // Type 6 finds the edited role and takes the first of the two such files, index 0 rather than
    // 2.
    EXPECT_EQ(resourceIndex(files, 6), 0u);
    EXPECT_EQ(resourceIndex(files, 10), std::nullopt);
    EXPECT_EQ(resourceIndex(files, 9), 1u);
    // These four types are also the ones keptResources drops, so no catalog file stands for them.
    for (int64_t type : {8, 11, 12, 19}) EXPECT_EQ(resourceIndex(files, type), std::nullopt) << type;

    // What counts is the folder: all three files lie in an extras folder. Its name is matched
    // without regard to case, and a file with no folder at all counts as a main file.
    EXPECT_FALSE(hasMainFile(files));
    EXPECT_TRUE(hasMainFile({namedFile("f/x.jpg", Role::original())}));
    EXPECT_TRUE(hasMainFile({namedFile("top.jpg", Role::original())}));
    EXPECT_FALSE(hasMainFile({namedFile("f/originals AND extras/x.jpg", Role::original())}));
    EXPECT_FALSE(hasMainFile({}));
}

}  // namespace
