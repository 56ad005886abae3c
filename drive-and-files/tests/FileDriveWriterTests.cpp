#include "OrreryCore/catalog/MissingFiles.h"
#include "drive-and-files/tests/WriterFixture.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

int indexOf(const std::vector<LoggedCall>& log, Call call, const std::string& path, int from = 0) {
    for (int i = from; i < static_cast<int>(log.size()); ++i)
        if (log[i].call == call && log[i].path.find(path) != std::string::npos) return i;
    return -1;
}

TEST_F(WriterTest, WholeFileIsFlushedReadBackFromTheMediumThenNamedExclusively) {
    w().write(asBytes("hello"), "2024/a.jpg", std::nullopt);
    EXPECT_EQ(file("2024/a.jpg"), "hello");
    EXPECT_TRUE(partFiles().empty());

    const auto log = calls->log();
    const int flushed = indexOf(log, Call::fsync, ".part");
    const int reopened = indexOf(log, Call::openAt, ".part", flushed);
    const int dropped = indexOf(log, Call::fadvise, ".part", reopened);
    const int read = indexOf(log, Call::read, ".part", dropped);
    const int named = indexOf(log, Call::renameExclusiveAt, "2024/a.jpg", read);
    const int synced = indexOf(log, Call::syncfs, "2024", named);
    EXPECT_GE(flushed, 0);
    EXPECT_GT(reopened, flushed);
    EXPECT_GT(dropped, reopened);
    EXPECT_GT(read, dropped);
    EXPECT_GT(named, read);
    EXPECT_GT(synced, named);
    EXPECT_EQ(calls->count(Call::renameAt), 0);
}

TEST_F(WriterTest, BytesGoStraightToTheFileAndAreReadBackInMebibyteChunks) {
    const std::string block(1 << 20, 'x');
    PartHandle part = w().makePart();
    for (int i = 0; i < 3; ++i) part->write(asBytes(block));
    const Sealed sealed = w().sealFully(part);
    EXPECT_EQ(sealed.size, 3 << 20);
    EXPECT_EQ(sealed.sha256, sha(block + block + block));
    EXPECT_EQ(calls->count(Call::write, ".part"), 3);  // one call per caller's chunk: no staging copy
    EXPECT_EQ(calls->count(Call::read, ".part"), 4);   // three full reads and the end of the file
    w().discard(part);
}

TEST_F(WriterTest, ShortTransfersAndInterruptionsAreCarriedOn) {
    w();
    calls->limitTransfers(7);
    calls->add({.call = Call::write, .error = EINTR, .nth = 2, .times = 2});
    calls->add({.call = Call::read, .error = EINTR, .nth = 1});
    const std::string text = "a somewhat longer text than seven bytes";
    w().write(asBytes(text), "t.txt", std::nullopt);
    EXPECT_EQ(file("t.txt"), text);
}

TEST_F(WriterTest, AHookSeesEveryCallInOrderAndCanFailAnyFromTheNthOn) {
    w();
    // Every call of any kind from the third seen by the hook on fails as the device leaving.
    int seen = 0;
    std::vector<Call> kinds;
    const size_t before = calls->log().size();
    calls->setHook([&](Call call, const std::string&) {
        kinds.push_back(call);
        return ++seen >= 3 ? ENODEV : 0;
    });
    EXPECT_EQ(failureOf([&] { w().write(asBytes(std::string("bytes")), "t.txt", std::nullopt); }), DriveFailure::gone());
    EXPECT_FALSE(std::filesystem::exists(dir / "t.txt"));
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.size(), calls->log().size() - before);
    calls->setHook(nullptr);
    w().write(asBytes(std::string("bytes")), "t.txt", std::nullopt);
    EXPECT_EQ(file("t.txt"), "bytes");
}

TEST_F(WriterTest, PlacingOverAFileReplacesOnlyTheExpectedUnchangedContent) {
    writeFile(dir / "a.jpg", "old");
    PartHandle part = sealedPart("new");
    EXPECT_EQ(failureOf([&] { w().place(part, "a.jpg", std::nullopt, std::nullopt, false); }), DriveFailure::exists());
    EXPECT_EQ(failureOf([&] { w().place(part, "a.jpg", std::nullopt, sha("other"), false); }), DriveFailure::exists());
    EXPECT_EQ(file("a.jpg"), "old");
    EXPECT_EQ(partFiles().size(), 1u);

    // Changed after it was hashed: its status-change time moves.
    beforeReplace = [](const std::string& path) { ::chmod(path.c_str(), 0600); };
    EXPECT_EQ(failureOf([&] { w().place(part, "a.jpg", std::nullopt, sha("old"), false); }), DriveFailure::exists());
    EXPECT_EQ(file("a.jpg"), "old");

    beforeReplace = nullptr;
    w().place(part, "a.jpg", std::nullopt, sha("old"), false);
    EXPECT_EQ(file("a.jpg"), "new");
    EXPECT_TRUE(partFiles().empty());
    w().discard(part);  // already placed: deletes nothing
    EXPECT_EQ(file("a.jpg"), "new");
}

// Rewrites the file with other bytes of the same length and gives it back its old dates:
// only its status-change time tells.
void rewriteKeepingSizeAndDates(const fs::path& file, const std::string& bytes) {
    struct ::stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_EQ(static_cast<size_t>(before.st_size), bytes.size());
    writeFile(file, bytes);
    const struct ::timespec dates[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), dates, 0), 0);
}

TEST_F(WriterTest, AFileHashedJustBeforeIsReplacedUnreadOnlyWhileItsStatusIsUnchanged) {
    writer = openWriter("ext4");
    writeFile(dir / "a.csv", "old");
    EXPECT_EQ(w().currentSha256("a.csv"), sha("old"));
    const int reads = calls->count(Call::read, "a.csv");
    w().place(sealedPart("new"), "a.csv", std::nullopt, sha("old"), false);
    EXPECT_EQ(file("a.csv"), "new");
    EXPECT_EQ(calls->count(Call::read, "a.csv"), reads);  // the hash taken before stood

    // Each change after the hash: the file is read again, and kept unless it still holds
    // the expected bytes.
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> change;
        bool replaced;
    };
    const std::vector<Case> cases{
        {"same size, same dates, new bytes", [](const fs::path& f) { rewriteKeepingSizeAndDates(f, "odd"); }, false},
        {"new bytes of another size", [](const fs::path& f) { writeFile(f, "older"); }, false},
        {"another file under the name", [](const fs::path& f) {
             fs::remove(f);
             writeFile(f, "new");
         }, false},
        {"only its rights changed", [](const fs::path& f) { ::chmod(f.c_str(), 0600); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "b.csv", "old");
        ASSERT_EQ(w().currentSha256("b.csv"), sha("old"));
        c.change(dir / "b.csv");
        const std::string before = file("b.csv");
        const int readsBefore = calls->count(Call::read, "b.csv");
        PartHandle part = sealedPart("ours");
        if (c.replaced) {
            w().place(part, "b.csv", std::nullopt, sha("old"), false);
            EXPECT_EQ(file("b.csv"), "ours");
        } else {
            EXPECT_EQ(failureOf([&] { w().place(part, "b.csv", std::nullopt, sha("old"), false); }),
                      DriveFailure::exists());
            EXPECT_EQ(file("b.csv"), before);
            w().discard(part);
        }
        EXPECT_GT(calls->count(Call::read, "b.csv"), readsBefore);
    }

    // Changed after the last look before the rename: refused although its hash was known.
    writeFile(dir / "c.csv", "old");
    ASSERT_EQ(w().currentSha256("c.csv"), sha("old"));
    beforeReplace = [](const std::string& path) { rewriteKeepingSizeAndDates(path, "odd"); };
    PartHandle part = sealedPart("ours");
    EXPECT_EQ(failureOf([&] { w().place(part, "c.csv", std::nullopt, sha("old"), false); }), DriveFailure::exists());
    EXPECT_EQ(file("c.csv"), "odd");
    beforeReplace = nullptr;
    w().discard(part);

    // A hash remembered for other bytes than those expected proves nothing.
    writeFile(dir / "d.csv", "old");
    ASSERT_EQ(w().currentSha256("d.csv"), sha("old"));
    PartHandle other = sealedPart("ours");
    EXPECT_EQ(failureOf([&] { w().place(other, "d.csv", std::nullopt, sha("new"), false); }), DriveFailure::exists());
    EXPECT_EQ(file("d.csv"), "old");
    w().discard(other);
}

TEST_F(WriterTest, HashesTakenAheadServeOnlyWhileTheFileIsUnchanged) {
    writeFile(dir / "a.csv", "aa");
    writeFile(dir / "b.csv", "bb");
    w().hashAhead({"a.csv", "none.csv", "b.csv"});
    EXPECT_EQ(w().currentSha256("b.csv"), sha("bb"));  // waits for the hash taken ahead
    EXPECT_EQ(w().currentSha256("none.csv"), std::nullopt);
    const int reads = calls->count(Call::read, "a.csv");
    EXPECT_EQ(w().currentSha256("a.csv"), sha("aa"));
    EXPECT_EQ(calls->count(Call::read, "a.csv"), reads);
    rewriteKeepingSizeAndDates(dir / "a.csv", "zz");
    EXPECT_EQ(w().currentSha256("a.csv"), sha("zz"));
    // The medium's hash never comes from memory.
    const int readsOfB = calls->count(Call::read, "b.csv");
    EXPECT_EQ(w().sha256("b.csv"), sha("bb"));
    EXPECT_GT(calls->count(Call::read, "b.csv"), readsOfB);
}

TEST_F(WriterTest, OnlyReadsThatProveWhatTheMediumHoldsDropTheCache) {
    writer = openWriter("ext4");
    writeFile(dir / "a.csv", "old");
    const auto drops = [&] { return calls->count(Call::fadvise, "a.csv"); };
    w().currentSha256("a.csv");
    EXPECT_EQ(drops(), 0);
    w().sha256("a.csv");
    EXPECT_EQ(drops(), 1);
    // Replacing a file not hashed before reads it to learn whether it changed, nothing more.
    writeFile(dir / "b.csv", "old");
    w().place(sealedPart("new"), "b.csv", std::nullopt, sha("old"), false);
    EXPECT_EQ(calls->count(Call::fadvise, "b.csv"), 0);
    EXPECT_GT(calls->count(Call::read, "b.csv"), 0);
}

// Where the volume's clock ticks coarsely, a user's edit within one tick keeps the file's
// size, times and inode: the guard then reads the drive's bytes before it replaces a file.
TEST_F(WriterTest, AHashTakenBeforeStandsForTheFileOnlyWhereChangesAreStampedInNanoseconds) {
    constexpr struct ::timespec fine {.tv_sec = 1700000000, .tv_nsec = 123456789};
    constexpr struct ::timespec wholeSecond {.tv_sec = 1700000000, .tv_nsec = 0};
    const struct Case {
        std::string type;  // the mount table's kernel type; empty: the table has no entry for the volume
        struct ::timespec times;
        bool trusted;      // the hash taken before stands, the file unread
        bool fromMedium;   // when read, the cache is dropped first
    } cases[] = {
        {"ext4", fine, true, false},
        {"xfs", fine, true, false},
        {"btrfs", fine, true, false},
        {"f2fs", fine, true, false},
        {"tmpfs", fine, true, false},
        // ext4 with small inodes keeps whole seconds.
        {"ext4", wholeSecond, false, false},
        {"vfat", fine, false, true},
        {"exfat", fine, false, true},
        {"ext3", fine, false, true},
        {"ntfs3", fine, false, true},
        {"nfs4", fine, false, true},
        {"cifs", fine, false, true},
        {"fuse.sshfs", fine, false, true},
        {"zfs", fine, false, true},
        {"", fine, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.empty() ? "no mount entry" : c.type);
        const fs::path root = dir / std::to_string(++n);
        fs::create_directories(root);
        auto faults = std::make_shared<FaultyCalls>();
        faults->setMountInfo(c.type.empty() ? "1 0 0:999 / /elsewhere rw - ext4 /dev/sdy1 rw\n" : mountTable(root, c.type));
        faults->freezeTimes(c.times);
        const auto drive = openOver(root, faults);
        const auto sealed = [&](const std::string& text) {
            PartHandle part = drive->makePart();
            part->write(asBytes(text));
            drive->seal(part);
            return part;
        };

        writeFile(root / "a.csv", "old");
        ASSERT_EQ(drive->currentSha256("a.csv"), sha("old"));
        const int reads = faults->count(Call::read, "a.csv");
        drive->place(sealed("new"), "a.csv", std::nullopt, sha("old"), false);
        EXPECT_EQ(readFile(root / "a.csv"), "new");
        EXPECT_EQ(faults->count(Call::read, "a.csv") > reads, !c.trusted);
        EXPECT_EQ(faults->count(Call::fadvise, "a.csv") > 0, c.fromMedium);

        // The user's edit in the same tick is caught wherever the status cannot tell it.
        if (c.trusted) continue;
        writeFile(root / "b.csv", "old");
        ASSERT_EQ(drive->currentSha256("b.csv"), sha("old"));
        writeFile(root / "b.csv", "odd");
        PartHandle part = sealed("new");
        EXPECT_EQ(failureOf([&] { drive->place(part, "b.csv", std::nullopt, sha("old"), false); }),
                  DriveFailure::exists());
        EXPECT_EQ(readFile(root / "b.csv"), "odd");
        drive->discard(part);
    }
}

// ext4 made with small inodes keeps whole seconds: a real volume on which a user's edit
// within the second keeps the file's status. Root only, for the loop mount.
TEST_F(WriterTest, AnEditWithinTheSecondOnAVolumeOfWholeSecondsIsCaught) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    const fs::path image = dir / "drive.img";
    const fs::path volume = dir / "volume";
    fs::create_directories(volume);
    const auto run = [](const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; };
    if (!run("truncate -s 8M '" + image.string() + "' && mkfs.ext4 -q -F -I 128 '" + image.string() + "'"))
        GTEST_SKIP() << "no ext4 image can be made here";
    if (!run("mount -o loop '" + image.string() + "' '" + volume.string() + "'"))
        GTEST_SKIP() << "no loop device can be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{volume};
    auto faults = std::make_shared<FaultyCalls>();
    const auto drive = openOver(volume, faults);
    // Tries until the edit lands in the same second as the hash, which it nearly always does.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string name = "record" + std::to_string(attempt) + ".csv";
        writeFile(volume / name, "old");
        ASSERT_EQ(drive->currentSha256(name), sha("old"));
        struct ::stat before {};
        ASSERT_EQ(::stat((volume / name).c_str(), &before), 0);
        writeFile(volume / name, "odd");
        struct ::stat after {};
        ASSERT_EQ(::stat((volume / name).c_str(), &after), 0);
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_mtim.tv_sec != before.st_mtim.tv_sec) continue;
        ASSERT_EQ(after.st_ctim.tv_nsec, 0);  // whole seconds indeed: the status cannot tell
        PartHandle part = drive->makePart();
        part->write(asBytes("new"));
        drive->seal(part);
        EXPECT_EQ(failureOf([&] { drive->place(part, name, std::nullopt, sha("old"), false); }), DriveFailure::exists());
        EXPECT_EQ(readFile(volume / name), "odd");
        drive->discard(part);
        return;
    }
    GTEST_SKIP() << "no edit landed within the second of its hash";
}

TEST_F(WriterTest, WithoutExclusiveRenameTheNameIsTakenOnlyWhileFree) {
    for (int error : {EINVAL, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        const std::string name = "free" + std::to_string(error);
        PartHandle part = sealedPart("x");
        calls->add({.call = Call::renameExclusiveAt, .error = error, .path = name});
        w().place(part, name, std::nullopt, std::nullopt, false);
        EXPECT_EQ(file(name), "x");
        EXPECT_EQ(calls->count(Call::renameAt, name), 1);
    }
    // Taken: the fallback's look before its rename refuses the name.
    writeFile(dir / "taken", "mine");
    PartHandle part = sealedPart("x");
    calls->add({.call = Call::renameExclusiveAt, .error = EOPNOTSUPP, .path = "taken"});
    EXPECT_EQ(failureOf([&] { w().place(part, "taken", std::nullopt, std::nullopt, false); }), DriveFailure::exists());
    EXPECT_EQ(file("taken"), "mine");
}

TEST_F(WriterTest, PathsLeavingTheBackupAreRefusedForWritingAndReading) {
    writeFile(dir / "outside-secret", "s");
    const fs::path root = dir / "root";
    fs::create_directories(root);
    writer = openWriter(std::nullopt, "sdz1", root);
    for (const std::string& path : std::vector<std::string>{"../outside-secret", "a/../../x", "a/./b", "a/..", "..", "", "a/", std::string("a\0b", 3)}) {
        SCOPED_TRACE(path);
        PartHandle part = sealedPart("x");
        EXPECT_EQ(failureOf([&] { w().place(part, path, std::nullopt, std::nullopt, false); }),
                  DriveFailure::other("not a path in the backup: " + path));
        w().discard(part);
        EXPECT_FALSE(w().exists(path));
        EXPECT_EQ(w().sha256(path), std::nullopt);
        EXPECT_EQ(w().size(path), std::nullopt);
        EXPECT_EQ(failureOf([&] { w().move(path, "x"); }), DriveFailure::missing());
    }
    EXPECT_EQ(failureOf([&] { w().names(".."); }), DriveFailure::other("not a path in the backup: .."));
    EXPECT_EQ(failureOf([&] { w().write(asBytes("x"), "../escape", std::nullopt); }).caseName(), "other");
    EXPECT_FALSE(fs::exists(dir / "escape"));
}

TEST_F(WriterTest, AFileOrALinkOnTheWayIsNotAFolderOfTheBackup) {
    writeFile(dir / "plain", "p");
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "linked");
    for (const std::string name : {"plain", "linked"}) {
        SCOPED_TRACE(name);
        const auto expected = DriveFailure::other("not a folder of the backup: " + (dir / name).string());
        PartHandle part = sealedPart("x");
        EXPECT_EQ(failureOf([&] { w().place(part, name + "/x.jpg", std::nullopt, std::nullopt, false); }), expected);
        EXPECT_EQ(failureOf([&] { w().names(name + "/sub"); }), expected);
        w().discard(part);
    }
    EXPECT_FALSE(fs::exists(dir / "real/x.jpg"));
}

TEST_F(WriterTest, AFolderIsOpenedInOneCallThatRefusesALinkAnywhereOnTheWay) {
    writeFile(dir / "2024/Trips/Rome/a.jpg", "a");
    writeFile(dir / "2024/Trips/plain", "p");
    EXPECT_EQ(w().names("2024/Trips/Rome"), std::set<std::string>{"a.jpg"});
    EXPECT_EQ(calls->count(Call::openBeneath, "2024/Trips/Rome"), 1);
    EXPECT_EQ(calls->count(Call::openAt, "2024"), 0) << "no walk name by name";
    EXPECT_EQ(w().names("2024/Trips/none"), std::set<std::string>{});

    // A link to a folder of the backup itself is refused as much as one leading outside,
    // wherever it stands; the failure names the path up to it, as the walk always did.
    fs::create_directories(dir / "elsewhere/Trips/Rome");
    const struct Case {
        std::string link, target, path, refusedAt;
    } cases[] = {
        {"2023", "elsewhere", "2023/Trips/Rome", "2023"},
        {"2024/Linked", "../elsewhere/Trips", "2024/Linked/Rome", "2024/Linked"},
        {"2024/Trips/Paris", "Rome", "2024/Trips/Paris", "2024/Trips/Paris"},
        {"2024/Trips/Out", "/", "2024/Trips/Out", "2024/Trips/Out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fs::create_directory_symlink(c.target, dir / c.link);
        EXPECT_EQ(failureOf([&] { w().names(c.path); }),
                  DriveFailure::other("not a folder of the backup: " + (dir / c.refusedAt).string()));
    }
    EXPECT_EQ(failureOf([&] { w().names("2024/Trips/plain/x"); }),
              DriveFailure::other("not a folder of the backup: " + (dir / "2024/Trips/plain").string()));

    // A system without the call: every folder is walked to name by name from then on.
    calls->add({.call = Call::openBeneath, .error = ENOSYS});
    EXPECT_EQ(w().names("2024/Trips/Rome"), std::set<std::string>{"a.jpg"});
    EXPECT_EQ(w().names("2024/Trips/Rome"), std::set<std::string>{"a.jpg"});
    EXPECT_EQ(calls->count(Call::openBeneath, "2024/Trips/Rome"), 2);
    EXPECT_EQ(calls->count(Call::openAt, "2024/Trips/Rome"), 2);
}

TEST_F(WriterTest, ReadingAFileLeavesItsAccessTimeWhereTheSystemAllows) {
    writeFile(dir / "Backup info/manifest.csv", "m");
    writeFile(dir / "control", "c");
    // An access time before the last change: a plain read moves it on any volume that
    // stamps access times at all.
    const auto backdate = [&](const fs::path& file) {
        const struct ::timespec times[2] = {{.tv_sec = 1'000'000'000, .tv_nsec = 0}, {.tv_sec = 0, .tv_nsec = UTIME_OMIT}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    const auto accessed = [](const fs::path& file) {
        struct ::stat status {};
        ::stat(file.c_str(), &status);
        return status.st_atim.tv_sec;
    };
    backdate(dir / "control");
    EXPECT_EQ(readFile(dir / "control"), "c");
    if (accessed(dir / "control") == 1'000'000'000) GTEST_SKIP() << "this volume keeps no access times";

    backdate(dir / "Backup info/manifest.csv");
    EXPECT_EQ(w().sha256("Backup info/manifest.csv"), sha("m"));
    EXPECT_EQ(accessed(dir / "Backup info/manifest.csv"), 1'000'000'000);
    // A file of another user, which the system lets no one but its owner read so: read as usual.
    calls->add({.call = Call::openAt, .error = EPERM, .path = "manifest.csv"});
    EXPECT_EQ(w().sha256("Backup info/manifest.csv"), sha("m"));
    EXPECT_EQ(calls->count(Call::openAt, "manifest.csv"), 3);
}

TEST(LiveCallsTest, AFolderIsListedWholeFromItsOwnDescriptorAsOftenAsAsked) {
    TempDir dir;
    // Names long enough that the listing takes several reads of the folder.
    std::set<std::string> made;
    for (int i = 0; i < 600; ++i) {
        std::string name = std::to_string(i) + std::string(120, 'n') + (i % 7 == 0 ? "\xff" : "");
        writeFile(dir / name, "");
        made.insert(name);
    }
    fs::create_directories(dir / "sub");
    made.insert("sub");
    SystemCalls& calls = *liveSystemCalls();
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int round = 0; round < 2; ++round) {
        const auto names = calls.listNamesAt(fd);
        ASSERT_TRUE(names);
        EXPECT_EQ(names->size(), made.size());
        EXPECT_EQ(std::set<std::string>(names->begin(), names->end()), made);
    }
    ::close(fd);
    EXPECT_EQ(calls.listNamesAt(fd), std::nullopt);
    EXPECT_EQ(errno, EBADF);
}

TEST(LiveCallsTest, OpeningBeneathAFolderRefusesLinksAndWaysOut) {
    TempDir dir;
    writeFile(dir / "a/b/c/file", "f");
    fs::create_directory_symlink("b", dir / "a/linked");
    fs::create_directory_symlink(dir / "a/b", dir / "a/absolute");
    SystemCalls& calls = *liveSystemCalls();
    const int root = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = calls.openBeneath(root, "a/b/c", flags);
    if (fd < 0 && errno == ENOSYS) {
        ::close(root);
        GTEST_SKIP() << "the system has no openat2";
    }
    ASSERT_GE(fd, 0);
    EXPECT_EQ(calls.listNamesAt(fd), std::vector<std::string>{"file"});
    ::close(fd);
    // A final link with O_NOFOLLOW may be told as not a folder: refused either way.
    const struct Case {
        std::string path;
        std::set<int> errors;
    } cases[] = {
        {"a/linked/c", {ELOOP}},       {"a/linked", {ELOOP, ENOTDIR}}, {"a/absolute/c", {ELOOP}},
        {"a/b/none", {ENOENT}},        {"a/b/c/file/x", {ENOTDIR}},    {"a/b/c/file", {ENOTDIR}},
        {"../x", {EXDEV}},             {"a/../..", {EXDEV}},           {"/tmp", {EXDEV}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_EQ(calls.openBeneath(root, c.path, flags), -1);
        EXPECT_TRUE(c.errors.contains(errno)) << errno;
    }
    ::close(root);
}

TEST_F(WriterTest, SystemErrorsMapBySymbolicName) {
    struct Case { int error; DriveFailure failure; };
    for (const Case& c : std::vector<Case>{{EIO, DriveFailure::gone()}, {ENXIO, DriveFailure::gone()},
                                           {EBADF, DriveFailure::gone()}, {ENODEV, DriveFailure::gone()},
                                           {ENOTCONN, DriveFailure::gone()}, {ESTALE, DriveFailure::gone()},
                                           {ENOMEDIUM, DriveFailure::gone()}, {ENOSPC, DriveFailure::full()},
                                           {EDQUOT, DriveFailure::full()},
                                           {EACCES, DriveFailure::other("Permission denied")}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(driveFailure(c.error), c.failure);
        PartHandle part = w().makePart();
        calls->add({.call = Call::write, .error = c.error});
        EXPECT_EQ(failureOf([&] { part->write(asBytes("x")); }), c.failure);
        w().discard(part);
    }
}

TEST_F(WriterTest, TheDriveCheckTakesPrecedenceOverTheErrorNumber) {
    PartHandle part = w().makePart();
    calls->add({.call = Call::syncRange, .error = EACCES, .times = 0});
    EXPECT_EQ(failureOf([&] { w().seal(part); }), DriveFailure::other("Permission denied"));
    calls->add({.call = Call::stat, .error = ENOENT, .times = 0, .path = dir.path().string()});
    EXPECT_EQ(failureOf([&] { w().seal(part); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { w().freeBytes(); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { w().exists("x"); }), DriveFailure::gone());
    w().discard(part);
}

// What a batch of small files costs the drive: a part's seal hands its bytes over without
// waiting for them and a name placed without a full flush flushes nothing, since the batch's
// two full flushes carry both; a full flush is still made where one is asked for.
TEST_F(WriterTest, SealsAndPlacesWithoutAFullFlushLeaveTheFlushingToTheBatch) {
    struct Case {
        std::string name;
        std::optional<Fault> fault;
        int partFlushes;  // fsync of the part: only where the write-out cannot be started
    };
    for (const Case& c : {Case{"the write-out is started", std::nullopt, 0},
                          Case{"the file system cannot start it", Fault{.call = Call::syncRange, .error = EINVAL}, 1}}) {
        SCOPED_TRACE(c.name);
        w();
        if (c.fault) calls->add(*c.fault);
        const int started = calls->count(Call::syncRange, ".part"), flushed = calls->count(Call::fsync, ".part");
        PartHandle part = w().makePart();
        part->write(asBytes("photo"));
        const Sealed sealed = w().seal(part);
        EXPECT_EQ(calls->count(Call::syncRange, ".part"), started + 1);
        EXPECT_EQ(calls->count(Call::fsync, ".part"), flushed + c.partFlushes);
        w().fullSync();
        w().verify(part, sealed);
        const int syncs = calls->count(Call::syncfs);
        w().place(part, "2024/05/" + c.name + ".jpg", std::nullopt, std::nullopt, false);
        EXPECT_EQ(file("2024/05/" + c.name + ".jpg"), "photo");
        EXPECT_EQ(calls->count(Call::syncfs), syncs);
        EXPECT_EQ(calls->count(Call::fsync, "2024"), 0);
        w().write(asBytes("record"), "2024/05/" + c.name + ".csv", std::nullopt);
        EXPECT_EQ(calls->count(Call::syncfs), syncs + 1);
        writer.reset();
    }
    // A write-out refused for another reason fails the seal.
    PartHandle part = w().makePart();
    calls->add({.call = Call::syncRange, .error = EIO});
    EXPECT_EQ(failureOf([&] { w().seal(part); }), DriveFailure::gone());
    w().discard(part);
}

TEST_F(WriterTest, FullFlushesUnsupportedAreNamed) {
    w();
    calls->add({.call = Call::syncfs, .error = EINVAL});
    EXPECT_EQ(failureOf([&] { w().fullSync(); }), DriveFailure::other("no full flush"));
    calls->add({.call = Call::syncfs, .error = EIO});
    EXPECT_EQ(failureOf([&] { w().fullSync(); }), DriveFailure::gone());
    w().fullSync();
    EXPECT_EQ(w().fullSyncs(), 3);

    PartHandle part = w().makePart();
    calls->add({.call = Call::fsync, .error = EINVAL});
    EXPECT_EQ(failureOf([&] { w().sealFully(part); }), DriveFailure::other("Invalid argument"));
    w().discard(part);
}

TEST_F(WriterTest, DifferentBytesReadBackAreReported) {
    beforeReadBack = [](const std::string& path) { writeFile(path, "changed"); };
    PartHandle part = w().makePart();
    part->write(asBytes("written"));
    EXPECT_EQ(failureOf([&] { w().sealFully(part); }), DriveFailure::readBack());
    EXPECT_EQ(failureOf([&] { w().verify(part, {.size = 7, .sha256 = sha("written")}); }), DriveFailure::readBack());
    beforeReadBack = nullptr;
    w().verify(part, {.size = 0, .sha256 = sha("changed")});  // the size is not compared
    w().discard(part);
    EXPECT_TRUE(partFiles().empty());
}

// Bytes of a part large enough to be read back while written: a few whole windows of the
// writer and a little more, each mebibyte different.
std::string windowsOfBytes() {
    std::string bytes;
    for (int i = 0; i < 25; ++i) bytes += std::string(1 << 20, static_cast<char>('a' + i));
    return bytes + "tail";
}

void writeInMebibytes(DrivePart& part, std::string_view bytes) {
    for (size_t at = 0; at < bytes.size(); at += 1 << 20) part.write(asBytes(bytes.substr(at, 1 << 20)));
}

TEST_F(WriterTest, ALargePartSealedFullyIsReadBackWhileWrittenAndTheRestAfterItsFlush) {
    w();
    // The flush waits until the reading back has begun, so that the test sees it begin early
    // however the threads are scheduled; it fails rather than hangs when reading never begins.
    std::mutex lock;
    std::condition_variable changed;
    bool reading = false;
    bool waited = false;
    calls->setHook([&](Call call, const std::string& path) {
        if (!path.ends_with(".part")) return 0;
        std::unique_lock guard(lock);
        if (call == Call::read) {
            reading = true;
            changed.notify_all();
        } else if (call == Call::fsync) {
            waited = changed.wait_for(guard, std::chrono::seconds(60), [&] { return reading; });
        }
        return 0;
    });
    const std::string bytes = windowsOfBytes();
    PartHandle part = w().makeReadBackPart();
    writeInMebibytes(*part, bytes);
    const Sealed sealed = w().sealFully(part);
    calls->setHook(nullptr);
    EXPECT_TRUE(waited);
    EXPECT_EQ(sealed.size, std::ssize(bytes));
    EXPECT_EQ(sealed.sha256, sha(bytes));
    w().place(part, "Backup info/catalog.sqlite", std::nullopt, std::nullopt, true);
    EXPECT_EQ(file("Backup info/catalog.sqlite"), bytes);

    const auto log = calls->log();
    const int flushed = indexOf(log, Call::fsync, ".part");
    const int firstRead = indexOf(log, Call::read, ".part");
    ASSERT_GE(flushed, 0);
    EXPECT_EQ(calls->count(Call::fsync, ".part"), 1);
    EXPECT_EQ(calls->count(Call::write, ".part"), 26);  // the caller's pieces, none split or copied
    // Windows went to the drive before the flush, and the first read waited for one and
    // dropped it from the cache.
    EXPECT_LT(indexOf(log, Call::syncRange, ".part"), firstRead);
    EXPECT_LT(indexOf(log, Call::fadvise, ".part"), firstRead);
    // That the first read came before the flush went on, `waited` says: the flush's call is
    // logged before its wait, so under load the read may be logged after it.
    // What was not read before the flush leaves the cache after it and is read then.
    const int droppedAfter = indexOf(log, Call::fadvise, ".part", flushed);
    EXPECT_GT(droppedAfter, flushed);
    EXPECT_GT(indexOf(log, Call::read, ".part", droppedAfter), droppedAfter);
}

TEST_F(WriterTest, ALargeFileWrittenAtOnceGoesOutWindowByWindow) {
    const std::string bytes = windowsOfBytes();
    w().write(asBytes(bytes), "Backup info/manifest.csv", std::nullopt);
    EXPECT_EQ(file("Backup info/manifest.csv"), bytes);
    // Three whole windows of 8 MiB, each started on its way once written, and the rest.
    EXPECT_EQ(calls->count(Call::write, ".part"), 4);
    EXPECT_GE(calls->count(Call::syncRange, ".part"), 3);
    EXPECT_TRUE(partFiles().empty());
}

TEST_F(WriterTest, ALargePartReadBackEarlyFailsAsTheReadBackWouldAfterTheFlush) {
    const std::string bytes = windowsOfBytes();
    struct Case {
        std::string name;
        std::optional<Fault> fault;
        bool changeFirstByte;
        DriveFailure failure;
    };
    const std::vector<Case> cases{
        {"the medium differs in the first window", std::nullopt, true, DriveFailure::readBack()},
        {"the flush fails first", Fault{.call = Call::fsync, .error = EACCES, .path = ".part"}, true,
         DriveFailure::other("Permission denied")},
        {"a read fails", Fault{.call = Call::read, .error = EIO, .nth = 2, .path = ".part"}, false,
         DriveFailure::gone()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w();
        if (c.fault) calls->add(*c.fault);
        // As reading back begins, the first byte on the drive changes behind the writer's back.
        beforeReadBack = [&](const std::string& path) {
            if (!c.changeFirstByte) return;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, "Z", 1, 0), 1);
            ::close(fd);
        };
        PartHandle part = w().makeReadBackPart();
        writeInMebibytes(*part, bytes);
        EXPECT_EQ(failureOf([&] { w().sealFully(part); }), c.failure);
        w().discard(part);
        // A failed seal may leave its window read-backs running until the part goes: the
        // hook they call is let go only once the part, and its thread with it, has gone.
        part.reset();
        beforeReadBack = nullptr;
        EXPECT_TRUE(partFiles().empty());
        writer.reset();
    }
}

TEST_F(WriterTest, ALargePartIsReadBackWholeAfterItsFlushWhenItsWindowsCannotGoOutEarly) {
    w();
    calls->add({.call = Call::syncRange, .error = EINVAL, .times = 0});
    const std::string bytes = windowsOfBytes();
    PartHandle part = w().makeReadBackPart();
    writeInMebibytes(*part, bytes);
    EXPECT_EQ(w().sealFully(part).sha256, sha(bytes));
    const auto log = calls->log();
    const int flushed = indexOf(log, Call::fsync, ".part");
    EXPECT_GT(indexOf(log, Call::read, ".part"), flushed);
    EXPECT_EQ(calls->count(Call::syncRange, ".part"), 1);  // tried once, then left to the flush
    w().discard(part);
}

TEST_F(WriterTest, APartReadBackWhileWrittenCanBeDroppedUnsealed) {
    const std::string bytes = windowsOfBytes();
    PartHandle part = w().makeReadBackPart();
    writeInMebibytes(*part, std::string_view(bytes).substr(0, 17 << 20));
    w().discard(part);
    EXPECT_TRUE(partFiles().empty());
    part.reset();
    // A part not sealed fully is only flushed: its early read-back ends unheard.
    PartHandle sealedOnly = w().makeReadBackPart();
    writeInMebibytes(*sealedOnly, bytes);
    EXPECT_EQ(w().seal(sealedOnly).sha256, sha(bytes));
    w().discard(sealedOnly);
}

TEST_F(WriterTest, DatesAreClampedToWhatTheFileSystemHolds) {
    struct Case { std::string type; Date given; Date set; };
    const Date y1975 = Date::fromUnix(170812800);      // 1975-06-01
    const Date y1980 = Date::fromUnix(315619200);      // 1980-01-02
    const Date y2050 = Date::fromUnix(2537049600);     // 2050-05-25
    const Date y2040 = Date::fromUnix(2212012800);     // 2040-02-05
    const Date y1903 = Date::fromUnix(-2114380800);    // 1903-01-01
    const Date y1904 = Date::fromUnix(-2082758400);    // 1904-01-02
    const Date y2107 = Date::fromUnix(4354646400);     // 2107-12-30
    for (const Case& c : std::vector<Case>{{"vfat", y1975, y1980}, {"exfat", y1975, y1980}, {"exfat", Date::fromUnix(4400000000), y2107},
                                           {"hfsplus", y2050, y2040}, {"hfsplus", y1903, y1904}, {"ext4", y1975, y1975}}) {
        SCOPED_TRACE(c.type);
        writer = openWriter(c.type);
        PartHandle part = sealedPart("x");
        const std::string name = "d-" + c.type + std::to_string(c.given.sinceReference);
        w().place(part, name, c.given, std::nullopt, false);
        struct ::stat status {};
        ASSERT_EQ(::stat((dir / name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mtim.tv_sec, static_cast<time_t>(c.set.unixSeconds()));
    }
    writer = openWriter("exfat");
    writeFile(dir / "old.jpg", "o");
    w().setDate(y1975, "old.jpg");
    struct ::stat status {};
    ::stat((dir / "old.jpg").c_str(), &status);
    EXPECT_EQ(status.st_mtim.tv_sec, static_cast<time_t>(y1980.unixSeconds()));
    EXPECT_EQ(failureOf([&] { w().setDate(y1975, "absent.jpg"); }), DriveFailure::missing());
}

TEST_F(WriterTest, ConstructionNeedsAFolder) {
    EXPECT_EQ(failureOf([&] { openWriter(std::nullopt, "k", dir / "absent"); }), DriveFailure::gone());
    writeFile(dir / "file", "f");
    EXPECT_EQ(failureOf([&] { openWriter(std::nullopt, "k", dir / "file"); }), DriveFailure::gone());
    EXPECT_EQ(openWriter("exfat")->dates(), std::optional(std::pair(Date::fromUnix(315619200), Date::fromUnix(4354646400))));
    EXPECT_EQ(openWriter("ext4")->dates(), std::nullopt);
    EXPECT_EQ(openWriter("ext4", "sdq3")->volumeKey(), "sdq3");
    EXPECT_GT(w().allocationUnit(), 0);
    EXPECT_GT(w().freeBytes(), 0);
}

TEST_F(WriterTest, AfterLettingGoEveryOperationReportsGoneAndUnfinishedPartsAreDeleted) {
    PartHandle writing = w().makePart();
    writing->write(asBytes("half"));
    PartHandle sealed = sealedPart("sealed");
    PartHandle placed = sealedPart("placed");
    w().place(placed, "kept.jpg", std::nullopt, std::nullopt, false);
    ASSERT_EQ(partFiles().size(), 2u);

    w().letGo();
    EXPECT_TRUE(w().ejectPressed());
    EXPECT_TRUE(partFiles().empty());
    EXPECT_EQ(file("kept.jpg"), "placed");
    EXPECT_EQ(failureOf([&] { writing->write(asBytes("more")); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { w().makePart(); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { w().fullSync(); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { w().freeBytes(); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { w().place(sealed, "s.jpg", std::nullopt, std::nullopt, false); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { w().listFiles(); }), DriveFailure::gone());
    // Its descriptor points at /dev/null now, which cannot be flushed; discarding still works.
    EXPECT_EQ(failureOf([&] { w().seal(writing); }), DriveFailure::gone());
    w().discard(writing);
    w().discard(sealed);
}

TEST_F(WriterTest, FilesListsRegularFilesOutsideHiddenEntriesAndTheTopRecordFolder) {
    writeFile(dir / "Backup info/catalog.sqlite", "c");
    writeFile(dir / ".hidden", "h");
    writeFile(dir / "2024/a.jpg", "a");
    writeFile(dir / "2024/.cache/b.jpg", "b");
    writeFile(dir / "2024/Backup info/c.jpg", "c");
    fs::create_symlink(dir / "2024/a.jpg", dir / "2024/link.jpg");
    ASSERT_EQ(::mkfifo((dir / "2024/pipe").c_str(), 0644), 0);
    EXPECT_EQ(w().listFiles(), (std::vector<std::string>{"2024/Backup info/c.jpg", "2024/a.jpg"}));
}

TEST_F(WriterTest, ReadingAnswersForLinksFifosAndFolders) {
    writeFile(dir / "a/photo.jpg", "photo");
    fs::create_symlink(dir / "a/photo.jpg", dir / "a/link.jpg");
    ASSERT_EQ(::mkfifo((dir / "a/pipe").c_str(), 0644), 0);
    EXPECT_EQ(w().sha256("a/photo.jpg"), sha("photo"));
    EXPECT_EQ(w().size("a/photo.jpg"), 5);
    for (const std::string path : {"a/link.jpg", "a/pipe"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(w().exists(path));
        EXPECT_EQ(w().sha256(path), std::nullopt);  // a FIFO must not block the open
        EXPECT_EQ(w().size(path), std::nullopt);
    }
    EXPECT_EQ(w().size("a"), std::nullopt);
    EXPECT_FALSE(w().exists("a/none"));
    EXPECT_EQ(w().sha256("none/x"), std::nullopt);
    EXPECT_EQ(w().names("none"), std::set<std::string>{});
    writeFile(dir / "a/.DS_Store", "d");
    EXPECT_EQ(w().names("a"), (std::set<std::string>{".DS_Store", "link.jpg", "photo.jpg", "pipe"}));
    // Ill-formed names come back repaired; two that repair alike are one name.
    writeFile(dir / "b/x\xff.jpg", "1");
    writeFile(dir / "b/x\xfe.jpg", "2");
    writeFile(dir / "b/a.jpg", "3");
    EXPECT_EQ(w().names("b"), (std::set<std::string>{"a.jpg", "x\uFFFD.jpg"}));

    // A non-regular file at a name is never replaced, whatever hash is given.
    PartHandle part = sealedPart("x");
    EXPECT_EQ(failureOf([&] { w().place(part, "a/pipe", std::nullopt, sha(""), false); }), DriveFailure::exists());
    w().discard(part);
}

TEST_F(WriterTest, ChecksumStopsWhenAsked) {
    writeFile(dir / "big", std::string(3 << 20, 'b'));
    int asked = 0;
    EXPECT_THROW(w().sha256("big", [&] { return ++asked == 2; }), Cancelled);
    EXPECT_EQ(asked, 2);
}

TEST_F(WriterTest, LargeFileChecksumsStayRightAcrossStopsFailuresAndShortReads) {
    // Larger than a read, so each block is hashed on a worker while the next is read, and
    // the buffers and worker go on from one file to the next.
    const std::string a(3 * (1 << 20) + 5, 'a');
    std::string b(5 * (1 << 20), 'b');
    b[4 << 20] = 'x';
    writeFile(dir / "a.mov", a);
    writeFile(dir / "b.mov", b);
    EXPECT_EQ(w().sha256("a.mov"), sha(a));
    int asked = 0;
    EXPECT_THROW(w().sha256("b.mov", [&] { return ++asked == 3; }), Cancelled);  // two blocks handed over
    EXPECT_EQ(w().sha256("a.mov"), sha(a));
    calls->add({.call = Call::read, .error = EIO, .nth = 3, .path = "a.mov"});
    EXPECT_THROW(w().sha256("a.mov"), DriveError);
    calls->add({.call = Call::read, .error = EINTR, .nth = 3, .path = "b.mov"});
    calls->limitTransfers((1 << 20) - 3);  // blocks that fill no buffer
    EXPECT_EQ(w().sha256("b.mov"), sha(b));
}

TEST_F(WriterTest, TheLongestNameIsTheFileSystemsOrTheUsualOneWhereItCannotBeAsked) {
    EXPECT_EQ(w().nameLimit(), ::pathconf(dir.path().c_str(), _PC_NAME_MAX));
    auto faults = std::make_shared<FaultyCalls>();
    faults->add({.call = Call::pathconf, .error = EINVAL, .times = 0});
    const auto unasked = FileDriveWriter::open(dir.path().string(), {.calls = faults, .approval = &approval});
    EXPECT_EQ(unasked->nameLimit(), 255);
    EXPECT_EQ(faults->count(Call::pathconf), 1);
}

TEST_F(WriterTest, NamesAndPathsTooLongForTheSystemAreRefusedWithTheirReason) {
    const std::string tooLong(static_cast<size_t>(w().nameLimit()) + 1, 'n');
    EXPECT_EQ(failureOf([&] { w().place(sealedPart("a"), "2024/" + tooLong, std::nullopt, std::nullopt, false); }),
              DriveFailure::other("File name too long"));
    // A path whose full path is longer than the system takes is refused before it is tried.
    std::string deep = "2024";
    while (dir.path().string().size() + 1 + deep.size() < PATH_MAX) deep += "/" + std::string(200, 'd');
    const std::string far = deep + "/x.jpg";
    EXPECT_EQ(failureOf([&] { w().place(sealedPart("b"), far, std::nullopt, std::nullopt, false); }),
              DriveFailure::other("path too long for the drive: " + far));
    w().write(asBytes(std::string("c")), "c.jpg", std::nullopt);
    EXPECT_EQ(failureOf([&] { w().move("c.jpg", far); }), DriveFailure::other("path too long for the drive: " + far));
    EXPECT_EQ(file("c.jpg"), "c");
    // Reading such a path finds nothing there.
    EXPECT_FALSE(w().exists(far));
    EXPECT_TRUE(w().names(deep).empty());
    EXPECT_EQ(w().sha256(far), std::nullopt);
}

TEST_F(WriterTest, MoveNeverReplaces) {
    writeFile(dir / "a.jpg", "a");
    writeFile(dir / "b.jpg", "b");
    fs::create_symlink(dir / "a.jpg", dir / "link.jpg");
    EXPECT_EQ(failureOf([&] { w().move("a.jpg", "b.jpg"); }), DriveFailure::exists());
    EXPECT_EQ(file("a.jpg"), "a");
    EXPECT_EQ(file("b.jpg"), "b");
    EXPECT_EQ(failureOf([&] { w().move("none.jpg", "c.jpg"); }), DriveFailure::missing());
    EXPECT_EQ(failureOf([&] { w().move("link.jpg", "c.jpg"); }), DriveFailure::missing());
    w().move("a.jpg", "Removed/2024/a.jpg");
    EXPECT_EQ(file("Removed/2024/a.jpg"), "a");
    EXPECT_FALSE(fs::exists(dir / "a.jpg"));
}

TEST_F(WriterTest, LeftoverPartsAreCleared) {
    EXPECT_EQ(w().clearInProgress(), 0);
    for (const char* name : {"A.part", "B.part", "C.part", "notes.txt"}) writeFile(dir / "Backup info/In progress" / name, "x");
    EXPECT_EQ(w().clearInProgress(), 3);
    EXPECT_EQ(partFiles(), std::vector<std::string>{"notes.txt"});
}

TEST_F(WriterTest, DetailsFilesAreRemovedOnlyWhenUnchanged) {
    writeFile(dir / "Photo details.csv", "rows");
    writeFile(dir / "notes.csv", "rows");
    EXPECT_EQ(failureOf([&] { w().removeDetailsFile("notes.csv", sha("rows")); }),
              DriveFailure::other("not a details file: notes.csv"));
    EXPECT_FALSE(w().removeDetailsFile("Photo details.csv", sha("other")));
    EXPECT_FALSE(w().removeDetailsFile("Photo details (2).csv", sha("rows")));
    beforeReplace = [](const std::string& path) { ::chmod(path.c_str(), 0600); };
    EXPECT_FALSE(w().removeDetailsFile("Photo details.csv", sha("rows")));
    EXPECT_TRUE(fs::exists(dir / "Photo details.csv"));
    beforeReplace = nullptr;
    EXPECT_TRUE(w().removeDetailsFile("Photo details.csv", sha("rows")));
    EXPECT_FALSE(fs::exists(dir / "Photo details.csv"));
}

TEST_F(WriterTest, FoldersHoldingOnlyHiddenFilesAreRemovedWithTheirCompanion) {
    writeFile(dir / "2024/Trip/.DS_Store", "d");
    writeFile(dir / "2024/._Trip", "c");
    writeFile(dir / "2024/Kept/.DS_Store", "d");
    writeFile(dir / "2024/Kept/a.jpg", "a");
    writeFile(dir / "2024/Nested/.hidden/x", "x");
    EXPECT_TRUE(w().removeFolderIfEmpty("2024/Trip"));
    EXPECT_FALSE(fs::exists(dir / "2024/Trip"));
    EXPECT_FALSE(fs::exists(dir / "2024/._Trip"));
    EXPECT_FALSE(w().removeFolderIfEmpty("2024/Kept"));
    EXPECT_TRUE(fs::exists(dir / "2024/Kept/.DS_Store"));
    EXPECT_FALSE(w().removeFolderIfEmpty("2024/Nested"));
    EXPECT_FALSE(w().removeFolderIfEmpty("2024/None"));
    EXPECT_FALSE(w().removeFolderIfEmpty(""));
    EXPECT_FALSE(w().removeFolderIfEmpty("2024/.."));
    EXPECT_TRUE(fs::exists(dir / "2024"));
}

// What stands at a name and is no file nor folder is removed, never followed; a file and a
// folder stay.
TEST_F(WriterTest, OnlyWhatIsNoFileNorFolderIsRemovedAndALinkIsNotFollowed) {
    writeFile(dir / "kept.txt", "k");
    fs::create_directories(dir / "Backup info/folder");
    ASSERT_EQ(::mkfifo((dir / "Backup info/pipe").c_str(), 0644), 0);
    fs::create_symlink(dir / "kept.txt", dir / "Backup info/link");
    fs::create_symlink(dir / "nowhere", dir / "Backup info/dangling");
    for (const char* name : {"pipe", "link", "dangling"}) {
        EXPECT_TRUE(w().removeNonFile(std::string("Backup info/") + name)) << name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Backup info" / name))) << name;
    }
    EXPECT_EQ(readFile(dir / "kept.txt"), "k");
    fs::create_symlink(dir / "kept.txt", dir / "Backup info/link");
    for (const char* name : {"../kept.txt", "Backup info/folder", "Backup info/none", "Backup info/link/x"})
        EXPECT_FALSE(w().removeNonFile(name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "Backup info/folder"));
}

// The missing-file check lists many folders of the real writer on several threads at once.
TEST_F(WriterTest, ManyFoldersAreListedAtOnceWithTheOneThreadOutcome) {
    std::vector<CatalogEntry> entries;
    std::vector<std::string> missing;
    for (int f = 0; f < 90; ++f) {
        const std::string folder = (f % 2 == 0 ? "2023/" : "2024/trip ") + std::to_string(f);
        std::vector<CatalogFile> files;
        for (int k = 0; k < 3; ++k) {
            const std::string name = "img_" + std::to_string(k) + (k == 2 ? "_caf\xC3\xA9.jpg" : ".jpg");
            files.push_back(CatalogFile{.path = folder + "/" + name, .role = Role::original()});
            if (f % 11 == 3 && k != 1) {
                missing.push_back(folder + "/" + name);
            } else {
                // Another case, and the decomposed form, still count as present.
                std::string onDisk = f % 5 == 0 ? "IMG_" + name.substr(4) : name;
                if (const size_t e = onDisk.find("caf\xC3\xA9"); f % 3 == 0 && e != std::string::npos)
                    onDisk.replace(e, 5, "cafe\xCC\x81");
                writeFile(dir / folder / onDisk, "x");
            }
        }
        entries.push_back(CatalogEntry{.asset = AssetRow{.id = "A" + std::to_string(f)}, .files = std::move(files)});
    }
    std::map<std::string, CatalogEntry> byId;
    for (CatalogEntry& entry : entries) byId.emplace(entry.asset.id, std::move(entry));
    std::ranges::sort(missing);
    EXPECT_EQ(MissingFiles::byFolder(byId, w(), std::nullopt), missing);
    EXPECT_EQ(calls->count(Call::listNamesAt), 90);

    // Two folders that cannot be read: the first in path order decides the failure.
    calls->add({.call = Call::listNamesAt, .error = ELOOP, .times = 0, .path = "/2024/trip 87"});
    calls->add({.call = Call::listNamesAt, .error = EACCES, .times = 0, .path = "/2024/trip 13"});
    EXPECT_EQ(failureOf([&] { MissingFiles::byFolder(byId, w(), std::nullopt); }),
              DriveFailure::other(std::system_category().message(EACCES)));
    // A drive whose folders answer as a drive that left does fail as gone.
    calls->add({.call = Call::listNamesAt, .error = ENODEV, .times = 0, .path = "/2023/"});
    EXPECT_EQ(failureOf([&] { MissingFiles::byFolder(byId, w(), std::nullopt); }), DriveFailure::gone());
}

}  // namespace
}  // namespace orrery::test
