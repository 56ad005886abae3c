/*
 * Pins down how the in-memory drive behaves. The main path is that of a part: makePart() opens a
 * file in the part folder, write() grows it, a seal gives its size and hash, verify() compares the
 * hash with what the drive holds, and place() moves the file to its name. Other tests cover room,
 * paths, reading, tidying, the call log and failures, both natural and injected. everyOperation()
 * is the table that the injected-failure and departed-drive tests share, and failureOf() gives the
 * failure a call ended with, or nullopt if it went through.
 */
#include "testing/FailureOf.h"
#include "testing/MemoryDrive.h"
#include "testing/Printers.h"

#include "LarkspurKit/Sha256.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <thread>

using namespace orrery;
using namespace orrery::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Gives a hash in the same text form as Sealed::sha256, so it also serves as the expected hash
// that place(), write() and removeDetailsFile() take.
std::string hexOf(std::string_view bytes) { return larkspur::Sha256::hexOf(bytes); }

// A part holding `bytes`, sealed.
PartHandle sealedPart(MemoryDrive& drive, std::string_view bytes) {
    auto part = drive.makePart();
    part->write(asBytes(bytes));
    // The size and hash are dropped here; a test that needs them for verify() seals the part
    // itself.
    drive.seal(part);
    return part;
}

// Passes no expected hash, so the path has to be free: a file, folder or link already there makes
// it fail with exists().
void placeNew(MemoryDrive& drive, const std::string& path, std::string_view bytes) {
    drive.place(sealedPart(drive, bytes), path, std::nullopt, std::nullopt, false);
}

// ---- Parts ----

TEST(MemoryDrive, APartGrowsInThePartFolderAndLandsUnderItsName) {
    MemoryDrive drive;
    auto part = drive.makePart();
    ASSERT_EQ(drive.partFiles().size(), 1u);
    // Read while the part is open, because placing it takes the file out of the part folder.
    std::string partPath = drive.partFiles()[0];
    // The name is 36 upper-case hex digits and dashes, the length of a UUID in text form, so parts
    // made side by side do not share a name.
    EXPECT_TRUE(std::regex_match(partPath, std::regex("Backup info/In progress/[0-9A-F-]{36}\\.part"))) << partPath;
    part->write(asBytes("hello "));
    // An empty write is allowed and adds nothing: 6 + 0 + 5 bytes give the sealed size of 11.
    part->write(asBytes(""));
    part->write(asBytes("world"));
    EXPECT_EQ(drive.bytes(partPath), "hello world");

    Sealed sealed = drive.sealFully(part);
    EXPECT_EQ(sealed, (Sealed{.size = 11, .sha256 = hexOf("hello world")}));
    drive.fullSync();
    drive.verify(part, sealed);
    // Neither 2024 nor 2024/05 exists yet; place() makes the folders on the way.
    drive.place(part, "2024/05/a.jpg", Date{700000000}, std::nullopt, true);

    EXPECT_EQ(drive.bytes("2024/05/a.jpg"), "hello world");
    EXPECT_EQ(drive.date("2024/05/a.jpg"), Date{700000000});
    EXPECT_TRUE(drive.isFolder("2024/05"));
    // The part was moved, not copied, so the part folder is empty again.
    EXPECT_THAT(drive.partFiles(), IsEmpty());
    // Discarding a placed part deletes nothing.
    drive.discard(part);
    EXPECT_EQ(drive.bytes("2024/05/a.jpg"), "hello world");
}

TEST(MemoryDrive, DiscardDeletesThePartFile) {
    MemoryDrive drive;
    auto open = drive.makePart();
    auto sealed = sealedPart(drive, "x");
    // An open part and a sealed one are discarded alike.
    drive.discard(open);
    drive.discard(sealed);
    // A second discard of the same part does nothing, so clean-up code need not know whether it
    // has already run.
    drive.discard(sealed);
    EXPECT_THAT(drive.partFiles(), IsEmpty());
    EXPECT_EQ(drive.usedBytes(), 0);
}

// Wrong use of a part throws std::logic_error: writing to or sealing a part that is sealed,
// placing one that is not, and handing a part to a drive that did not make it.
TEST(MemoryDrive, MisusedPartsAreBugsNotDriveFailures) {
    MemoryDrive drive;
    auto part = sealedPart(drive, "x");
    EXPECT_THROW(part->write(asBytes("more")), std::logic_error);
    EXPECT_THROW(drive.seal(part), std::logic_error);
    EXPECT_THROW(drive.place(drive.makePart(), "a.jpg", std::nullopt, std::nullopt, false), std::logic_error);
    MemoryDrive other;
    EXPECT_THROW(other.seal(drive.makePart()), std::logic_error);
}

TEST(MemoryDrive, PlaceReplacesOnlyTheFileWithTheExpectedHash) {
    MemoryDrive drive;
    drive.putFile("a.jpg", "old");

    auto part = sealedPart(drive, "new");
    // Without an expected hash any file at the path blocks the place; in the next call a hash is
    // given, but it is not that of "old". Both end in the same failure.
    EXPECT_EQ(failureOf([&] { drive.place(part, "a.jpg", std::nullopt, std::nullopt, false); }),
              DriveFailure::exists());
    EXPECT_EQ(failureOf([&] { drive.place(part, "a.jpg", std::nullopt, hexOf("other"), false); }),
              DriveFailure::exists());
    EXPECT_EQ(drive.bytes("a.jpg"), "old");
    EXPECT_EQ(drive.partFiles().size(), 1u);  // a failed place leaves the part where it was

    // The hash now matches what is there, so the file is replaced. The part is the one refused
    // twice above: a refusal does not use it up.
    drive.place(part, "a.jpg", std::nullopt, hexOf("old"), false);
    EXPECT_EQ(drive.bytes("a.jpg"), "new");
    EXPECT_THAT(drive.partFiles(), IsEmpty());
}

TEST(MemoryDrive, WriteIsExclusiveUnlessReplacingAndLeavesNoPartOnFailure) {
    MemoryDrive drive;
    drive.write(asBytes("one"), "Backup info/backup.json", std::nullopt);
    EXPECT_EQ(drive.bytes("Backup info/backup.json"), "one");

    EXPECT_EQ(failureOf([&] { drive.write(asBytes("two"), "Backup info/backup.json", std::nullopt); }),
              DriveFailure::exists());
    // The file holds "one", so the hash of "zwei" does not match and the write is refused like one
    // without a hash.
    EXPECT_EQ(failureOf([&] { drive.write(asBytes("two"), "Backup info/backup.json", hexOf("zwei")); }),
              DriveFailure::exists());
    EXPECT_EQ(drive.bytes("Backup info/backup.json"), "one");
    EXPECT_THAT(drive.partFiles(), IsEmpty());

    drive.write(asBytes("two"), "Backup info/backup.json", hexOf("one"));
    EXPECT_EQ(drive.bytes("Backup info/backup.json"), "two");
    // One call, whatever steps it takes inside.
    EXPECT_EQ(drive.callCount(DriveOp::write), 4);
    // The count of 4 above includes the two refused writes. Nothing a write does inside shows up
    // as a place or a makePart, so a failure injected into those would not be counted against
    // writes.
    EXPECT_EQ(drive.callCount(DriveOp::place), 0);
    EXPECT_EQ(drive.callCount(DriveOp::makePart), 0);
}

TEST(MemoryDrive, ReadBackComparesWhatTheDriveHolds) {
    MemoryDrive drive;
    auto part = drive.makePart();
    part->write(asBytes("good"));
    std::string partPath = drive.partFiles()[0];
    // As long as "good", so the size cannot give it away; only reading the bytes back does.
    drive.putFile(partPath, "bad!");  // the medium lost the bytes
    EXPECT_EQ(failureOf([&] { drive.sealFully(part); }), DriveFailure::readBack());

    auto other = sealedPart(drive, "fine");
    // The size of 4 is right and the hash is not, which is enough to fail.
    EXPECT_EQ(failureOf([&] { drive.verify(other, Sealed{.size = 4, .sha256 = hexOf("else")}); }),
              DriveFailure::readBack());
    // The size of 99 is wrong for a part of 4 bytes, yet verify() passes: the hash alone decides.
    EXPECT_EQ(failureOf([&] { drive.verify(other, Sealed{.size = 99, .sha256 = hexOf("fine")}); }), std::nullopt);
}

// ---- Room ----

TEST(MemoryDrive, FreeBytesShrinkInWholeAllocationUnits) {
    MemoryDrive drive;
    // Room for two whole units, 8192 bytes, with 1808 left over that no third unit fits into.
    drive.setAllocationUnit(4096).setFreeBytes(10000);
    EXPECT_EQ(drive.allocationUnit(), 4096);
    auto part = drive.makePart();
    // A part with no bytes takes no unit.
    EXPECT_EQ(drive.freeBytes(), 10000);
    part->write(asBytes("x"));
    EXPECT_EQ(drive.freeBytes(), 10000 - 4096);
    // 1 + 4096 = 4097 bytes, one more than a unit holds, so a second unit is taken.
    part->write(asBytes(std::string(4096, 'y')));
    EXPECT_EQ(drive.freeBytes(), 10000 - 8192);
    // The third unit does not fit: nothing is written.
    EXPECT_EQ(failureOf([&] { part->write(asBytes(std::string(4096, 'z'))); }), DriveFailure::full());
    // The refused write would have made 8193 bytes, or three units: 12288 bytes where 10000 were
    // free. The part keeps the 4097 bytes it had.
    EXPECT_EQ(drive.bytes(drive.partFiles()[0])->size(), 4097u);
    drive.discard(part);
    EXPECT_EQ(drive.freeBytes(), 10000);

    drive.write(asBytes("abc"), "a.txt", std::nullopt);
    EXPECT_EQ(drive.freeBytes(), 10000 - 4096);
    drive.write(asBytes("abcd"), "a.txt", hexOf("abc"));  // the replaced file's room comes back
    EXPECT_EQ(drive.freeBytes(), 10000 - 4096);
    // The file a.txt leaves 5904 bytes free, room for one unit, while 8192 bytes need two.
    EXPECT_EQ(failureOf([&] { drive.write(asBytes(std::string(8192, 'w')), "b.txt", std::nullopt); }),
              DriveFailure::full());
    EXPECT_FALSE(drive.exists("b.txt"));
    // A write that runs out of room clears up after itself, unlike a failed place, which leaves
    // the caller's part alone.
    EXPECT_THAT(drive.partFiles(), IsEmpty());
}

// ---- Paths ----

struct PathCase {
    // Printed when a check fails, to tell which row it was.
    const char* name;
    // Gets a drive made for its row alone, so a row can change the drive without touching the next
    // one.
    std::function<void(MemoryDrive&)> call;
    // Compared whole, including the text of DriveFailure::other, so a reworded message breaks the
    // row.
    DriveFailure expected;
};

TEST(MemoryDrive, PathChecks) {
    // Given explicitly because the messages about folders contain the full path. They name the
    // first piece that is not a folder: for "file.jpg/c/b.jpg" that is file.jpg under this root,
    // not c.
    const std::string root = "/media/backup/Photos";
    const std::vector<PathCase> cases = {
        {"place through ..", [](MemoryDrive& d) { placeNew(d, "a/../b.jpg", "x"); },
         DriveFailure::other("not a path in the backup: a/../b.jpg")},
        {"place through .", [](MemoryDrive& d) { placeNew(d, "./b.jpg", "x"); },
         DriveFailure::other("not a path in the backup: ./b.jpg")},
        {"place through a file", [](MemoryDrive& d) { placeNew(d, "file.jpg/b.jpg", "x"); },
         DriveFailure::other("not a folder of the backup: " + root + "/file.jpg")},
        {"place through a link", [](MemoryDrive& d) { placeNew(d, "2024/link/b.jpg", "x"); },
         DriveFailure::other("not a folder of the backup: " + root + "/2024/link")},
        {"write through a file", [](MemoryDrive& d) { d.write(asBytes("x"), "file.jpg/c/b.jpg", std::nullopt); },
         DriveFailure::other("not a folder of the backup: " + root + "/file.jpg")},
        {"move to ..", [](MemoryDrive& d) { d.move("file.jpg", "../out.jpg"); },
         DriveFailure::other("not a path in the backup: ../out.jpg")},
        {"names through a file", [](MemoryDrive& d) { d.names("file.jpg/x"); },
         DriveFailure::other("not a folder of the backup: " + root + "/file.jpg")},
        {"setDate through a missing folder", [](MemoryDrive& d) { d.setDate(Date{0}, "nowhere/a.jpg"); },
         DriveFailure::missing()},
        {"makePart when Backup info is a file",
         [](MemoryDrive& d) {
             // The set-up made this a folder, so it has to go before a file can take its name.
             d.remove("Backup info");
             d.putFile("Backup info", "?");
             d.makePart();
         },
         DriveFailure::other("not a folder of the backup: " + root + "/Backup info")},
    };
    for (const auto& c : cases) {
        MemoryDrive drive(root);
        drive.putFile("file.jpg", "f").putFolder("Backup info").putLink("2024/link");
        EXPECT_EQ(failureOf([&] { c.call(drive); }), c.expected) << c.name;
        // This is where "a/../b.jpg" and "./b.jpg" would land if the dots were resolved instead of
        // refused.
        EXPECT_FALSE(drive.exists("b.jpg")) << c.name;
    }
}

// ---- The table: what each operation fails with ----

TEST(MemoryDrive, OperationsAndTheirFailures) {
    // The paths are well formed here; what fails is what they name or the state the drive is in. A
    // link counts as missing when it is to be moved or dated, but as taken when something is
    // placed on its name.
    const std::vector<PathCase> cases = {
        {"move a missing file", [](MemoryDrive& d) { d.move("none.jpg", "b.jpg"); }, DriveFailure::missing()},
        {"move a link", [](MemoryDrive& d) { d.move("link", "b.jpg"); }, DriveFailure::missing()},
        {"move onto a file", [](MemoryDrive& d) { d.move("a.jpg", "c/d.jpg"); }, DriveFailure::exists()},
        {"move a folder into itself", [](MemoryDrive& d) { d.move("c", "c/e/c"); },
         DriveFailure::other("Invalid argument")},
        {"setDate of a missing file", [](MemoryDrive& d) { d.setDate(Date{0}, "none.jpg"); },
         DriveFailure::missing()},
        {"setDate of a link", [](MemoryDrive& d) { d.setDate(Date{0}, "link"); }, DriveFailure::missing()},
        {"place onto a folder", [](MemoryDrive& d) { placeNew(d, "c", "x"); }, DriveFailure::exists()},
        {"place onto a link", [](MemoryDrive& d) { placeNew(d, "link", "x"); }, DriveFailure::exists()},
        {"place a cleared part",
         [](MemoryDrive& d) {
             // Clearing deletes the file behind the handle, so the sealed part has nothing left to
             // place.
             auto part = sealedPart(d, "x");
             d.clearInProgress();
             d.place(part, "new.jpg", std::nullopt, std::nullopt, false);
         },
         DriveFailure::other("No such file or directory")},
        {"removeDetailsFile of another name", [](MemoryDrive& d) { d.removeDetailsFile("c/d.jpg", hexOf("d")); },
         DriveFailure::other("not a details file: c/d.jpg")},
        {"fullSync before any part", [](MemoryDrive& d) { d.fullSync(); },
         DriveFailure::other("No such file or directory")},
        {"fullSync without a full flush",
         [](MemoryDrive& d) {
             // A part has to exist first, or fullSync() would fail as in the row above and never
             // get to the flush.
             d.makePart();
             d.setFullFlush(false);
             d.fullSync();
         },
         DriveFailure::other("no full flush")},
        {"sha256 of a folder", [](MemoryDrive& d) { d.sha256("c"); }, DriveFailure::other("Is a directory")},
    };
    for (const auto& c : cases) {
        MemoryDrive drive;
        drive.putFile("a.jpg", "a").putFile("c/d.jpg", "d").putLink("link");
        auto before = drive.files();
        EXPECT_EQ(failureOf([&] { c.call(drive); }), c.expected) << c.name;
        // Looks just at the files that were there before, so a part left behind by a failed place
        // does not count as a change.
        for (const auto& [path, bytes] : before) EXPECT_EQ(drive.bytes(path), bytes) << c.name << ": " << path;
    }
}

// Every operation that can fail, as a call on a drive holding "a.jpg", "c/d.jpg" and a part.
std::vector<std::pair<DriveOp, std::function<void(MemoryDrive&)>>> everyOperation() {
    // Each call has to work again on the same drive, since the injected-failure test runs it three
    // times. Calls that would use up their file or name therefore take a new one or go back and
    // forth. The details file named below is not on the drive, which makes removeDetailsFile()
    // return false rather than fail.
    return {
        {DriveOp::listFiles, [](MemoryDrive& d) { d.listFiles(); }},
        {DriveOp::sha256, [](MemoryDrive& d) { d.sha256("a.jpg"); }},
        {DriveOp::exists, [](MemoryDrive& d) { d.exists("a.jpg"); }},
        {DriveOp::names, [](MemoryDrive& d) { d.names("c"); }},
        {DriveOp::size, [](MemoryDrive& d) { d.size("a.jpg"); }},
        {DriveOp::freeBytes, [](MemoryDrive& d) { d.freeBytes(); }},
        {DriveOp::makePart, [](MemoryDrive& d) { d.discard(d.makePart()); }},
        {DriveOp::partWrite,
         [](MemoryDrive& d) {
             // The part is discarded at the end, so a call that goes through leaves the drive as
             // it was.
             auto part = d.makePart();
             part->write(asBytes("p"));
             d.discard(part);
         }},
        {DriveOp::sealFully,
         [](MemoryDrive& d) {
             auto part = d.makePart();
             d.sealFully(part);
             d.discard(part);
         }},
        {DriveOp::seal, [](MemoryDrive& d) { d.seal(d.makePart()); }},
        {DriveOp::fullSync, [](MemoryDrive& d) { d.fullSync(); }},
        {DriveOp::verify,
         [](MemoryDrive& d) {
             auto part = d.makePart();
             // Verifies against what the seal has just returned, so the hash matches unless a
             // failure is injected.
             d.verify(part, d.seal(part));
         }},
        {DriveOp::place,
         [](MemoryDrive& d) {
             auto part = d.makePart();
             d.seal(part);
             // The number of place calls so far keeps the name free: n0.jpg, then n1.jpg for the
             // call that fails, then n2.jpg, as failed calls count too.
             d.place(part, "n" + std::to_string(d.callCount(DriveOp::place)) + ".jpg", std::nullopt, std::nullopt,
                     true);
         }},
        {DriveOp::move,
         [](MemoryDrive& d) {
             // Moves the file away on one call and back on the next, so there is always something
             // to move and a free name to move it to.
             bool there = d.bytes("a.jpg").has_value();
             d.move(there ? "a.jpg" : "moved.jpg", there ? "moved.jpg" : "a.jpg");
         }},
        {DriveOp::setDate, [](MemoryDrive& d) { d.setDate(Date{1}, "a.jpg"); }},
        {DriveOp::write,
         [](MemoryDrive& d) {
             // A name of its own for each call, since a write without an expected hash fails on a
             // name that is taken.
             d.write(asBytes("w"), "w" + std::to_string(d.callCount(DriveOp::write)) + ".txt", std::nullopt);
         }},
        {DriveOp::clearInProgress, [](MemoryDrive& d) { d.clearInProgress(); }},
        {DriveOp::removeDetailsFile, [](MemoryDrive& d) { d.removeDetailsFile("Photo details.csv", hexOf("")); }},
        {DriveOp::removeFolderIfEmpty, [](MemoryDrive& d) { d.removeFolderIfEmpty("c"); }},
    };
}

// The part folder is there from the start because fullSync() fails on a drive that has none.
// Returns the drive it was given, so that failures can be chained on.
MemoryDrive& stocked(MemoryDrive& drive) {
    drive.putFile("a.jpg", "a").putFile("c/d.jpg", "d").putFolder("Backup info/In progress");
    return drive;
}

TEST(MemoryDrive, InjectedFailureHitsExactlyTheNthCall) {
    // Dealt out to the operations in turn: the seventh gets the first kind again. The table has
    // more rows than there are kinds, so each kind is used.
    const std::vector<DriveFailure> kinds = {DriveFailure::full(),    DriveFailure::gone(),
                                             DriveFailure::exists(),  DriveFailure::missing(),
                                             DriveFailure::readBack(), DriveFailure::other("boom")};
    size_t k = 0;
    for (const auto& [op, call] : everyOperation()) {
        const DriveFailure& failure = kinds[k++ % kinds.size()];
        MemoryDrive drive;
        stocked(drive).failCall(op, 2, failure);
        std::string name(driveOpName(op));
        EXPECT_EQ(failureOf([&] { call(drive); }), std::nullopt) << name;
        // Taken after the first call went through, so it holds that call's results and the
        // comparison below shows just what the failing call did.
        auto before = drive.files();
        EXPECT_EQ(failureOf([&] { call(drive); }), failure) << name;
        // Calls that make a part of their own before the failing step leave that part.
        bool makesAPart = op == DriveOp::partWrite || op == DriveOp::seal || op == DriveOp::verify ||
                          op == DriveOp::sealFully || op == DriveOp::place;
        if (!makesAPart) {
            // An injected failure has to strike before the operation does anything, or code under
            // test would meet a half-done call.
            EXPECT_EQ(drive.files(), before) << name << " changed the drive before failing";
        }
        // The third call goes through: failCall() hits one call and is then spent.
        EXPECT_EQ(failureOf([&] { call(drive); }), std::nullopt) << name;
    }
}

TEST(MemoryDrive, FailFromFailsEveryLaterCall) {
    MemoryDrive drive;
    drive.failFrom(DriveOp::freeBytes, 2, DriveFailure::gone());
    EXPECT_NO_THROW(drive.freeBytes());
    EXPECT_EQ(failureOf([&] { drive.freeBytes(); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { drive.freeBytes(); }), DriveFailure::gone());
    // The failure belongs to freeBytes alone. No "a" exists either, but a missing path is an
    // answer here, not an error.
    EXPECT_NO_THROW(drive.exists("a"));
}

TEST(MemoryDrive, AfterTheDriveLeftEveryOperationIsGone) {
    for (const auto& [op, call] : everyOperation()) {
        MemoryDrive drive;
        stocked(drive);
        // Made while the drive is still there, to show what happens to a handle that outlasts it.
        auto part = drive.makePart();
        drive.leave();
        // Calls of several steps report the same failure, since their first step already meets the
        // missing drive.
        EXPECT_EQ(failureOf([&] { call(drive); }), DriveFailure::gone()) << driveOpName(op);
        EXPECT_EQ(failureOf([&] { part->write(asBytes("x")); }), DriveFailure::gone());
        drive.discard(part);  // never fails
    }
}

// ---- Reading ----

TEST(MemoryDrive, ListFilesSkipsHiddenNamesAndTheTopBackupInfo) {
    MemoryDrive drive;
    // One file for each rule: a hidden name, a file inside a hidden folder, a link and an empty
    // folder are all left out. "Backup info" is skipped at the top only, so the one inside 2024 is
    // listed.
    drive.putFile("Backup info/backup.json", "{}")
        .putFile(".DS_Store", "")
        .putFile("2024/b.jpg", "b")
        .putFile("2024/.hidden/c.jpg", "c")
        .putFile("2024/Backup info/d.jpg", "d")
        .putFile("2023/a.jpg", "a")
        .putLink("2023/link.jpg")
        .putFolder("empty");
    // Sorted by the bytes of the path: the capital B of "Backup info" comes before the small b of
    // "b.jpg".
    EXPECT_THAT(drive.listFiles(), ElementsAre("2023/a.jpg", "2024/Backup info/d.jpg", "2024/b.jpg"));
}

TEST(MemoryDrive, ReadersAnswerForWhatIsThere) {
    MemoryDrive drive;
    drive.putFile("a/b.jpg", "bytes").putFile("a/.h", "").putLink("a/link").putFolder("a/sub");

    EXPECT_EQ(drive.sha256("a/b.jpg"), hexOf("bytes"));
    // A missing file, a missing folder and a link all give nullopt, whereas the hash of a folder
    // is a failure, as the table of operations shows.
    EXPECT_EQ(drive.sha256("a/none.jpg"), std::nullopt);
    EXPECT_EQ(drive.sha256("none/none.jpg"), std::nullopt);
    EXPECT_EQ(drive.sha256("a/link"), std::nullopt);

    EXPECT_TRUE(drive.exists("a/link"));
    EXPECT_TRUE(drive.exists("a/sub"));
    EXPECT_TRUE(drive.exists("a//b.jpg"));  // empty pieces are dropped
    // A path through a file or through ".." is answered with false here, though the calls that
    // write fail on such paths.
    EXPECT_FALSE(drive.exists("a/b.jpg/x"));
    EXPECT_FALSE(drive.exists("a/../a/b.jpg"));

    // Hidden names, links and folders are included, unlike in listFiles(), because each of them
    // takes up a name.
    EXPECT_EQ(drive.names("a"), (std::set<std::string>{".h", "b.jpg", "link", "sub"}));
    EXPECT_THAT(drive.names("none"), IsEmpty());
    // The empty path stands for the top of the drive.
    EXPECT_THAT(drive.names(""), ElementsAre("a"));

    EXPECT_EQ(drive.size("a/b.jpg"), 5);
    // Only a file has a size; folders, links and missing names give nullopt rather than 0, which
    // an empty file would have.
    EXPECT_EQ(drive.size("a/sub"), std::nullopt);
    EXPECT_EQ(drive.size("a/link"), std::nullopt);
    EXPECT_EQ(drive.size("a/none"), std::nullopt);
}

TEST(MemoryDrive, Sha256AsksToStopBeforeEachMebibyte) {
    MemoryDrive drive;
    // Two full mebibytes and one byte more, so the last read with bytes in it is a short one.
    drive.putFile("big.mov", std::string(2 * 1024 * 1024 + 1, 'm'));
    int asked = 0;
    // The callback counts its calls and would say stop only after 99, so the hash runs to the end.
    EXPECT_EQ(drive.sha256("big.mov", [&] { return ++asked > 99; }),
              hexOf(std::string(2 * 1024 * 1024 + 1, 'm')));
    EXPECT_EQ(asked, 4);  // three reads with bytes and the one that finds the end

    asked = 0;
    // True on the second ask stops the work before the second mebibyte is read. It ends in
    // Cancelled and not in a hash of the part read so far.
    EXPECT_THROW(drive.sha256("big.mov", [&] { return ++asked == 2; }), Cancelled);
    EXPECT_EQ(asked, 2);
}

// ---- Tidying ----

TEST(MemoryDrive, MoveMakesFoldersAndNeverReplaces) {
    MemoryDrive drive;
    // The date is set so that the move can be seen to carry it along.
    drive.putFile("a.jpg", "a", Date{5}).putFile("f/x.jpg", "x").putFile("f/y/z.jpg", "z");
    drive.move("a.jpg", "2024/01/a.jpg");
    EXPECT_EQ(drive.bytes("2024/01/a.jpg"), "a");
    EXPECT_EQ(drive.date("2024/01/a.jpg"), Date{5});
    EXPECT_FALSE(drive.exists("a.jpg"));

    // A folder moves with all that is in it, nested folders included.
    drive.move("f", "g");
    // Comparing the whole map also shows that nothing stayed behind under the old names.
    EXPECT_EQ(drive.files(), (std::map<std::string, std::string>{
                                 {"2024/01/a.jpg", "a"}, {"g/x.jpg", "x"}, {"g/y/z.jpg", "z"}}));
}

TEST(MemoryDrive, DatesAreHeldWithinTheVolumesRange) {
    MemoryDrive drive;
    // Dates outside these two bounds are stored as the nearer bound, without a failure.
    drive.setDateRange(Date{-662688000}, Date{3124137600});
    drive.putFile("a.jpg", "a");
    // Below the lower bound by 137312000, so the bound itself is what can be read back.
    drive.setDate(Date{-800000000}, "a.jpg");
    EXPECT_EQ(drive.date("a.jpg"), Date{-662688000});
    // Above the upper bound; place() holds dates to the range just as setDate() does.
    drive.place(sealedPart(drive, "b"), "b.jpg", Date{4000000000}, std::nullopt, false);
    EXPECT_EQ(drive.date("b.jpg"), Date{3124137600});
    // Inside the range and kept as given: the earlier limit left no trace on the file.
    drive.setDate(Date{12}, "a.jpg");
    EXPECT_EQ(drive.date("a.jpg"), Date{12});
}

TEST(MemoryDrive, ClearInProgressDeletesEveryPartFile) {
    MemoryDrive drive;
    // No part was ever made, so there is nothing to clear: the answer is 0, not a failure.
    EXPECT_EQ(drive.clearInProgress(), 0);
    // The handles are dropped at once, yet the files stay on the drive: letting go of a handle
    // does not discard its part.
    for (int i = 0; i < 3; ++i) drive.makePart();
    drive.putFile("Backup info/In progress/notes.txt", "keep");
    EXPECT_EQ(drive.clearInProgress(), 3);
    // A file that does not have a part's name stays, and the count of 3 leaves it out.
    EXPECT_THAT(drive.partFiles(), ElementsAre("Backup info/In progress/notes.txt"));
}

TEST(MemoryDrive, RemoveDetailsFileOnlyWhenUnchanged) {
    MemoryDrive drive;
    drive.putFile("Photo details (2).csv", "v1");
    // The file holds "v1", so the hash of "v0" marks it as changed and it is kept.
    EXPECT_FALSE(drive.removeDetailsFile("Photo details (2).csv", hexOf("v0")));
    EXPECT_TRUE(drive.exists("Photo details (2).csv"));
    // A proper details name with no such file: false, whereas a name of another kind is a failure.
    EXPECT_FALSE(drive.removeDetailsFile("Photo details.csv", hexOf("v1")));
    EXPECT_TRUE(drive.removeDetailsFile("Photo details (2).csv", hexOf("v1")));
    EXPECT_FALSE(drive.exists("Photo details (2).csv"));
}

TEST(MemoryDrive, RemoveFolderIfEmptyTakesHiddenFilesAndTheCompanion) {
    MemoryDrive drive;
    // A file named "._May" beside the folder May is the companion macOS writes on disks that
    // cannot store a file's extra attributes. It lies outside May, so removing the folder's
    // contents alone would leave it behind.
    drive.putFile("2024/May/.DS_Store", "").putFile("2024/._May", "").putFile("2024/June/a.jpg", "a");
    drive.putFile("2024/July/.x", "").putFile("2024/July/.sub/y", "");

    EXPECT_TRUE(drive.removeFolderIfEmpty("2024/May"));
    EXPECT_FALSE(drive.exists("2024/May"));
    EXPECT_FALSE(drive.exists("2024/._May"));

    // One visible file is enough to keep the folder, and its contents are left untouched.
    EXPECT_FALSE(drive.removeFolderIfEmpty("2024/June"));
    EXPECT_EQ(drive.bytes("2024/June/a.jpg"), "a");
    EXPECT_FALSE(drive.removeFolderIfEmpty("2024/July"));  // a hidden folder is not a file
    EXPECT_TRUE(drive.isFolder("2024/July/.sub"));
    // A missing folder and a path that names a file both give false rather than a failure.
    EXPECT_FALSE(drive.removeFolderIfEmpty("2024/none"));
    EXPECT_FALSE(drive.removeFolderIfEmpty("2024/June/a.jpg"));
}

// ---- Many jobs at once ----

TEST(MemoryDrive, ConcurrentJobsKeepTheirOwnParts) {
    MemoryDrive drive;
    // Each file is at most 20 bytes long and so takes exactly one unit, which makes the total at
    // the end easy to work out.
    drive.setAllocationUnit(512);
    std::vector<std::jthread> jobs;
    for (int j = 0; j < 8; ++j)
        jobs.emplace_back([&drive, j] {
            for (int i = 0; i < 20; ++i) {
                std::string name = std::to_string(j) + "-" + std::to_string(i);
                auto part = drive.makePart();
                // Written in five pieces so that the jobs' writes interleave; bytes that went to
                // the wrong part would show in the hash or the content.
                for (int c = 0; c < 5; ++c) part->write(asBytes(name));
                Sealed sealed = drive.seal(part);
                drive.verify(part, sealed);
                // Each job has a folder of its own, so no two jobs want the same path and every
                // place has to succeed.
                drive.place(part, "job" + std::to_string(j) + "/" + name, std::nullopt, std::nullopt, false);
            }
        });
    // Destroying a jthread joins it, so the drive is looked at only when all jobs have ended.
    jobs.clear();
    auto files = drive.files();
    // 8 jobs with 20 files each.
    ASSERT_EQ(files.size(), 160u);
    // The name "3-7" five times over, with nothing from another job in between.
    EXPECT_EQ(files.at("job3/3-7"), "3-73-73-73-73-7");
    // 160 units of 512 bytes are 81920: no room is lost or counted twice when jobs run side by
    // side.
    EXPECT_EQ(drive.usedBytes(), 160 * 512);
    EXPECT_THAT(drive.partFiles(), IsEmpty());
}

TEST(MemoryDrive, CallsAreLoggedInOrder) {
    MemoryDrive drive;
    auto part = sealedPart(drive, "x");
    drive.fullSync();
    drive.place(part, "a.jpg", std::nullopt, std::nullopt, true);
    drive.move("a.jpg", "b.jpg");
    auto calls = drive.calls();
    // makePart, the write and the seal come from sealedPart(), followed by the three calls made
    // here.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].op, DriveOp::makePart);
    EXPECT_EQ(calls[2].op, DriveOp::seal);
    EXPECT_EQ(calls[3], (DriveCall{DriveOp::fullSync, ""}));
    // The flag is the last argument given to place(), so a test can check what its caller asked
    // for.
    EXPECT_EQ(calls[4], (DriveCall{DriveOp::place, "a.jpg", true}));
    // A move is one entry that holds both paths.
    EXPECT_EQ(calls[5], (DriveCall{DriveOp::move, "a.jpg -> b.jpg"}));
}

}  // namespace
