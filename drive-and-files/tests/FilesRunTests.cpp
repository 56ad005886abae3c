#include "drive-and-files/tests/FilesRunFixture.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/files/SourceNames.h"
#include "testing/RecordingLog.h"

#include <cstring>

#include <map>

#include <stdexcept>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

std::string sha(const std::string& text) { return larkspur::Sha256::hexOf(std::string_view(text)); }

FilesCatalog::Entry liveEntry(const std::string& source, const std::string& path) {
    return {.source = source, .sourcePath = path, .size = 1, .modified = larkspur::Date{1}, .sha256 = sha("x")};
}

TEST_F(FilesRunTest, CopiesEveryFileAndRecordsWhatWasWritten) {
    file("a.txt", "alpha");
    file("sub/b.txt", "beta", 1'700'000'123);
    const FilesReport report = run();
    EXPECT_EQ(report, (FilesReport{.copied = 2}));
    EXPECT_EQ(copyOf("a.txt"), "alpha");
    EXPECT_EQ(copyOf("sub/b.txt"), "beta");
    EXPECT_EQ(entry("sub/b.txt"), (FilesCatalog::Entry{.source = "Documents", .sourcePath = "sub/b.txt", .size = 4,
                                                      .modified = dateOf(1'700'000'123), .sha256 = sha("beta")}));
    EXPECT_EQ(fs::last_write_time(drive() / "Documents/sub/b.txt"), fs::last_write_time(root() / "sub/b.txt"));
    EXPECT_TRUE(partsLeft().empty());
    EXPECT_EQ(saves, std::vector<PulledLedger>{PulledLedger{}}) << "the ledger is saved once after the leftovers";
}

TEST_F(FilesRunTest, AnEmptyListingMarksGoneOnlyWhenComplete) {
    for (const bool complete : {true, false}) {
        catalog = {};
        catalog.entries["Documents/a.txt"] = liveEntry("Documents", "a.txt");
        catalog.entries["Documents/b.txt"] = liveEntry("Documents", "b.txt");
        catalog.entries["Documents/old.txt"] = liveEntry("Documents", "old.txt");
        catalog.entries["Documents/old.txt"].gone = true;
        catalog.entries["Desktop/a.txt"] = liveEntry("Desktop", "a.txt");
        fs::create_directories(root() / "unreadable");
        put("unreadable/x.txt");
        if (!complete) calls->add({.call = Call::listNamesAt, .error = EACCES, .path = "unreadable"});
        else fs::remove_all(root() / "unreadable");

        const FilesReport report = run();
        EXPECT_EQ(report.gone, complete ? 3 : 1) << complete;
        EXPECT_EQ(catalog.entries.at("Documents/a.txt").gone, complete);
        EXPECT_FALSE(catalog.entries.at("Desktop/a.txt").gone);
    }
}

TEST_F(FilesRunTest, AFailedListingReportsOnlyTheLeftoversHandedBack) {
    file("a.txt", "alpha");
    cloud->keepInCloud("a.txt");
    ledger.pulled["Documents"] = {"a.txt"};
    catalog.entries["Documents/z.txt"] = liveEntry("Documents", "z.txt");
    catalog.entries["Documents/y.txt"] = liveEntry("Documents", "y.txt");
    catalog.entries["Documents/y.txt"].gone = true;
    calls->add({.call = Call::listNames, .error = EACCES, .path = root().string()});

    const RecordingLog log;
    EXPECT_EQ(runSource(), (FilesBackup::SourceRun{.report = {.evicted = 1}, .listed = false}));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, larkspur::Log::Level::error);
    EXPECT_EQ(log.entries()[0].message,
              "Documents could not be listed: " + root().string() + ": " + std::strerror(EACCES));
    EXPECT_TRUE(ledger.pulled.empty());
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_FALSE(catalog.entries.at("Documents/z.txt").gone);
}

TEST_F(FilesRunTest, ACloudItemWhoseFilesAreAllThereIsNeitherDownloadedNorWaiting) {
    file("Deck.key/a", "slide one");
    file("Deck.key/b", "slide two");
    ASSERT_EQ(run().copied, 2);
    cloud->keepInCloud("Deck.key");
    free = 0;
    EXPECT_EQ(run(), (FilesReport{.alreadyThere = 2}));
    EXPECT_EQ(cloud->downloadsStarted("Deck.key"), 0);
}

TEST_F(FilesRunTest, ADownloadMustLeaveTheFloorFreeBesidesTheWholeItem) {
    // Deck.key/a is in the backup already; Deck.key/b changed since: the room test counts both.
    file("Deck.key/a", "slide one");
    file("Deck.key/b", "slide two");
    ASSERT_EQ(run().copied, 2);
    file("Deck.key/b", "slide two, longer", 1'700'000'500);
    cloud->keepInCloud("Deck.key");
    const int64_t item = 9 + 17;

    struct Case {
        int64_t free;
        FilesReport expected;
    };
    const Case cases[] = {
        {item + FilesBackup::floor - 1, {.alreadyThere = 1, .waiting = 1, .left = 1}},
        {item + FilesBackup::floor, {.copied = 1, .alreadyThere = 1, .downloaded = 1, .evicted = 1}},
    };
    for (const Case& c : cases) {
        free = c.free;
        EXPECT_EQ(run(), c.expected) << c.free;
    }
    EXPECT_EQ(cloud->downloadsStarted("Deck.key"), 1);
    EXPECT_EQ(copyOf("Deck.key/b"), "slide two, longer");
    EXPECT_FALSE(cloud->isLocalNow("Deck.key"));
    EXPECT_TRUE(ledger.pulled.empty());
}

TEST_F(FilesRunTest, AFileThatChangesAtEveryReadIsSkippedAfterThreeReads) {
    file("a.txt", "alpha");
    ASSERT_EQ(run().copied, 1);
    const FilesCatalog::Entry before = entry("a.txt");
    file("a.txt", "alpha two", 1'700'000'100);
    int reads = 0;
    time_t stamp = 1'700'000'200;
    calls->setHook([&](Call call, const std::string& path) {
        if (call == Call::openBeneath && path.ends_with("/a.txt")) {
            ++reads;
            const struct ::timespec dates[2] = {{.tv_sec = stamp, .tv_nsec = 0}, {.tv_sec = stamp, .tv_nsec = 0}};
            ::utimensat(AT_FDCWD, path.c_str(), dates, 0);
            ++stamp;
        }
        return 0;
    });
    EXPECT_EQ(run(), (FilesReport{.skipped = {"a.txt"}}));
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(driveCalls->count(Call::unlinkAt, "In progress"), 3) << "three parts discarded";
    EXPECT_TRUE(partsLeft().empty());
    EXPECT_EQ(entry("a.txt"), before);
    EXPECT_EQ(copyOf("a.txt"), "alpha");
}

TEST_F(FilesRunTest, AFileThatChangedOnceIsCopiedWithTheDateOfTheSecondRead) {
    file("a.txt", "alpha");
    bool changed = false;
    calls->setHook([&](Call call, const std::string& path) {
        if (call == Call::openBeneath && path.ends_with("/a.txt") && !changed) {
            changed = true;
            const struct ::timespec dates[2] = {{.tv_sec = 1'700'000'900, .tv_nsec = 0},
                                                {.tv_sec = 1'700'000'900, .tv_nsec = 0}};
            ::utimensat(AT_FDCWD, path.c_str(), dates, 0);
        }
        return 0;
    });
    EXPECT_EQ(run(), (FilesReport{.copied = 1}));
    EXPECT_EQ(entry("a.txt").modified, dateOf(1'700'000'900));
    EXPECT_TRUE(partsLeft().empty());
}

// A file the source cannot read is skipped and the run goes on; an error that is neither
// the source's nor the drive's (here a broken invariant) ends the run as a failure naming
// it, and its file is not counted as skipped.
TEST_F(FilesRunTest, OnlyTheSourcesOwnFailuresSkipAFile) {
    file("a.txt", "alpha");
    file("b.txt", "beta");
    file("c.txt", "gamma");
    calls->add({.call = Call::read, .error = EIO, .path = "/a.txt"});
    calls->setHook([](Call call, const std::string& path) -> int {
        if (call == Call::read && path.ends_with("/b.txt")) throw std::logic_error("a part written twice");
        return 0;
    });
    EXPECT_EQ(run(), (FilesReport{.left = 2, .skipped = {"a.txt"}, .stop = StopReason::failed("a part written twice")}));
    EXPECT_FALSE(hasCopy("b.txt"));
    EXPECT_FALSE(hasCopy("c.txt")) << "nothing after the failure";
    EXPECT_TRUE(partsLeft().empty());
}

TEST_F(FilesRunTest, WhatIsAlreadyAtTheDrivePathDecidesByItsContent) {
    // Same content without an entry (the catalog was lost): copied, entry written.
    file("same.txt", "same");
    writeFile(drive() / "Documents/same.txt", "same");
    // Other content and no replacing hash: skipped, the drive file left alone.
    file("other.txt", "mine");
    writeFile(drive() / "Documents/other.txt", "theirs");

    EXPECT_EQ(run(), (FilesReport{.copied = 1, .skipped = {"other.txt"}}));
    EXPECT_EQ(entry("same.txt").sha256, sha("same"));
    EXPECT_FALSE(catalog.entries.contains("Documents/other.txt"));
    EXPECT_EQ(copyOf("other.txt"), "theirs");
    EXPECT_TRUE(partsLeft().empty());
}

// A file the run cannot copy is in the report, and its reason in the log.
TEST_F(FilesRunTest, ASkippedFileIsLoggedWithItsReason) {
    file("locked.txt", "mine");
    calls->add({.call = Call::openBeneath, .error = EACCES, .times = 0, .path = "locked.txt"});
    file("other.txt", "mine");
    writeFile(drive() / "Documents/other.txt", "theirs");
    const RecordingLog log;
    EXPECT_EQ(run(), (FilesReport{.skipped = {"locked.txt", "other.txt"}}));
    std::vector<std::string> lines;
    for (const auto& entry : log.entries())
        if (entry.category == "files") lines.push_back(entry.message);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Documents/locked.txt was not copied: locked.txt: " + std::string(std::strerror(EACCES)),
                         "Documents/other.txt was not copied: exists",
                     }));
}

TEST_F(FilesRunTest, AChangedSourceFileReplacesItsCopyInPlace) {
    file("a.txt", "alpha");
    ASSERT_EQ(run().copied, 1);
    file("a.txt", "alpha, edited", 1'700'000'100);
    EXPECT_EQ(run(), (FilesReport{.copied = 1}));
    EXPECT_EQ(copyOf("a.txt"), "alpha, edited");
    EXPECT_EQ(entry("a.txt").sha256, sha("alpha, edited"));
    EXPECT_EQ(entry("a.txt").modified, dateOf(1'700'000'100));
}

TEST_F(FilesRunTest, ASecondRunOverAnUnchangedFolderReadsNothingAndListsEachDriveFolderOnce) {
    file("a.txt", "alpha");
    file("sub/b.txt", "beta");
    file("sub/c.txt", "gamma");
    file("Deck.key/c", "delta");
    ASSERT_EQ(run().copied, 4);
    const std::vector<std::string> paths = {"a.txt", "sub/b.txt", "sub/c.txt", "Deck.key/c"};
    const std::vector<std::string> folders = {"drive/Documents", "drive/Documents/sub", "drive/Documents/Deck.key"};
    // Calls on the drive's files themselves, and listings of each folder.
    const auto fileCalls = [&] {
        int out = 0;
        for (const std::string& path : paths)
            for (const Call call : {Call::openAt, Call::statAt}) out += driveCalls->count(call, "drive/Documents/" + path);
        return out;
    };
    const auto listings = [&] {
        std::vector<int> out;
        for (const std::string& folder : folders) {
            int exact = 0;
            for (const LoggedCall& call : driveCalls->log())
                if (call.call == Call::listNamesAt && call.path.ends_with(folder)) ++exact;
            out.push_back(exact);
        }
        return out;
    };
    const int readsBefore = sourceReads();
    const int fileCallsBefore = fileCalls();
    const std::vector<int> listingsBefore = listings();
    const FilesCatalog before = catalog;

    EXPECT_EQ(run(), (FilesReport{.alreadyThere = 4}));
    EXPECT_EQ(sourceReads(), readsBefore);
    EXPECT_EQ(fileCalls(), fileCallsBefore) << "no drive file opened or looked at one by one";
    const std::vector<int> listingsAfter = listings();
    for (size_t i = 0; i < folders.size(); ++i) EXPECT_EQ(listingsAfter[i] - listingsBefore[i], 1) << folders[i];
    EXPECT_EQ(catalog, before);
}

TEST_F(FilesRunTest, ADriveFolderSwappedForALinkBetweenTwoFilesLeadsNothingOutside) {
    file("sub/a.txt", "alpha");
    file("sub/b.txt", "beta");
    ASSERT_EQ(run().copied, 2);
    // b's copy is lost, so the run must copy it again; outside, a b.txt waits to be
    // mistaken for it.
    fs::remove(drive() / "Documents/sub/b.txt");
    const fs::path outside = dir / "outside";
    writeFile(outside / "b.txt", "theirs");
    // The folder is listed for a.txt; then, before b.txt is asked about, it becomes a link.
    bool swapped = false;
    driveCalls->setHook([&](Call call, const std::string& path) {
        if (!swapped && call == Call::listNamesAt && path.ends_with("drive/Documents/sub")) {
            swapped = true;
            fs::rename(drive() / "Documents/sub", drive() / "Documents/sub moved");
            fs::create_directory_symlink(outside, drive() / "Documents/sub");
        }
        return 0;
    });

    const FilesReport report = run();
    ASSERT_TRUE(swapped);
    EXPECT_EQ(report, (FilesReport{.alreadyThere = 1, .skipped = {"sub/b.txt"}}));
    EXPECT_EQ(readFile(outside / "b.txt"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << "nothing made outside";
    EXPECT_TRUE(partsLeft().empty());
}

// Every file of the drive's source folder by name, with its bytes.
std::map<std::string, std::string> driveFiles(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out[entry.path().filename().string()] = readFile(entry.path());
    return out;
}

// Names are bytes: names that differ only in bytes that are not UTF-8, or only in their
// normalisation, are files of their own, each copied with its own bytes under the name it
// shows, numbered when another took it; the next run, with the catalog read back from its
// file, finds each one there.
TEST_F(FilesRunTest, NameTwinsEachReachTheDriveWithTheirOwnBytes) {
    const std::string composed = "Caf\xC3\xA9.txt";
    file(composed, "composed");
    file("Cafe\xCC\x81.txt", "decomposed");
    file("caf\xE9", "e acute");
    file("caf\xE8", "e grave");
    EXPECT_EQ(run(), (FilesReport{.copied = 4}));
    const std::string replaced = "caf\xEF\xBF\xBD";
    EXPECT_EQ(driveFiles(drive() / "Documents"), (std::map<std::string, std::string>{
                                                     {composed, "composed"},
                                                     {"Caf\xC3\xA9 (2).txt", "decomposed"},
                                                     {replaced, "e grave"},
                                                     {replaced + " (2)", "e acute"},
                                                 }));

    catalog = FilesCatalog::decoded(catalog.encoded());
    EXPECT_EQ(run(), (FilesReport{.alreadyThere = 4}));
}

// A catalog written when names were listed by their repaired, composed text goes on
// serving: each such file keeps its copy rather than being copied again beside it.
TEST_F(FilesRunTest, AnEntryRecordedUnderTheTextAnOlderListingGaveANameKeepsItsCopy) {
    file("Cafe\xCC\x81.txt", "decomposed");
    file("bad\xFF.txt", "latin-1");
    ASSERT_EQ(run().copied, 2);
    for (auto& [key, entry] : catalog.entries) entry.sourcePath = SourceNames::shown(entry.sourcePath);
    const FilesCatalog older = catalog;

    EXPECT_EQ(run(), (FilesReport{.alreadyThere = 2}));
    ASSERT_EQ(catalog.entries.size(), 2u) << "nothing copied beside";
    for (const auto& [key, entry] : catalog.entries) {
        EXPECT_EQ(SourceNames::shown(entry.sourcePath), older.entries.at(key).sourcePath);
        EXPECT_TRUE(SourceNames::isEscaped(entry.sourcePath)) << "recorded under its bytes from now on";
    }
    file("bad\xFF.txt", "latin-1, edited", 1'700'000'100);
    catalog = older;
    EXPECT_EQ(run(), (FilesReport{.copied = 1, .alreadyThere = 1}));
    EXPECT_EQ(readFile(drive() / "Documents/bad\xEF\xBF\xBD.txt"), "latin-1, edited") << "replaced in place";
}

// Made safe, a name can outgrow what the drive takes (each byte that is not UTF-8 becomes a
// three-byte U+FFFD): it is cut to fit by whole characters, keeping its extension, and
// numbered within the limit when another took the cut name.
TEST_F(FilesRunTest, ANameThatGrowsPastTheDrivesLimitIsFittedAndCopied) {
    const std::string a(200, 'a');
    file(a + std::string(45, '\xFF') + ".txt", "long");  // 249 bytes, 339 once made safe
    file(a + std::string(45, '\xFE') + ".txt", "twin");
    EXPECT_EQ(run(), (FilesReport{.copied = 2}));
    std::string replaced;
    for (int i = 0; i < 17; ++i) replaced += "\xEF\xBF\xBD";
    EXPECT_EQ(driveFiles(drive() / "Documents"), (std::map<std::string, std::string>{
                                                     {a + replaced + ".txt", "twin"},
                                                     {a + replaced.substr(0, 45) + " (2).txt", "long"},
                                                 }));
    EXPECT_EQ(run(), (FilesReport{.alreadyThere = 2}));
}

// A folder of the source swapped for a link to a folder outside between the listing and the
// read: the read refuses it, and no byte from outside reaches the drive; so too where the
// system has no call that opens a whole path beneath a folder and the read goes one name
// at a time.
TEST_F(FilesRunTest, ASourceFolderSwappedForALinkBeforeTheReadLeadsNoByteFromOutside) {
    writeFile(dir / "elsewhere/a.txt", "secret");
    for (const bool oneNameAtATime : {false, true}) {
        SCOPED_TRACE(oneNameAtATime ? "one name at a time" : "the whole path at once");
        const std::string folder = oneNameAtATime ? "deep" : "sub";
        fs::remove_all(root());
        file(folder + "/a.txt", "mine");
        calls = std::make_shared<FaultyCalls>();
        made.reset();
        if (oneNameAtATime) calls->add({.call = Call::openBeneath, .error = ENOSYS, .times = 0});
        bool swapped = false;
        calls->setHook([&](Call call, const std::string& path) {
            // At the read's open of the file, which a failed openat2 reaches too.
            const bool opening = call == Call::open || call == Call::openBeneath;
            if (!swapped && opening && path.ends_with("/" + folder + "/a.txt")) {
                swapped = true;
                fs::rename(root() / folder, root() / (folder + " moved"));
                fs::create_directory_symlink(dir / "elsewhere", root() / folder);
            }
            return 0;
        });
        EXPECT_EQ(run(), (FilesReport{.skipped = {folder + "/a.txt"}}));
        ASSERT_TRUE(swapped);
        EXPECT_FALSE(hasCopy(folder + "/a.txt"));
        EXPECT_TRUE(partsLeft().empty());
    }
}

// The parts a run cut short left are cleared before a files run writes, but not while
// another writer holds the folder: they may be its own.
TEST_F(FilesRunTest, LeftoverPartsAreClearedUnlessAnotherWriterHoldsTheFolder) {
    PartHandle part = writer().makePart();
    part->write(asBytes("left over"));
    ASSERT_EQ(partsLeft().size(), 1u);
    const auto other = FileDriveWriter::open(drive().string(), {.approval = &approval});
    other->lockFolder();
    EXPECT_EQ(FilesBackup::clearLeftoverParts(writer()), 0);
    EXPECT_EQ(partsLeft().size(), 1u);
    other->unlockFolder();

    EXPECT_EQ(FilesBackup::clearLeftoverParts(writer()), 1);
    EXPECT_TRUE(partsLeft().empty());
    EXPECT_NO_THROW(other->lockFolder()) << "the folder is let go again";
}

}  // namespace
}  // namespace orrery::test
