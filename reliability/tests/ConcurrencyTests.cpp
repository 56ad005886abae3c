// Two runs into one backup folder, or with one catalog, at the same time: the locks of the
// folder and of the catalog let one through and end the other before it changes anything.
#include "OrreryCore/texts/Words.h"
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
    enum class Second { ownCatalog, sameCatalog, sameCatalogOtherFolder };
    for (const Second kind : {Second::ownCatalog, Second::sameCatalog, Second::sameCatalogOtherFolder}) {
        const bool sharedCatalog = kind != Second::ownCatalog;
        SCOPED_TRACE(static_cast<int>(kind));
        Sandbox box;
        const auto photos = plainPhotos(6);
        makeLibrary(box.library(), photos);
        const fs::path own = box.root() / "second.sqlite";
        const fs::path otherFolder = box.root() / "other backup";
        std::vector<std::string> secondArguments;
        if (kind == Second::ownCatalog) secondArguments = {"--catalog", own.string()};
        if (kind == Second::sameCatalogOtherFolder) {
            // Its own folder is free: the catalog it shares is what it cannot take.
            fs::create_directories(otherFolder);
            secondArguments = {"--backup", otherFolder.string()};
        }

        Outcome second;
        // The first run is held as it names its third photo, the folder taken; the second
        // starts meanwhile.
        const Outcome first = box.runStoppingAt("renameExclusiveAt:3", {}, [&] {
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
        if (kind == Second::sameCatalogOtherFolder) {
            EXPECT_EQ(Sandbox(otherFolder).files(), std::vector<std::string>{"Backup info/.lock"});
        }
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
