/*
 * Checks the comparison of a backup drive with its catalog, using a drive held in memory.
 * BackupCheck::run hashes the files the catalog names, reporting progress and asking between and
 * during reads whether to stop, and lists the drive afterwards to find files nobody recorded. The
 * tests cover the full report, stops at different moments and drive errors, then the smaller rules
 * for internal paths, expected files, clean reports and the count of files to copy again.
 */
#include "OrreryCore/catalog/BackupCheck.h"

#include "CheckFixture.h"
#include "testing/MemoryDrive.h"
#include "testing/Printers.h"

#include <gtest/gtest.h>

#include <utility>

using namespace orrery;
using namespace orrery::test;
using BackupCheck::Changed;
using BackupCheck::Report;

namespace {

struct Seen {
    std::vector<std::pair<int64_t, int64_t>> progress;
    BackupCheck::Progress callback() {
        return [this](int64_t done, int64_t total) { progress.emplace_back(done, total); };
    }
};

TEST(BackupCheck, ReportsIntactMissingChangedAndUnknownFiles) {
    MemoryDrive drive;
    drive.putFile("2024/06 June/intact.jpg", "intact")
        .putFile("2024/06 June/changed.jpg", "changed by hand")
        .putFile("2024/06 June/altered.jpg", "altered")
        .putFile("2024/06 June/kept.jpg", "kept")
        .putFile("2024/06 June/Case.jpg", "case")
        .putFile("2024/07 July/moved.jpg", "moved")
        .putFile("stray.txt", "stray")
        .putFile("2024/Photo details.csv", "details")
        .putFile("Backup info/catalog.sqlite", "rewritten")
        .putFile("Backup info/backup.json", "info");
    // A gone file whose bytes were altered: its catalog hash is that of "before", but the drive
    // holds "altered". alteredTo carries the hash of those bytes, so the file counts as ok.
    CatalogFile altered = goneFile(fileOf("2024/06 June/altered.jpg", "before"));
    altered.alteredTo = shaOf("altered");
    Catalog catalog = catalogOf({
        entryOf("A", {fileOf("2024/06 June/intact.jpg", "intact"), fileOf("2024/06 June/changed.jpg", "changed")}),
        entryOf("B", {altered, goneFile(fileOf("2024/06 June/absent-gone.jpg", "x"))}),
        entryOf("C", {fileOf("2024/06 June/kept.jpg", "kept"), fileOf("2024/06 June/gone-entry.jpg", "y")}, true),
        entryOf("D", {fileOf("2024/06 June/case.jpg", "case"), fileOf("2024/06 June/moved.jpg", "moved")}),
    });
    // One own file matches, one differs and one is absent. Only the differing one shows in the
    // report: a matching own file does not add to `ok`, and an absent one is not listed as
    // missing.
    catalog.own = std::map<std::string, std::string>{
        {"Backup info/backup.json", shaOf("info")},
        {"Backup info/catalog.sqlite", shaOf("as written")},
        {"Backup info/manifest.csv", shaOf("absent")},
    };

    Seen seen;
    const Report report = BackupCheck::run(catalog, drive, seen.callback(), [] { return false; });

    EXPECT_EQ(report.ok, 3);  // intact, altered (its alteredTo), kept (a gone entry's file)
    // Case.jpg is found only under another letter case: missing, yet not unknown.
    EXPECT_EQ(report.missing, (std::vector<std::string>{"2024/06 June/case.jpg", "2024/06 June/moved.jpg"}));
    EXPECT_EQ(report.changed, (std::vector<Changed>{
                                  {.path = "2024/06 June/changed.jpg", .sha256 = shaOf("changed by hand")},
                                  {.path = "Backup info/catalog.sqlite", .sha256 = shaOf("rewritten")},
                              }));
    // moved.jpg lies in another folder than the catalog says, so it is both missing at the old
    // path and unknown at the new one. Photo details.csv and the Backup info folder are left out.
    EXPECT_EQ(report.unknown, (std::vector<std::string>{"2024/07 July/moved.jpg", "stray.txt"}));
    EXPECT_FALSE(report.stopped);
    EXPECT_FALSE(report.isClean());
    // Four entries with two files each, gone ones included; the three own files are not part of
    // the total.
    ASSERT_EQ(seen.progress.size(), 8u);
    EXPECT_EQ(seen.progress.front(), std::make_pair(int64_t{1}, int64_t{8}));
    EXPECT_EQ(seen.progress.back(), std::make_pair(int64_t{8}, int64_t{8}));
}

TEST(BackupCheck, StopBeforeTheThirdFileReturnsWhatWasRead) {
    MemoryDrive drive;
    std::vector<CatalogEntry> entries;
    for (int i = 0; i < 10; ++i) {
        const std::string path = "2024/file" + std::to_string(i) + ".jpg";
        drive.putFile(path, "content " + std::to_string(i));
        entries.push_back(entryOf("A" + std::to_string(i), {fileOf(path, "content " + std::to_string(i))}));
    }
    drive.putFile("stray.txt", "stray");
    Catalog catalog = catalogOf(std::move(entries));
    // An own file that differs and a stray file are laid out so that a check running on past the
    // stop would report them.
    catalog.own = std::map<std::string, std::string>{{"Backup info/backup.json", shaOf("other")}};
    drive.putFile("Backup info/backup.json", "changed");

    Seen seen;
    bool stop = false;
    const Report report = BackupCheck::run(
        catalog, drive,
        [&](int64_t done, int64_t total) {
            seen.progress.emplace_back(done, total);
            // Set from within the progress call for the second file, so the question asked before
            // the third is the first to hear yes.
            stop = done == 2;
        },
        [&] { return stop; });

    EXPECT_EQ(report, (Report{.ok = 2, .stopped = true}));
    EXPECT_EQ(seen.progress, (std::vector<std::pair<int64_t, int64_t>>{{1, 10}, {2, 10}}));
    EXPECT_EQ(drive.callCount(DriveOp::listFiles), 0);
    EXPECT_EQ(drive.callCount(DriveOp::sha256), 2);
}

TEST(BackupCheck, AStopDuringAReadEndsTheCheckAsStopped) {
    MemoryDrive drive;
    drive.putFile("a.jpg", "a").putFile("b.jpg", "b");
    const Catalog catalog = catalogOf({entryOf("A", {fileOf("a.jpg", "a"), fileOf("b.jpg", "b")})});
    // Questions one and two fall to a.jpg, before and inside its read, three and four to b.jpg.
    // Only the fourth is answered yes, so the stop has to be taken from the read itself; a later
    // question would get no.
    int asked = 0;
    // Answers no before each file and yes inside the second read.
    const Report report = BackupCheck::run(catalog, drive, {}, [&] { return ++asked == 4; });
    EXPECT_EQ(report, (Report{.ok = 1, .stopped = true}));
}

TEST(BackupCheck, AnEmptyCatalogListsEveryOrdinaryFileAsUnknown) {
    MemoryDrive drive;
    drive.putFile("b.jpg", "b").putFile("a/c.jpg", "c").putFile(".hidden/x", "x").putFile("Photo details.csv", "d");
    Seen seen;
    const Report report = BackupCheck::run(Catalog{}, drive, seen.callback(), [] { return false; });
    // Sorted by path, not in the order the files were put. The hidden file and the details sheet
    // are internal, and progress stays silent with no catalog files to read.
    EXPECT_EQ(report, (Report{.unknown = {"a/c.jpg", "b.jpg"}}));
    EXPECT_TRUE(seen.progress.empty());
}

TEST(BackupCheck, ReaderErrorsEndTheCheckWithTheError) {
    const Catalog catalog = catalogOf({entryOf("A", {fileOf("a.jpg", "a"), fileOf("b.jpg", "b")})});
    for (DriveOp op : {DriveOp::sha256, DriveOp::listFiles}) {
        MemoryDrive drive;
        drive.putFile("a.jpg", "a").putFile("b.jpg", "b");
        // The second hash fails, after a.jpg was read without trouble; the listing fails at its
        // first call, once both files were hashed.
        drive.failCall(op, op == DriveOp::sha256 ? 2 : 1, DriveFailure::gone());
        try {
            BackupCheck::run(catalog, drive, {}, [] { return false; });
            ADD_FAILURE() << driveOpName(op) << " failing gave a report";
        } catch (const DriveError& error) {
            EXPECT_EQ(error.failure(), DriveFailure::gone());
        }
    }
}

TEST(BackupCheck, InternalPaths) {
    // Names that start with a dot count below the first folder too, Backup info only as the first
    // folder, and letter case matters.
    const std::vector<std::pair<std::string, bool>> cases = {
        {".DS_Store", true},
        {"2024/.thumbs/x.jpg", true},
        {"2024/._x.jpg", true},
        {"Backup info/anything", true},
        {"//Backup info/x", true},  // empty components are dropped
        {"2024/Photo details.csv", true},
        {"Photo details.csv", true},
        {"2024/Backup info/x", false},
        {"backup info/x", false},
        {"photo details.csv", false},
        {"2024/x.jpg", false},
        {"", false},
    };
    for (const auto& [path, internal] : cases) EXPECT_EQ(BackupCheck::isInternal(path), internal) << path;
}

TEST(BackupCheck, ExpectedFilesLeaveGoneFilesAndGoneEntriesOut) {
    const Catalog catalog = catalogOf({
        entryOf("A", {fileOf("a", "a"), goneFile(fileOf("b", "b"))}),
        entryOf("B", {fileOf("c", "c")}, true),
    });
    EXPECT_EQ(BackupCheck::expectedFiles(catalog.entries), (std::set<std::string>{"a"}));
}

TEST(BackupCheck, IsCleanIgnoresOk) {
    // Nothing was read here and `ok` is 0, yet the report is clean; a stop alone is enough to make
    // it unclean.
    EXPECT_TRUE(Report{}.isClean());
    EXPECT_FALSE((Report{.stopped = true}).isClean());
    EXPECT_FALSE((Report{.unknown = {"x"}}).isClean());
    EXPECT_FALSE((Report{.changed = {{.path = "x", .sha256 = "y"}}}).isClean());
}

TEST(BackupCheck, MissingCountCountsWhatACopyAgainRestores) {
    const Catalog catalog = catalogOf({
        entryOf("A", {fileOf("2024/06 June/a1.jpg", "1"), fileOf("2024/06 June/a2.jpg", "2"),
                      fileOf("2024/06 June/Originals and extras/a3.aae", "3", Role::adjustments()),
                      fileOf("2024/Trip/a1.jpg", "1")}),
        entryOf("B", {fileOf("2024/06 June/b1.jpg", "b1"), fileOf("2024/06 June/b2.jpg", "b2"),
                      fileOf("2024/06 June/b3.jpg", "b3"), fileOf("2024/06 June/b4.jpg", "b4")}),
    });
    const Catalog before = catalog;
    const Report report{.missing = {"2024/06 June/b1.jpg", "2024/06 June/b2.jpg", "2024/06 June/b3.jpg"},
                        .changed = {{.path = "2024/06 June/a2.jpg", .sha256 = shaOf("other")}}};
    // The report names four paths, three missing and one changed, yet the count is six: it also
    // takes in files of the catalog that the report does not name.
    EXPECT_EQ(BackupCheck::missingCount(report, catalog), 6);
    EXPECT_EQ(catalog, before);
}

}  // namespace
