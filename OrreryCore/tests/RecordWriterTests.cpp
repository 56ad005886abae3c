/*
 * Checks how the backup writes its own records, such as the README and the manifest, without
 * overwriting files the user has changed. The writer compares the file on the drive with the hash
 * remembered in the catalog's own map, then replaces it, takes a numbered name or reports a
 * conflict. After a write the new hash goes into the map and the store at once. Writers share the
 * drive, store, catalog and conflict list by reference, while the first drive failure stays with
 * the writer that met it. Records come as bytes or from a producer that hands them over in pieces.
 */
#include "OrreryCore/run/RecordWriter.h"

#include "LarkspurKit/Sha256.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/MemoryDrive.h"

#include <gtest/gtest.h>

using namespace orrery;
using orrery::test::CatalogOp;
using orrery::test::DriveOp;
using orrery::test::MemoryCatalogStore;
using orrery::test::MemoryDrive;

namespace {

using Own = std::map<std::string, std::string>;

std::string writtenHash(std::string_view bytes) { return larkspur::Sha256::hexOf(bytes); }

const std::string readme = "Backup info/README.txt";
const std::string manifest = "Backup info/manifest.csv";

struct RecordWriterTest : ::testing::Test {
    MemoryDrive drive;
    MemoryCatalogStore store;
    // An own map that is present but empty says that no file on the drive is the backup's. A
    // missing map, tested further down, says that nothing was ever recorded, which is a different
    // case.
    Catalog catalog{.own = Own{}};
    std::vector<std::string> conflicts;

    RecordWriterTest() { store.setLayout(LayoutKind::byDate); }

    void write(std::string_view bytes, const std::string& path, bool adoptOwn = false) {
        // A new writer for each call, so what one write knows of an earlier one comes only through
        // the catalog and the drive.
        RecordWriter(drive, store, catalog, adoptOwn, conflicts).write(bytes, path);
    }
    // Reads back from the store, so it shows what was saved and not what the catalog in memory
    // holds. The loaded catalog is dereferenced and has to exist.
    Own storedOwn() { return store.load()->own.value_or(Own{}); }
};

TEST_F(RecordWriterTest, WritesRecordsAndSavesTheirHashesAtOnce) {
    write("one", readme);
    EXPECT_EQ(drive.bytes(readme), "one");
    EXPECT_EQ(catalog.own, (Own{{readme, writtenHash("one")}}));
    EXPECT_EQ(storedOwn(), *catalog.own);  // saved before any later step of the run

    write("two", readme);  // its own earlier record: replaced
    EXPECT_EQ(drive.bytes(readme), "two");
    EXPECT_EQ(storedOwn(), (Own{{readme, writtenHash("two")}}));

    // Call counts run from the drive's creation, so the count is taken first and compared
    // afterwards.
    const int64_t writes = drive.callCount(DriveOp::write);
    write("two", readme);  // the same bytes are not written again
    EXPECT_EQ(drive.callCount(DriveOp::write), writes);
    EXPECT_TRUE(conflicts.empty());
}

TEST_F(RecordWriterTest, AFileWithTheSameBytesIsOnlyRecorded) {
    drive.putFile(manifest, "rows");
    // Even without an own map and without leave to adopt, equal bytes are enough to record the
    // file as the backup's.
    catalog.own.reset();
    write("rows", manifest);
    EXPECT_EQ(drive.callCount(DriveOp::write), 0);
    EXPECT_EQ(catalog.own, (Own{{manifest, writtenHash("rows")}}));
    EXPECT_EQ(storedOwn(), *catalog.own);
}

TEST_F(RecordWriterTest, AReadmeTheUserEditedStaysAndTheNewOneTakesANumberedName) {
    write("ours", readme);
    // Putting the file directly on the drive bypasses the writer, so the remembered hash of "ours"
    // no longer fits.
    drive.putFile(readme, "edited by the user");
    write("new", readme);
    EXPECT_EQ(drive.bytes(readme), "edited by the user");
    EXPECT_EQ(drive.bytes("Backup info/README (2).txt"), "new");

    // The numbered README was the backup's own until this edit; now neither name may be replaced
    // and the search goes on to " (3)".
    drive.putFile("Backup info/README (2).txt", "edited too");
    write("newer", readme);
    EXPECT_EQ(drive.bytes("Backup info/README (3).txt"), "newer");
    EXPECT_EQ(catalog.own->at("Backup info/README (3).txt"), writtenHash("newer"));
    // The entry for the edited file keeps the hash of what the backup wrote. Taking over the
    // user's hash would let the next write replace the edit.
    EXPECT_EQ(catalog.own->at(readme), writtenHash("ours"));
    EXPECT_TRUE(conflicts.empty());

    // The plain name and " (2)" hold edits already, so after this each name up to " (20)" is
    // taken. The writer then gives up and reports the plain path, not the last one tried.
    for (int n = 3; n <= 20; ++n) drive.putFile("Backup info/README (" + std::to_string(n) + ").txt", "foreign");
    const Own before = *catalog.own;
    write("newest", readme);
    EXPECT_EQ(conflicts, std::vector<std::string>{readme});
    EXPECT_EQ(catalog.own, before);
}

TEST_F(RecordWriterTest, AnEditedFixedRecordIsAConflictAtOnce) {
    write("rows", manifest);
    drive.putFile(manifest, "rows, edited");
    // The manifest has a fixed name: where a README would move to a numbered one, this is a
    // conflict and nothing is written.
    write("more rows", manifest);
    EXPECT_EQ(conflicts, std::vector<std::string>{manifest});
    EXPECT_EQ(drive.bytes(manifest), "rows, edited");
    EXPECT_FALSE(drive.exists("Backup info/manifest (2).csv"));
    EXPECT_EQ(catalog.own, (Own{{manifest, writtenHash("rows")}}));
}

TEST_F(RecordWriterTest, AForeignFileIsKeptUnlessTheBackupNeverRecordedItsOwn) {
    drive.putFile(readme, "from an older version");
    // The own map is present but has no entry for the README, so the file counts as someone
    // else's.
    write("new", readme);
    EXPECT_EQ(drive.bytes(readme), "from an older version");
    EXPECT_EQ(drive.bytes("Backup info/README (2).txt"), "new");

    MemoryDrive older;
    older.putFile(readme, "from an older version");
    Catalog adopting;  // no own map: the backup's files were never recorded
    std::vector<std::string> none;
    // Replacing a file with different bytes takes both the missing own map and adoptOwn set to
    // true. The write creates the map, so the next one is judged by hashes again.
    RecordWriter(older, store, adopting, true, none).write("new", readme);
    EXPECT_EQ(older.bytes(readme), "new");
    EXPECT_EQ(adopting.own, (Own{{readme, writtenHash("new")}}));
}

TEST_F(RecordWriterTest, FailuresNeverThrow) {
    // The first write call fails. The path becomes a conflict, and no hash is recorded for bytes
    // that never arrived.
    drive.failCall(DriveOp::write, 1, DriveFailure::full());
    write("rows", manifest);
    EXPECT_EQ(conflicts, std::vector<std::string>{manifest});
    EXPECT_EQ(catalog.own, Own{});

    // From here on saving the own map fails. The catalog in memory still gets the hash, so later
    // writes of the same run know the file as the backup's.
    store.failFrom(CatalogOp::putOwn, 1, DriveFailure::other("disk I/O error"));
    write("rows", manifest);  // the store failing loses nothing on the drive
    EXPECT_EQ(drive.bytes(manifest), "rows");
    EXPECT_EQ(catalog.own, (Own{{manifest, writtenHash("rows")}}));
}

TEST_F(RecordWriterTest, ARecordTheDriveRefusesKeepsWhyAsTheRunsStop) {
    struct Case {
        DriveFailure failure;
        std::optional<StopReason> stop;
    };
    for (const Case& c : {Case{DriveFailure::other("Permission denied"),
                               StopReason::failed("can't write Backup info/manifest.csv: Permission denied")},
                          Case{DriveFailure::readBack(),
                               StopReason::failed("can't write Backup info/manifest.csv: it did not read back as written")},
                          Case{DriveFailure::full(), StopReason::driveFull()},
                          Case{DriveFailure::gone(), StopReason::driveLeft()},
                          // A file that appeared at the name meanwhile is the user's: only a conflict.
                          Case{DriveFailure::exists(), std::nullopt}}) {
        SCOPED_TRACE(c.failure.description());
        // A new drive for each case, as the failure is tied to the first write call. The catalog
        // is shared and holds the README's hash after the first round, which does no harm as the
        // next drive has no such file.
        MemoryDrive refusing;
        refusing.failCall(DriveOp::write, 1, c.failure);
        std::vector<std::string> found;
        // One writer serves both records, because failure() belongs to the writer and has to
        // survive the second, successful write.
        RecordWriter records(refusing, store, catalog, false, found);
        records.write("rows", manifest);
        records.write("more", readme);  // later records are still written; the first failure stays
        EXPECT_EQ(found, std::vector<std::string>{manifest});
        EXPECT_EQ(records.failure(), c.stop);
    }
    // A file the user changed is no failure of the drive.
    drive.putFile(manifest, "edited");
    RecordWriter kept(drive, store, catalog, false, conflicts);
    kept.write("rows", manifest);
    EXPECT_EQ(conflicts, std::vector<std::string>{manifest});
    EXPECT_EQ(kept.failure(), std::nullopt);
}

// A record handed over in pieces, as the catalog copy is.
RecordWriter::Producer pieces(std::vector<std::string> parts) {
    // The parts are owned by the closure and left in place, so the producer gives the same bytes
    // each time it is called. The writer may need them once for the hash and again for the file.
    return [parts = std::move(parts)](const std::function<void(ByteView)>& sink) {
        for (const std::string& part : parts) sink(asBytes(std::string_view(part)));
    };
}

TEST_F(RecordWriterTest, ARecordInPiecesIsWrittenOnceOnlyWhereItMayGo) {
    const std::string copy = "Backup info/catalog.sqlite";
    EXPECT_TRUE(RecordWriter(drive, store, catalog, false, conflicts).write(pieces({"ab", "cd"}), copy));
    EXPECT_EQ(drive.bytes(copy), "abcd");
    EXPECT_EQ(storedOwn(), (Own{{copy, writtenHash("abcd")}}));

    // The same bytes again over the backup's own file: only hashed, no part is made.
    const int64_t places = drive.callCount(DriveOp::place);
    const int64_t made = drive.callCount(DriveOp::makePart);
    // The pieces are cut differently but join to the same "abcd": the hash covers the whole
    // record, not its pieces.
    EXPECT_TRUE(RecordWriter(drive, store, catalog, false, conflicts).write(pieces({"abc", "d"}), copy));
    EXPECT_EQ(drive.callCount(DriveOp::place), places);
    EXPECT_EQ(drive.callCount(DriveOp::makePart), made);
    EXPECT_EQ(storedOwn(), (Own{{copy, writtenHash("abcd")}}));

    // New bytes over it: written once, replacing the old copy.
    EXPECT_TRUE(RecordWriter(drive, store, catalog, false, conflicts).write(pieces({"ab", "ce"}), copy));
    EXPECT_EQ(drive.bytes(copy), "abce");
    // Exactly one more part made and one more placed than before, so the pass that only hashes
    // leaves no trace on the drive.
    EXPECT_EQ(drive.callCount(DriveOp::makePart), made + 1);
    EXPECT_EQ(drive.callCount(DriveOp::place), places + 1);
    EXPECT_EQ(storedOwn(), (Own{{copy, writtenHash("abce")}}));

    // Changed by the user: kept, reported, and its bytes only hashed, never sent to a part.
    drive.putFile(copy, "edited");
    const int64_t parts = drive.callCount(DriveOp::makePart);
    // The result is true even though nothing was written: it tells that the record could be
    // produced, while a refusal shows in the conflicts.
    EXPECT_TRUE(RecordWriter(drive, store, catalog, false, conflicts).write(pieces({"new"}), copy));
    EXPECT_EQ(drive.bytes(copy), "edited");
    EXPECT_EQ(drive.callCount(DriveOp::makePart), parts);
    EXPECT_EQ(conflicts, std::vector<std::string>{copy});
    EXPECT_EQ(catalog.own, (Own{{copy, writtenHash("abce")}}));
}

TEST_F(RecordWriterTest, ARecordInPiecesThatCannotBeMadeOrPlacedWritesNothing) {
    const std::string copy = "Backup info/catalog.sqlite";
    // Hands over some bytes before it throws, so a writer that had started a part must drop it
    // again. The exception does not leave write(), which returns false.
    const auto failing = [](const std::function<void(ByteView)>& sink) {
        sink(asBytes(std::string_view("half")));
        throw DriveError(DriveFailure::other("the store failed"));
    };
    EXPECT_FALSE(RecordWriter(drive, store, catalog, false, conflicts).write(failing, copy));
    // A producer that gives no bytes counts as failed too, so no empty record is placed.
    EXPECT_FALSE(RecordWriter(drive, store, catalog, false, conflicts).write(pieces({}), copy));
    EXPECT_FALSE(drive.exists(copy));
    // A record that could not be made is no conflict, since no file on the drive stood in its way.
    EXPECT_TRUE(conflicts.empty());
    // Whatever parts were begun were also discarded, whether or not the writer made one before the
    // failure.
    EXPECT_EQ(drive.callCount(DriveOp::discard), drive.callCount(DriveOp::makePart));

    // The drive refusing the part is a conflict, and the own map stays as it was.
    drive.failCall(DriveOp::partWrite, drive.callCount(DriveOp::partWrite) + 1, DriveFailure::full());
    RecordWriter records(drive, store, catalog, false, conflicts);
    EXPECT_TRUE(records.write(pieces({"abcd"}), copy));
    EXPECT_EQ(records.failure(), StopReason::driveFull());
    EXPECT_FALSE(drive.exists(copy));
    EXPECT_EQ(conflicts, std::vector<std::string>{copy});
    EXPECT_EQ(catalog.own, Own{});
    // The failed part is cleared away too, so neither the record nor a half-written piece is left.
    EXPECT_TRUE(drive.partFiles().empty());
}

// The counter goes before the last dot of the last path component, so the dot in b.c plays no part
// and IMG.tar.gz splits before gz. A leading dot starts no extension, and number 1 leaves the path
// unchanged.
TEST(RecordWriterNames, NumberedPaths) {
    EXPECT_EQ(RecordWriter::numberedPath("Backup info/README.txt", 1), "Backup info/README.txt");
    EXPECT_EQ(RecordWriter::numberedPath("Backup info/README.txt", 2), "Backup info/README (2).txt");
    EXPECT_EQ(RecordWriter::numberedPath("a/b.c/IMG.tar.gz", 3), "a/b.c/IMG.tar (3).gz");
    EXPECT_EQ(RecordWriter::numberedPath("x/.hidden", 2), "x/.hidden (2)");
    EXPECT_EQ(RecordWriter::numberedPath("NOTES", 2), "NOTES (2)");
}

}  // namespace
