/*
 * Checks the ways of moving a file to a new name without ever replacing what is already there: an
 * exclusive rename, a hard link, and a copy for file systems that take neither. The first tests
 * use the real file system. The last one puts a set of file calls in between that refuses renames
 * and links, which forces the copy. After a failed move both names are looked at, since the source
 * must still be whole. The moves return an error code, so a false result means success.
 */
#include "LarkspurKit/ExclusiveRename.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using orrery::test::readFile;
using orrery::test::TempDir;
using orrery::test::writeFile;
namespace fs = std::filesystem;

namespace {

using Move = std::function<std::error_code(const fs::path&, const fs::path&)>;

// Both ways move a file to a free name and never replace a taken one.
TEST(ExclusiveRename, MovesToAFreeNameAndNeverReplaces) {
    const std::pair<const char*, Move> ways[] = {
        {"rename", [](const fs::path& from, const fs::path& to) { return larkspur::renameExclusive(from, to); }},
        {"link", [](const fs::path& from, const fs::path& to) { return larkspur::moveByLinking(from, to); }}};
    // Each way gets a folder of its own, because the files left by one would be in the way of the
    // next.
    for (const auto& [name, move] : ways) {
        TempDir dir;
        writeFile(dir / "a", "first");
        EXPECT_FALSE(move(dir / "a", dir / "b")) << name;
        EXPECT_FALSE(fs::exists(dir / "a")) << name;
        EXPECT_EQ(readFile(dir / "b"), "first") << name;

        writeFile(dir / "a", "second");
        EXPECT_EQ(move(dir / "a", dir / "b"), std::errc::file_exists) << name;
        EXPECT_EQ(readFile(dir / "a"), "second") << name;
        EXPECT_EQ(readFile(dir / "b"), "first") << name;
        // The target c is free, so the error can only be about the missing source.
        EXPECT_EQ(move(dir / "missing", dir / "c"), std::errc::no_such_file_or_directory) << name;
    }
}

TEST(ExclusiveRename, AFolderMovesByRenameButCannotBeLinked) {
    TempDir dir;
    writeFile(dir / "folder/held", "x");
    EXPECT_EQ(larkspur::moveByLinking(dir / "folder", dir / "moved"), std::errc::operation_not_permitted);
    EXPECT_EQ(readFile(dir / "folder/held"), "x");
    // The same target name works now, which also shows that the refused link left nothing behind.
    EXPECT_FALSE(larkspur::renameExclusive(dir / "folder", dir / "moved"));
    EXPECT_EQ(readFile(dir / "moved/held"), "x");
}

}  // namespace

namespace {

// The live calls on a file system that takes neither RENAME_NOREPLACE nor hard links.
class NoLinkCalls final : public larkspur::FileCalls {
public:
    // Closing, opening, making folders and unlinking pass through to the live calls, so the copy
    // does its real work on disk.
    int close(int fd) override { return live.close(fd); }
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override {
        return live.openAt(folder, name, flags, mode);
    }
    int mkdirAt(int folder, const std::string& name, mode_t mode) override { return live.mkdirAt(folder, name, mode); }
    int unlink(const std::string& path) override { return live.unlink(path); }
    // EPERM is what Linux reports when a file system has no hard links, and EINVAL below is what
    // it reports for a rename flag the file system does not support.
    int link(const std::string&, const std::string&) override { return refuse(EPERM); }
    int renameExclusive(const std::string&, const std::string&) override { return refuse(EINVAL); }

private:
    // Fails as a system call does, with -1 and the reason in errno.
    static int refuse(int error) {
        errno = error;
        return -1;
    }
    larkspur::FileCalls& live = larkspur::liveFileCalls();
};

TEST(ExclusiveRename, AFileMovesByCopyingWhereNeitherRenameNorLinkIsTaken) {
    NoLinkCalls calls;
    TempDir dir;
    writeFile(dir / "a", std::string(200'000, 'x'));
    // Read and write for the owner alone is narrower than a new file usually gets, so the check on
    // b shows that the permissions were carried over.
    fs::permissions(dir / "a", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(larkspur::moveFileExclusive(calls, (dir / "a").native(), (dir / "b").native()));
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_EQ(readFile(dir / "b"), std::string(200'000, 'x'));
    EXPECT_EQ(fs::status(dir / "b").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    writeFile(dir / "a", "second");
    EXPECT_EQ(larkspur::moveFileExclusive(calls, (dir / "a").native(), (dir / "b").native()), std::errc::file_exists);
    EXPECT_EQ(readFile(dir / "a"), "second");
    // The copy cannot even begin without the target's folder, and the source must not have been
    // removed by then.
    EXPECT_EQ(larkspur::moveFileExclusive(calls, (dir / "a").native(), (dir / "no/c").native()),
              std::errc::no_such_file_or_directory);
    EXPECT_EQ(readFile(dir / "a"), "second");
    // The live calls move by rename.
    EXPECT_FALSE(larkspur::moveFileExclusive(larkspur::liveFileCalls(), (dir / "a").native(), (dir / "c").native()));
    EXPECT_EQ(readFile(dir / "c"), "second");
}

}  // namespace
