/*
 * Runs whole backups that are cut short or disturbed: by a stop, a failed download or hand-back, a
 * full drive, or a drive that leaves. The fixture scripts the disturbance, and the tests compare
 * the report with the copies on the drive, the catalog, and the ledger of items brought down from
 * the cloud. A downloaded item must be handed back however its copying ended, and a run cut short
 * must not mark missing files as gone. The last two tests cover notes of placed copies, which
 * bring a catalog up to date when a run ended before saving it.
 */
#include "drive-and-files/FilesStateStore.h"
#include "drive-and-files/tests/FilesRunFixture.h"

namespace orrery::test {
namespace {

using Lists = std::map<std::string, std::vector<std::string>>;

// An entry whose source file the tests do not create. A run that gets through its files marks it
// gone, so an unset flag shows that the run ended early.
FilesCatalog::Entry deletedFileEntry() {
    return {.source = "Documents", .sourcePath = "deleted.txt", .size = 1, .sha256 = std::string(64, 'd')};
}

TEST_F(FilesRunTest, AStopBetweenTwoFilesOfADownloadedItemHandsItBackAndEndsTheRun) {
    file("Deck.key/a", "slide one");
    file("Deck.key/b", "slide two");
    file("later.txt", "later");
    cloud->keepInCloud("Deck.key");
    catalog.entries["Documents/deleted.txt"] = deletedFileEntry();
    // Asked before the item (1), its first file (2), that file's read (3), its second file (4).
    stopWhen = [](int asked) { return asked >= 4; };

    // Downloads and hand-backs count items, copies and files left count files: Deck.key is one
    // item with two files. Left are Deck.key/b and later.txt.
    EXPECT_EQ(run(), (FilesReport{.copied = 1, .downloaded = 1, .evicted = 1, .left = 2, .stop = StopReason::user()}));
    EXPECT_TRUE(hasCopy("Deck.key/a"));
    EXPECT_FALSE(hasCopy("Deck.key/b"));
    EXPECT_FALSE(hasCopy("later.txt"));
    EXPECT_FALSE(cloud->isLocalNow("Deck.key"));
    EXPECT_FALSE(catalog.entries.at("Documents/deleted.txt").gone);
    EXPECT_TRUE(ledger.pulled.empty());
    EXPECT_EQ(saves, (std::vector<PulledLedger>{{}, {.pulled = {{"Documents", {"Deck.key"}}}}, {}}))
        << "saved after the leftovers, before the download and after the hand-back";
}

TEST_F(FilesRunTest, AStopSeenAtTheLastReadAttemptSkipsTheFileWithoutAStopReason) {
    file("a.txt", "alpha");
    catalog.entries["Documents/deleted.txt"] = deletedFileEntry();
    // The first two questions come before the item and before its file, the third during the read.
    // The file is then skipped, and as no question follows, the run goes on to its end and marks
    // the deleted file gone.
    stopWhen = [](int asked) { return asked >= 3; };
    EXPECT_EQ(run(), (FilesReport{.gone = 1, .skipped = {"a.txt"}}));
    EXPECT_FALSE(hasCopy("a.txt"));
    EXPECT_TRUE(partsLeft().empty());
}

TEST_F(FilesRunTest, ACancelledTaskStopsTheRunAsTheUserWouldWithoutAFailure) {
    file("a.txt", "alpha");
    std::stop_source stop;
    // Asked before the run starts. stopWhen is unset and its question answers no, so the stop can
    // come only from the token.
    stop.request_stop();
    const FilesReport report = run(stop.get_token());
    EXPECT_EQ(report.stop, StopReason::user());
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(report.copied, 0);
}

TEST_F(FilesRunTest, AFailedDownloadSkipsTheItemAndHandsBackWhatArrived) {
    file("Deck.key/a", "slide one");
    file("b.txt", "beta");
    cloud->keepInCloud("Deck.key", {.downloadFails = true});
    // The item is skipped as a whole and the run goes on to b.txt. The hand-back of what arrived
    // is made, as the next check shows, but is not counted as evicted.
    EXPECT_EQ(run(), (FilesReport{.copied = 1, .skipped = {"Deck.key"}}));
    EXPECT_EQ(cloud->evictions("Deck.key"), 1);
    EXPECT_TRUE(ledger.pulled.empty());
    EXPECT_EQ(saves.size(), 3u);
}

TEST_F(FilesRunTest, ALeftoverWhoseHandBackFailsStaysForTheNextRun) {
    file("a.txt", "alpha");
    cloud->keepInCloud("a.txt", {.evictFails = true});
    // The same path twice, to show that the ledger's paths are handled one by one and not merged.
    ledger.pulled["Documents"] = {"a.txt", "a.txt"};
    // Leftovers are handed back before downloads, and without free space a.txt is not downloaded
    // again, so the ledger shows the hand-back alone.
    free = 0;  // a.txt waits in the cloud
    EXPECT_EQ(run(), (FilesReport{.waiting = 1, .left = 1}));
    EXPECT_EQ(ledger.pulled, (Lists{{"Documents", {"a.txt", "a.txt"}}}));

    cloud->keepInCloud("a.txt");
    EXPECT_EQ(run(), (FilesReport{.evicted = 2, .waiting = 1, .left = 1})) << "the path listed twice is handed back twice";
    EXPECT_TRUE(ledger.pulled.empty());
    EXPECT_EQ(saves.back(), PulledLedger{});
}

TEST_F(FilesRunTest, ADownloadedItemGoesBackBeforeTheNextComesDown) {
    file("A.key/a", "one");
    file("B.key/b", "two");
    file("c.txt", "three");
    cloud->keepInCloud("A.key");
    cloud->keepInCloud("B.key");
    cloud->keepInCloud("c.txt");
    EXPECT_EQ(run(), (FilesReport{.copied = 3, .downloaded = 3, .evicted = 3}));
    // Three items came down, but not two at once, so the startup disk needs room for one at a time
    // and not for their sum.
    EXPECT_EQ(cloud->mostLocalAtOnce(), 1);
    EXPECT_EQ(copyOf("B.key/b"), "two");
}

TEST_F(FilesRunTest, AFullDriveDuringADownloadedItemEndsTheRunAfterHandingItBack) {
    file("Deck.key/a", "slide one");
    file("Deck.key/b", "slide two");
    cloud->keepInCloud("Deck.key");
    catalog.entries["Documents/deleted.txt"] = deletedFileEntry();
    catalog.entries["Documents/old.txt"] = deletedFileEntry();
    catalog.entries["Documents/old.txt"].gone = true;
    writer();
    // Counts writes to part files only, so the first file of the item is copied and the second
    // meets the full drive.
    driveCalls->add({.call = Call::write, .error = ENOSPC, .nth = 2, .path = "In progress"});

    // The gone count covers entries already marked in the catalog: it is old.txt here, since a run
    // cut short does not mark deleted.txt.
    EXPECT_EQ(run(), (FilesReport{.copied = 1, .gone = 1, .downloaded = 1, .evicted = 1, .left = 1, .stop = StopReason::driveFull()}));
    EXPECT_FALSE(cloud->isLocalNow("Deck.key"));
    EXPECT_FALSE(catalog.entries.at("Documents/deleted.txt").gone);
    EXPECT_TRUE(partsLeft().empty());
}

TEST_F(FilesRunTest, ADriveThatLeavesEndsTheRun) {
    file("a.txt", "alpha");
    file("b.txt", "beta");
    file("c.txt", "gamma");
    writer();
    driveCalls->add({.call = Call::renameExclusiveAt, .error = ENODEV, .nth = 2, .times = 0});
    // The rename that fails is the one placing b.txt, so b.txt counts as left together with c.txt,
    // and not as skipped.
    EXPECT_EQ(run(), (FilesReport{.copied = 1, .left = 2, .stop = StopReason::driveLeft()}));
    EXPECT_TRUE(hasCopy("a.txt"));
    EXPECT_FALSE(hasCopy("c.txt"));

    // Gone before the already-there test can ask about a file.
    catalog.entries["Documents/deleted.txt"] = deletedFileEntry();
    writer().letGo();
    // a.txt counts as left as well, although the earlier run copied it: without the drive the run
    // cannot tell that its copy is there.
    EXPECT_EQ(run(), (FilesReport{.left = 3, .stop = StopReason::driveLeft()}));
    EXPECT_FALSE(catalog.entries.at("Documents/deleted.txt").gone);
}

TEST_F(FilesRunTest, ACopyPlacedByARunWhoseCatalogWasNeverSavedIsReplacedWhenItsFileChanges) {
    FilesStateStore store(dir / "state");
    const std::string id = "B1";
    // Notes each placement in the store as the run makes it, so the notes survive although the
    // catalog is not saved.
    placing = [&](const std::string& drivePath, const FilesCatalog::Entry& entry) {
        store.notePlacing(id, drivePath, entry);
    };
    file("a.txt", "alpha");
    ASSERT_EQ(run().copied, 1);
    // The application ended before it saved the catalog; then the file changed.
    file("a.txt", "alpha, edited", 1'700'000'100);

    // Nothing was saved under this id, so the entry of a.txt is lost while its copy is still on
    // the drive.
    catalog = store.loadCatalog(id);
    const FilesCatalog lost = catalog;
    EXPECT_EQ(run().skipped, std::vector<std::string>{"a.txt"}) << "without the notes the copy is someone else's";
    catalog = lost;

    // Adopting must come before the run: the entry it restores is what lets the run recognise the
    // copy as its own and replace it.
    EXPECT_EQ(FilesBackup::adoptPlaced(store.placed(id), writer(), catalog), 1);
    EXPECT_EQ(run(), (FilesReport{.copied = 1}));
    EXPECT_EQ(copyOf("a.txt"), "alpha, edited");
    // The catalog is saved before the notes are cleared. The other way round, an end between the
    // two would lose both records of the copy.
    store.saveCatalog(id, catalog);
    store.clearPlaced(id);
    EXPECT_TRUE(store.placed(id).empty());
}

TEST_F(FilesRunTest, NotesOfPlacementsThatNeverHappenedAreNotAdopted) {
    FilesStateStore store(dir / "state");
    file("a.txt", "alpha");
    ASSERT_EQ(run().copied, 1);
    const FilesCatalog saved = catalog;
    // A note made just before a placement that a crash cut off: the drive keeps the old copy.
    FilesCatalog::Entry next = entry("a.txt");
    // The hash and the time describe content that did not reach the drive. Adopting the note would
    // make the catalog claim a copy that is not there.
    next.sha256 = std::string(64, 'f');
    next.modified = dateOf(1'700'000'100);
    store.notePlacing("B1", "Documents/a.txt", next);
    EXPECT_EQ(FilesBackup::adoptPlaced(store.placed("B1"), writer(), catalog), 0);
    EXPECT_EQ(catalog, saved);
}

}  // namespace
}  // namespace orrery::test
