/*
 * Exercises DrivePaths on a real temporary folder, with its system calls going through FaultyCalls
 * so that a chosen call can fail with a chosen error number. The holder passed in records the
 * descriptors handed to it, which lets a test see that they are given back, and it can play a
 * writer that let go or a drive that left. Paths are split into names first, then resolved to open
 * folders, and failures are compared as whole DriveFailure values.
 */
#include "drive-and-files/DrivePaths.h"
#include "drive-and-files/tests/WriterFixture.h"
#include "testing/FaultyCalls.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// Holds descriptors as a writer does, and can be let go or told the drive left.
class HolderOfPaths final : public DescriptorHolder {
public:
    // A refused descriptor is neither recorded nor closed here, so closing it stays with the
    // caller.
    bool hold(int fd) override {
        if (letGo) return false;
        held.insert(fd);
        return true;
    }
    // Erased before the close: once closed, the system may hand out the same number again.
    void closeHeld(int fd) noexcept override {
        held.erase(fd);
        ::close(fd);
    }
    void checkPresent() override {
        if (letGo || gone) throw DriveError(DriveFailure::gone());
    }

    std::set<int> held;
    bool letGo = false;
    bool gone = false;
};

class DrivePathsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();
    HolderOfPaths holder;
    // Declared last, since its initialiser uses the members above; it is also destroyed first,
    // while they still exist.
    DrivePaths paths{dir.path().string(), *calls, holder};
};

TEST(DrivePathsSplitTest, RelativePathsSplitIntoFolderNamesAndAFinalName) {
    // Empty names between slashes are dropped, and dots matter only when they are the whole name:
    // "a..b" and "..." are ordinary names.
    const struct Case {
        std::string path;
        std::vector<std::string> folder;
        std::string name;
    } cases[] = {
        {"a.jpg", {}, "a.jpg"},
        {"2024/05 May/a.jpg", {"2024", "05 May"}, "a.jpg"},
        {"/2024//a.jpg", {"2024"}, "a.jpg"},
        {"Backup info/.lock", {"Backup info"}, ".lock"},
        {"a..b/...", {"a..b"}, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const DrivePaths::Split split = DrivePaths::splitFile(c.path);
        EXPECT_EQ(split.folder, c.folder);
        EXPECT_EQ(split.name, c.name);
    }
    // A folder path may be empty, meaning the root, or end in a slash; a file path may do neither.
    EXPECT_EQ(DrivePaths::splitFolder(""), std::vector<std::string>{});
    EXPECT_EQ(DrivePaths::splitFolder("a/b/"), (std::vector<std::string>{"a", "b"}));
}

TEST(DrivePathsSplitTest, PathsLeavingTheBackupOrNamingNoFileAreRefused) {
    // The explicit length 3 keeps the zero byte inside the string; without it the literal would
    // end at "a", a valid path.
    for (const std::string& path :
         std::vector<std::string>{"../a.jpg", "a/../../b", "./a", "a/.", std::string("a\0b", 3), "", "/", "a/"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(failureOf([&] { DrivePaths::splitFile(path); }),
                  DriveFailure::other("not a path in the backup: " + path));
    }
    EXPECT_THROW(DrivePaths::splitFolder("a/../b"), DriveError);
}

TEST_F(DrivePathsTest, FoldersAreMadeOnTheWayAndEveryDescriptorIsHeldWhileInUse) {
    {
        const Held folder = paths.resolve({"2024", "Trips", "Rome"}, true);
        EXPECT_EQ(folder.path(), (dir / "2024/Trips/Rome").string());
        EXPECT_TRUE(fs::is_directory(dir / "2024/Trips/Rome"));
        // Only the last folder's descriptor is still held; those opened for the names before it
        // have been given back.
        EXPECT_EQ(holder.held, std::set<int>{folder.fd()});
        const Held root = paths.resolve({}, false);
        EXPECT_EQ(root.path(), dir.path().string());
    }
    // Leaving the block destroyed both Held objects, which returns their descriptors through
    // closeHeld.
    EXPECT_TRUE(holder.held.empty());
    EXPECT_EQ(failureOf([&] { paths.resolve({"2024", "none"}, false); }), DriveFailure::missing());
}

TEST_F(DrivePathsTest, AnExistingFolderIsOpenedInOneCallUntilTheSystemLacksIt) {
    fs::create_directories(dir / "a/b/c");
    EXPECT_EQ(paths.resolve({"a", "b", "c"}, false).path(), (dir / "a/b/c").string());
    EXPECT_EQ(calls->count(Call::openBeneath), 1);
    // A system without the call is asked once; from then on the walk goes name by name.
    DrivePaths walking(dir.path().string(), *calls, holder);
    calls->add({.call = Call::openBeneath, .error = ENOSYS});
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(walking.resolve({"a", "b", "c"}, false).path(), (dir / "a/b/c").string());
    // One call from the first resolve and one that got ENOSYS; the second round added none.
    EXPECT_EQ(calls->count(Call::openBeneath), 2);
    // Three names in each of two rounds make at least six opens.
    EXPECT_GE(calls->count(Call::openAt), 6);
    EXPECT_TRUE(holder.held.empty());
}

TEST_F(DrivePathsTest, AFileOrALinkOnTheWayIsNoFolderOfTheBackup) {
    writeFile(dir / "a/file", "f");
    fs::create_directory_symlink(dir / "a", dir / "linked");
    // The failure names the first thing on the way that is no folder, here a/file, not the full
    // path asked for.
    EXPECT_EQ(failureOf([&] { paths.resolve({"a", "file", "x"}, false); }),
              DriveFailure::other("not a folder of the backup: " + (dir / "a/file").string()));
    EXPECT_EQ(failureOf([&] { paths.resolve({"linked", "x"}, true); }),
              DriveFailure::other("not a folder of the backup: " + (dir / "linked").string()));
    // Creating folders did not pass through the link into the folder it points at.
    EXPECT_FALSE(fs::exists(dir / "a/x"));
    // A file behind a link is not a file of the backup either.
    fs::create_symlink(dir / "a/file", dir / "a/link");
    EXPECT_EQ(failureOf([&] { paths.existingFile("a/link"); }), DriveFailure::missing());
    EXPECT_EQ(paths.existingFile("a/file").path(), (dir / "a/file").string());
}

TEST_F(DrivePathsTest, ALetGoOrALeftDriveTurnsEveryFailureIntoGone) {
    holder.letGo = true;
    errno = 0;
    // The open itself succeeds; it is the holder's refusal that keep turns into nullopt and
    // ENODEV.
    EXPECT_EQ(paths.keep(::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC), "x"), std::nullopt);
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(failureOf([&] { paths.resolve({}, false); }), DriveFailure::gone());
    holder.letGo = false;
    holder.gone = true;
    // Descriptors are accepted again, but the presence check fails, so a folder that does not
    // exist reports gone rather than missing.
    EXPECT_EQ(failureOf([&] { paths.resolve({"none"}, false); }), DriveFailure::gone());
    EXPECT_EQ(failureOf([&] { paths.failIn(EACCES, "/x"); }), DriveFailure::gone());
}

TEST_F(DrivePathsTest, FailuresMapTheSystemErrorAndARefusalNamesItsFolder) {
    // Only the refusals EACCES and EROFS name the folder; an error without a case of its own, such
    // as EMLINK, carries just the system's text.
    const struct Case {
        int error;
        DriveFailure failure;
    } cases[] = {
        {EACCES, DriveFailure::other("can't write in /x: Permission denied")},
        {EROFS, DriveFailure::other("can't write in /x: Read-only file system")},
        {ENOSPC, DriveFailure::full()},
        {EIO, DriveFailure::gone()},
        {EMLINK, DriveFailure::other("Too many links")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(failureOf([&] { paths.failIn(c.error, "/x"); }), c.failure);
    }
    calls->add({.call = Call::mkdirAt, .error = EACCES});
    // The folder named is the parent that refused the new entry, not the folder that was to be
    // made.
    EXPECT_EQ(failureOf([&] { paths.resolve({"new"}, true); }),
              DriveFailure::other("can't write in " + dir.path().string() + ": Permission denied"));
}

TEST_F(DrivePathsTest, APathTooLongForTheSystemIsRefusedByName) {
    // PATH_MAX counts the terminating zero byte. With 4096 and a root of 20 bytes, fits has 4074:
    // 20 + 1 slash + 4074 = 4095, plus the zero byte. One more letter is too many.
    const std::string fits(PATH_MAX - dir.path().string().size() - 2, 'a');
    EXPECT_NO_THROW(paths.refuseOverlong(fits));
    EXPECT_EQ(failureOf([&] { paths.refuseOverlong(fits + "a"); }),
              DriveFailure::other("path too long for the drive: " + fits + "a"));
}

TEST_F(DrivePathsTest, APartIsFoundInTheFolderOfPartsByItsName) {
    writeFile(dir / "Backup info/In progress/x.part", "p");
    // Only the final name counts; the folder given with it is ignored.
    const Entry part = paths.partEntry("/anywhere/x.part");
    EXPECT_EQ(part.path(), (dir / "Backup info/In progress/x.part").string());
    EXPECT_EQ(readFile(dir / "Backup info/In progress/x.part"), "p");
    const Held opened = paths.openFile(part);
    char byte = 0;
    EXPECT_EQ(::read(opened.fd(), &byte, 1), 1);
    EXPECT_EQ(byte, 'p');
    // Opening a part that is not there gives the system's text as an other failure, not missing.
    EXPECT_EQ(failureOf([&] { paths.openFile(paths.partEntry("none.part")); }),
              DriveFailure::other("No such file or directory"));
}

}  // namespace
}  // namespace orrery::test
