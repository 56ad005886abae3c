// Two runs into one backup folder at the same time: the folder's lock lets one through and
// ends the other before it changes anything.
#include "OrreryCore/Words.h"
#include "drive-and-files/CatalogStore.h"
#include "reliability/tests/CrashHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace orrery::reliability {
namespace {

// Every regular file of the backup folder, "Backup info" included, with its hash.
std::map<std::string, std::string> driveContents(const Sandbox& box) {
    std::map<std::string, std::string> out;
    for (const std::string& file : box.files()) out.emplace(file, sha256Of(box.backup() / file));
    return out;
}

TEST(ConcurrencyTest, OfTwoRunsIntoOneFolderOneCompletesAndTheOtherEndsAtOnceChangingNothing) {
    for (const bool sharedCatalog : {false, true}) {
        SCOPED_TRACE(sharedCatalog ? "one catalog for both" : "a catalog each");
        Sandbox box;
        const auto photos = plainPhotos(6);
        makeLibrary(box.library(), photos);
        const fs::path own = box.root() / "second.sqlite";
        std::vector<std::string> secondArguments;
        if (!sharedCatalog) secondArguments = {"--catalog", own.string()};

        Outcome second;
        // The first run is held as it names its third photo, the folder taken; the second
        // starts meanwhile.
        const Outcome first = box.runStoppingAt("renameExclusive:3", {}, [&] {
            const auto drive = driveContents(box);
            const Catalog catalog = box.storedCatalog();
            second = box.runBeside(secondArguments);
            EXPECT_EQ(driveContents(box), drive);
            EXPECT_EQ(box.storedCatalog(), catalog);
        });
        ASSERT_FALSE(second.killed);
        EXPECT_TRUE(second.stopped("failed")) << second.report.dump() << second.errors;
        if (second.stopped("failed")) {
            EXPECT_EQ(second.report["stop"]["failed"]["_0"], Words::folderBusy());
        }
        EXPECT_EQ(second.report.value("copied", -1), 0);
        if (!sharedCatalog) {
            EXPECT_EQ(CatalogStore(own, true).load(), std::nullopt);  // nothing stored either
        }

        EXPECT_TRUE(first.finished()) << first.report.dump() << first.errors;
        EXPECT_EQ(first.report.value("copied", -1), 6);
        expectSoundBackup(box);

        // Once the first is over, the folder is free again: a later run finds nothing to do.
        const Outcome later = box.run();
        EXPECT_TRUE(later.finished()) << later.report.dump() << later.errors;
        EXPECT_EQ(later.report.value("copied", -1), 0);
    }
}

}  // namespace
}  // namespace orrery::reliability
