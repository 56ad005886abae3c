// A files backup in a child process, killed with SIGKILL at chosen moments, looked at from
// outside, then run again to its end.
#include "reliability/tests/FilesHarness.h"

#include <gtest/gtest.h>

namespace orrery::reliability {
namespace {

// Distinct bytes for each file, so that a copy on the drive tells which file it is.
std::string bytesOf(const std::string& name, size_t size = 3000) {
    std::string out = name + ":";
    while (out.size() < size) out += static_cast<char>('a' + (out.size() * 7 + name.size()) % 26);
    return out;
}

void fourFiles(FilesSandbox& box) {
    for (const std::string name : {"a.txt", "b.txt", "sub/c.txt", "sub/d.txt"}) box.put(name, bytesOf(name));
}

// The moments of one file's copy, in the second of four files: each file is written as a
// part, fully flushed (a syncfs in "In progress"), read back, renamed into its folder and
// that folder fully flushed (a syncfs in "Documents"); the catalog is saved only after the
// run.
TEST(FilesCrashTest, AKillAnywhereInACopyLeavesWholeFilesAndTheRerunCompletesTheBackup) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"while a part is written", {"--kill", "write:2:.part"}},
        {"between the full flush and the placement", {"--kill-after", "syncfs:2:In progress"}},
        {"in the placement, before its folder is flushed", {"--kill-after", "renameExclusiveAt:2:/Documents/"}},
        {"after the placement, before the catalog is saved", {"--kill-after", "syncfs:2:/Documents"}},
    };
    for (const auto& [moment, kill] : cases) {
        SCOPED_TRACE(moment);
        FilesSandbox box;
        fourFiles(box);
        const Outcome killed = box.run(kill);
        ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
        EXPECT_TRUE(box.storedCatalog().entries.empty());
        expectNoPartialFile(box);

        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        EXPECT_EQ(rerun.report["copied"].get<int64_t>() + rerun.report["alreadyThere"].get<int64_t>(), 4)
            << rerun.report.dump();
        EXPECT_EQ(rerun.report["skipped"], larkspur::Json::array()) << rerun.report.dump();
        expectSoundFilesBackup(box);
        // The rerun backs up files alone: the part the kill left is cleared all the same.
        EXPECT_TRUE(fs::is_empty(box.backup() / "Backup info/In progress"));
    }
}

// A changed file's copy is replaced in place, never kept beside another. A copy placed by a
// killed run whose catalog was never saved is still the backup's own: when its file
// changes before the rerun, the rerun replaces it. And a kill around the replacement of a
// changed file's copy leaves the old copy or the new one, which the rerun makes current.
TEST(FilesCrashTest, AChangedFilesCopyIsReplacedInPlaceWhateverTheKill) {
    struct Case {
        std::string what;
        std::vector<std::string> firstRun;  // the backup's first run
        std::vector<std::string> changedRun;  // the run after b.txt changed
    };
    const std::vector<Case> cases{
        {"placed by a killed run, then changed", {"--kill-after", "syncfs:2:/Documents"}, {}},
        {"killed before the replacement", {}, {"--kill", "renameAt:1:/Documents/b.txt"}},
        {"killed after the replacement", {}, {"--kill-after", "renameAt:1:/Documents/b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilesSandbox box;
        fourFiles(box);
        const Outcome first = box.run(c.firstRun);
        ASSERT_EQ(first.killed, !c.firstRun.empty()) << first.report.dump() << first.errors;
        box.put("b.txt", bytesOf("b.txt, edited"), 1'700'000'100);
        if (!c.changedRun.empty()) {
            const Outcome killed = box.run(c.changedRun);
            // The catalog may still record the old copy: the notes of placements tell the
            // rerun of the new one.
            ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
            expectNoPartialFile(box);
        }

        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        EXPECT_EQ(rerun.report["skipped"], larkspur::Json::array()) << rerun.report.dump();
        expectSoundFilesBackup(box);
        EXPECT_EQ(test::readFile(box.backup() / "Documents/b.txt"), bytesOf("b.txt, edited"));
    }
}

// An item downloaded from the cloud and not yet handed back when the run was killed: in
// its download, and while its copy was written. The ledger names it, and the rerun hands
// it back before anything else.
TEST(FilesCrashTest, ADownloadLeftByAKilledRunIsHandedBackAtTheRerunsStart) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"in the download", {"--kill-in-download", "1"}},
        {"while its copy is written", {"--kill", "write:2:.part"}},
    };
    for (const auto& [moment, kill] : cases) {
        SCOPED_TRACE(moment);
        FilesSandbox box;
        box.put("a.txt", bytesOf("a.txt"));
        box.put("cloud/big.bin", bytesOf("big", 200'000));
        box.put("z.txt", bytesOf("z.txt"));
        box.keepInCloud("cloud/big.bin");

        const Outcome killed = box.run(kill);
        ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
        EXPECT_EQ(box.storedLedger().pulled, (std::map<std::string, std::vector<std::string>>{{"Documents", {"cloud/big.bin"}}}));
        EXPECT_EQ(box.localCloudItems(), std::vector<std::string>{"cloud/big.bin"});
        expectNoPartialFile(box);

        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        EXPECT_EQ(rerun.report["leftovers"], 1) << rerun.report.dump();
        EXPECT_EQ(rerun.report["downloaded"], 1) << rerun.report.dump();
        EXPECT_EQ(rerun.report["evicted"], 1) << rerun.report.dump();
        EXPECT_TRUE(box.storedLedger().pulled.empty());
        expectSoundFilesBackup(box);
    }
}

// Deleted files' copies moved aside on the user's request, the move killed at its second
// rename (before it, and once it was done but not its folder's flush). No copy is lost or
// doubled, and the move asked again finishes the job.
TEST(FilesCrashTest, AKillWhileMovingDeletedFilesAsideLosesNoCopyAndAMoveAgainFinishes) {
    for (const std::string kill : {"--kill", "--kill-after"}) {
        SCOPED_TRACE(kill);
        FilesSandbox box;
        fourFiles(box);
        ASSERT_TRUE(box.run().finished());
        for (const std::string name : {"a.txt", "b.txt", "sub/c.txt"}) box.remove(name);
        const Outcome marked = box.run();
        ASSERT_TRUE(marked.finished()) << marked.report.dump() << marked.errors;
        ASSERT_EQ(marked.report["gone"], 3) << marked.report.dump();

        const Outcome killed = box.run({"--move-gone", kill, "renameExclusiveAt:2:Removed from"});
        ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
        expectLiveEntriesIntact(box);
        expectNoFileTwice(box);

        const Outcome moved = box.run({"--move-gone"});
        ASSERT_EQ(moved.exitCode, 0) << moved.report.dump() << moved.errors;
        EXPECT_EQ(moved.report["failures"], larkspur::Json::array()) << moved.report.dump();
        EXPECT_EQ(box.files(), (std::vector<std::string>{"Backup info/.lock", "Documents/sub/d.txt",
                                                         "Removed from Documents/a.txt", "Removed from Documents/b.txt",
                                                         "Removed from Documents/sub/c.txt"}));
        for (const auto& [key, entry] : box.storedCatalog().entries) EXPECT_FALSE(entry.gone) << key;

        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        EXPECT_EQ(rerun.report["alreadyThere"], 1) << rerun.report.dump();
        expectSoundFilesBackup(box);
    }
}

}  // namespace
}  // namespace orrery::reliability
