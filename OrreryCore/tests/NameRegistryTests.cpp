/*
 * Checks how file names become comparison keys, get claimed in a registry and are made unique
 * within a folder. Claiming a file records its folded name under its own folder and its base key
 * under the main folder. Asking for a unique name also claims the answer, so a result depends on
 * the calls made before it. A trial brackets such changes: leaving its scope without a commit puts
 * the registry back, including what it had learnt about used numbers.
 */
#include "OrreryCore/plan/NameRegistry.h"
#include "OrreryCore/model/PathRules.h"

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::BackupPlanner;

namespace {

// The key is folded to lower case and composed form after the suffixes go. A number before ".bin"
// goes with the extension, so "a.7.bin" gives "a", but "a.7.txt" loses only ".txt" and "a.x7.bin"
// only ".bin".
TEST(NameRegistry, BaseKeyPairsMainFileEditAndExtras) {
    const struct {
        std::string name;
        std::string key;
    } cases[] = {
        {"IMG_1234.heic", "img_1234"},
        {"IMG_1234_edited.mov", "img_1234"},
        {"IMG_1234.AAE", "img_1234"},
        {"IMG_1234.16.bin", "img_1234"},
        {"Photo.JPG", "photo"},
        {"photo_EDITED.jpg", "photo"},
        {"a.7.bin", "a"},
        {"a.7.BIN", "a"},
        {"a.7.txt", "a.7"},
        {"a.x7.bin", "a.x7"},
        {"a.bin", "a"},
        {"README", "readme"},
        {"Cafe\xCC\x81.jpg", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(baseKey(c.name), c.key) << c.name;
    EXPECT_EQ(stemKey("IMG_1_Edited"), "img_1");
    // A counter stays in the key, so a numbered copy does not pair with the files of the
    // unnumbered photo.
    EXPECT_EQ(stemKey("IMG_1 (2)"), "img_1 (2)");
}

// The extras folder must be the whole last component: "my originals and extras" is kept. When
// nothing stands before it, the key is the empty string.
TEST(NameRegistry, MainFolderKeyDropsOnlyAnExtrasComponent) {
    EXPECT_EQ(mainFolderKey("2024/trip/originals and extras"), "2024/trip");
    EXPECT_EQ(mainFolderKey("originals and extras"), "");
    EXPECT_EQ(mainFolderKey("2024/my originals and extras"), "2024/my originals and extras");
    EXPECT_EQ(mainFolderKey("2024/trip"), "2024/trip");
}

TEST(NameRegistry, ClaimRecordsTheNameAndItsBaseUnderTheMainFolder) {
    NameRegistry registry;
    claim("IMG_1_edited.jpg", "2024/Trip/Originals and extras", registry);
    // The claim was made in mixed case, but lookups take folded folder and name keys.
    EXPECT_TRUE(registry.holdsName("2024/trip/originals and extras", "img_1_edited.jpg"));
    EXPECT_TRUE(registry.holdsBase("2024/trip", "img_1"));
    // A base alone does not make the main folder count as having names.
    EXPECT_FALSE(registry.hasNames("2024/trip"));
}

TEST(NameRegistry, UniqueNameNumbersTakenNamesByNameKey) {
    NameRegistry empty;
    EXPECT_EQ(uniqueName("IMG_1.heic", "2024/06", empty), "IMG_1.heic");

    NameRegistry fresh;
    EXPECT_TRUE(fresh.names().empty());
    EXPECT_TRUE(fresh.bases().empty());

    NameRegistry registry;
    claim("img_1.HEIC", "2024/06", registry);
    EXPECT_EQ(uniqueName("IMG_1.heic", "2024/06", registry), "IMG_1 (2).heic");
    // The call before claimed "IMG_1 (2).heic", so the same request now moves on to 3. The taken
    // name differs only in case, yet the result keeps the caller's spelling.
    EXPECT_EQ(uniqueName("IMG_1.heic", "2024/06", registry), "IMG_1 (3).heic");
    EXPECT_EQ(uniqueName("IMG_1.heic", "2024/07", registry), "IMG_1.heic");

    claim("notes", "2024/06", registry);
    EXPECT_EQ(uniqueName("Notes", "2024/06", registry), "Notes (2)");

    // Only names count, not bases: a free name is taken even when its stem pairs with
    // another photo's files.
    claim("IMG_2_edited.jpg", "2024/06/Originals and extras", registry);
    EXPECT_EQ(uniqueName("IMG_2.jpg", "2024/06", registry), "IMG_2.jpg");
}

TEST(NameRegistry, ManySameNamesInOneFolderAreNumberedInOrder) {
    NameRegistry registry;
    // Starts at 1 because numbered() gives the plain name for that counter, which is the first
    // name handed out.
    for (int n = 1; n <= 300; ++n)
        ASSERT_EQ(uniqueName("image.jpg", "x", registry), PathRules::numbered("image", n) + (".jpg")) << n;
}

TEST(NameRegistry, GivingUpANameMakesItsCounterFreeAgain) {
    NameRegistry registry;
    for (int n = 0; n < 3; ++n) uniqueName("a.jpg", "f", registry);  // a, a (2), a (3)
    // Any remembered next number must fall back to 2 here. After 2 is reused, 3 is still taken, so
    // the second request has to skip to 4.
    registry.removeName("f", "a (2).jpg");
    EXPECT_EQ(uniqueName("a.jpg", "f", registry), "a (2).jpg");
    EXPECT_EQ(uniqueName("a.jpg", "f", registry), "a (4).jpg");
}

TEST(NameRegistry, RollbackRestoresTheRegistryExactly) {
    NameRegistry registry;
    claim("IMG_1.heic", "2024/06", registry);
    claim("IMG_1.MOV", "2024/06/Originals and extras", registry);
    const NameRegistry before = registry;
    {
        NameRegistry::Trial trial(registry);
        // Removal is given the folded name and folder, while claim() folds its own input.
        registry.removeName("2024/06", "img_1.heic");
        claim("IMG_1.heic", "2024/06/Originals and extras", registry);
        claim("New.jpg", "2025/01", registry);  // a new folder and a new main folder
        // Removing and re-adding one entry inside the trial must cancel out on rollback, neither
        // losing it nor leaving it twice.
        registry.removeName("2024/06/originals and extras", "img_1.mov");
        claim("IMG_1.MOV", "2024/06/Originals and extras", registry);  // put back within the trial
        EXPECT_FALSE(registry == before);
    }  // leaving the scope without committing rolls back
    EXPECT_EQ(registry, before);
    EXPECT_FALSE(registry.hasNames("2025/01"));
    // The folder entry itself must be gone, since an empty one left behind would still be found
    // here.
    EXPECT_FALSE(registry.bases().contains("2025/01"));
}

TEST(NameRegistry, CommitKeepsAndNestedTrialsUndoTogether) {
    NameRegistry registry;
    {
        NameRegistry::Trial trial(registry);
        claim("a.jpg", "f", registry);
        trial.commit();
    }
    EXPECT_TRUE(registry.holdsName("f", "a.jpg"));
    const NameRegistry before = registry;

    {
        NameRegistry::Trial outer(registry);
        claim("b.jpg", "f", registry);
        {
            NameRegistry::Trial inner(registry);
            claim("c.jpg", "f", registry);
            // Committing an inner trial only hands its changes to the outer one: "c.jpg" is
            // visible afterwards, but the outer rollback still removes it.
            inner.commit();
        }
        EXPECT_TRUE(registry.holdsName("f", "c.jpg"));
        {
            NameRegistry::Trial inner(registry);
            claim("d.jpg", "g", registry);
            // Undoes just the inner changes, so "b.jpg" from the outer trial survives.
            inner.rollback();
        }
        EXPECT_FALSE(registry.hasNames("g"));
        EXPECT_TRUE(registry.holdsName("f", "b.jpg"));
        outer.rollback();
    }
    EXPECT_EQ(registry, before);
}

TEST(NameRegistry, NumbersLearntInARolledBackTrialAreForgotten) {
    NameRegistry registry;
    claim("a.jpg", "f", registry);
    {
        NameRegistry::Trial trial(registry);
        EXPECT_EQ(uniqueName("a.jpg", "f", registry), "a (2).jpg");
        EXPECT_EQ(uniqueName("a.jpg", "f", registry), "a (3).jpg");
    }
    // Had the registry kept the number reached inside the trial, this would give "a (4).jpg"
    // although 2 and 3 are free again.
    EXPECT_EQ(uniqueName("a.jpg", "f", registry), "a (2).jpg");

    registry.addBase("m", "s (2)");
    {
        NameRegistry::Trial trial(registry);
        registry.addBase("m", "s (3)");
        // The search starts at 2 and finds "s (2)" and "s (3)" taken, so it answers 4. After the
        // rollback only "s (2)" is left, and the answer drops to 3.
        EXPECT_EQ(registry.nextCounterWithoutBase("m", "s", 2, PathRules::nameBytes), 4);
    }
    EXPECT_EQ(registry.nextCounterWithoutBase("m", "s", 2, PathRules::nameBytes), 3);
}

TEST(NameRegistry, ACopyIsIndependentOfTheOriginal) {
    NameRegistry registry;
    claim("a.jpg", "f", registry);
    NameRegistry copy = registry;
    claim("b.jpg", "f", copy);
    EXPECT_FALSE(registry.holdsName("f", "b.jpg"));
    EXPECT_TRUE(copy.holdsName("f", "a.jpg"));
}

}  // namespace
