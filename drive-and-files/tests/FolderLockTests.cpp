// The writer's hold on its backup folder: one writer at a time, in this process or another,
// let go by the system when its holder dies; and the failures of taking it, each naming the
// folder.
#include "OrreryCore/texts/Words.h"
#include "drive-and-files/tests/WriterFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// Every refusal to a second taker is compared with this one value, whether the holder is the same
// writer, another writer or another process.
const DriveFailure busy = DriveFailure::other(Words::folderBusy());

TEST_F(WriterTest, OneWriterAtATimeHoldsTheFolderUntilItLetsGoOrGoes) {
    w().lockFolder();
    EXPECT_TRUE(fs::is_regular_file(dir / "Backup info/.lock"));
    EXPECT_EQ(failureOf([&] { w().lockFolder(); }), busy);  // held by this writer's own run

    // flock belongs to an open file, not to a process, so two writers in one process that each
    // open the lock file shut each other out. Locks taken with fcntl would let the second one
    // through here.
    auto other = openWriter(std::nullopt, "sdz1", dir.path());
    EXPECT_EQ(failureOf([&] { other->lockFolder(); }), busy);
    w().unlockFolder();
    EXPECT_NO_THROW(other->lockFolder());
    // The hold has really changed hands: the writer that had it first is now the one refused.
    EXPECT_EQ(failureOf([&] { w().lockFolder(); }), busy);
    other.reset();  // a writer that goes lets its folder go
    EXPECT_NO_THROW(w().lockFolder());
    // Nothing but the lock file was made, and the backup's files do not list it.
    EXPECT_TRUE(w().listFiles().empty());
    EXPECT_EQ(w().names("Backup info"), std::set<std::string>{".lock"});
}

TEST_F(WriterTest, ALockHeldByAProcessThatDiesIsLetGoByTheSystem) {
    // The child's open can make the lock file but not the folder it lies in, so the folder has to
    // exist before the fork.
    fs::create_directories(dir / "Backup info");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child leaves only through _exit or by the kill, so it never runs on into the rest of the
    // test as a second copy of it.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open((dir / "Backup info/.lock").c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        const char byte = 1;
        // The byte goes out only once the lock is held, so the parent cannot try the folder too
        // early.
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // This process has closed its own writing end, so a child that exits early makes the read
    // return 0 and the test fail instead of hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(failureOf([&] { w().lockFolder(); }), busy);
    ::kill(child, SIGKILL);
    // kill returns before the child is gone. Waiting for its end makes sure its descriptors are
    // closed, and the lock with them, before the folder is tried again.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_NO_THROW(w().lockFolder());
}

// Each row arranges the folder, adds one fault and opens a new writer. The failure names the
// folder that refused: the root when Backup info cannot be made in it, Backup info when the
// trouble is there or with the lock file. A full volume has a failure of its own that names no
// folder.
TEST_F(WriterTest, AFolderThatCannotBeTakenFailsNamingItWithTheSystemsText) {
    const std::string root = dir.path().string();
    const std::string info = root + "/Backup info";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Fault fault;
        DriveFailure failure;
    };
    // Named rather than written in the table: g++ 12 takes a fault's path, made in the
    // table's temporary array, for one read before it is set (-Wmaybe-uninitialized).
    const Fault none{.call = Call::link, .nth = 1000};
    const Fault noPermission{.call = Call::mkdirAt, .error = EACCES};
    const Fault readOnly{.call = Call::openAt, .error = EROFS, .path = ".lock"};
    const Fault noRoom{.call = Call::openAt, .error = ENOSPC, .path = ".lock"};
    const std::vector<Case> cases{
        {"no permission to make Backup info", {}, noPermission,
         DriveFailure::other("can't write in " + root + ": Permission denied")},
        {"a read-only volume", [&] { fs::create_directories(info); }, readOnly,
         DriveFailure::other("can't write in " + info + ": Read-only file system")},
        {"Backup info is a file", [&] { writeFile(dir / "Backup info", "x"); }, none,
         DriveFailure::other("can't write in " + info + ": Not a directory")},
        {"Backup info is a link to a folder outside",
         [&] {
             // The target is a real folder, so a writer that followed the link would succeed and
             // leave its lock file outside the backup.
             fs::create_directories(dir / "outside");
             fs::create_directory_symlink(dir / "outside", dir / "Backup info");
         },
         none, DriveFailure::other("can't write in " + info + ": Not a directory")},
        {"the lock file is a link", [&] {
             fs::create_directories(info);
             // The link leads to nothing. An open that followed it while creating would make
             // "elsewhere", which is checked for below.
             fs::create_symlink(dir / "elsewhere", dir / "Backup info/.lock");
         },
         none, DriveFailure::other("can't write in " + info + ": Too many levels of symbolic links")},
        {"a full volume", [&] { fs::create_directories(info); }, noRoom,
         DriveFailure::full()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all takes away a link itself and not its target, so the folder outside needs a
        // removal of its own.
        fs::remove_all(dir / "Backup info");
        fs::remove_all(dir / "outside");
        // The first row has nothing to arrange, and calling its empty function would throw.
        if (c.arrange) c.arrange();
        auto faults = std::make_shared<FaultyCalls>();
        faults->add(c.fault);
        auto writer = openOver(dir.path(), faults);
        EXPECT_EQ(failureOf([&] { writer->lockFolder(); }), c.failure);
        EXPECT_FALSE(fs::exists(dir / "outside/.lock"));
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    }
}

TEST_F(WriterTest, AVolumeWithoutLocksIsUsedWithoutOneAndOtherLockErrorsFail) {
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(error);
        auto faults = std::make_shared<FaultyCalls>();
        faults->add({.call = Call::flock, .error = error, .times = 0});
        auto writer = openOver(dir.path(), faults);
        EXPECT_NO_THROW(writer->lockFolder());
        // flock has not succeeded here, so the refusal can only come from the writer's own record
        // of its run.
        EXPECT_EQ(failureOf([&] { writer->lockFolder(); }), busy);  // still one run at a time per writer
        writer->unlockFolder();
    }
    auto faults = std::make_shared<FaultyCalls>();
    // EIO does not mean that the volume lacks locks, so the writer must fail rather than go on
    // without one.
    faults->add({.call = Call::flock, .error = EIO});
    EXPECT_EQ(failureOf([&] { openOver(dir.path(), faults)->lockFolder(); }), DriveFailure::gone());
}

// The refused call concerns a part or a file, but the message names a folder: In progress for a
// new part, the root for a file being placed, even one bound for 2024/05.
TEST_F(WriterTest, PermissionRefusalsForOneFileNameTheFolder) {
    const std::string root = dir.path().string();
    w();
    calls->add({.call = Call::openAt, .error = EACCES, .path = "In progress/"});
    EXPECT_EQ(failureOf([&] { w().makePart(); }),
              DriveFailure::other("can't write in " + root + "/Backup info/In progress: Permission denied"));
    calls->add({.call = Call::mkdirAt, .error = EROFS, .path = "2024"});
    // One sealed part serves both refusals. A failed place leaves it with the caller, who can try
    // another path and here discards it at the end.
    PartHandle part = sealedPart("photo");
    EXPECT_EQ(failureOf([&] { w().place(part, "2024/05/a.jpg", std::nullopt, std::nullopt, false); }),
              DriveFailure::other("can't write in " + root + ": Read-only file system"));
    calls->add({.call = Call::renameExclusiveAt, .error = EPERM, .path = "b.jpg"});
    EXPECT_EQ(failureOf([&] { w().place(part, "b.jpg", std::nullopt, std::nullopt, false); }),
              DriveFailure::other("can't write in " + root + ": Operation not permitted"));
    w().discard(part);
}

}  // namespace
}  // namespace orrery::test
