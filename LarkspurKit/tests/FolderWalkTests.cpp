/*
 * Checks opening files by a path relative to an open folder, one name at a time, so that neither a
 * link nor a dot name leads out of it. The tests build a small tree, open its top as a descriptor
 * and look at the error number or the file that results. Missing folders are made only on request,
 * and a path can also be resolved to its parent folder and last name.
 */
#include "LarkspurKit/FolderWalk.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

using orrery::test::TempDir;
using orrery::test::writeFile;
namespace fs = std::filesystem;
namespace FolderWalk = larkspur::FolderWalk;

namespace {

// Owns the descriptor and closes it at the end of the scope, so it must not be copied.
struct Folder {
    int fd;
    explicit Folder(const fs::path& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() { ::close(fd); }
};

// The error number of opening `relative` for reading below `folder`; 0 when it opened.
int openError(const Folder& folder, std::string_view relative) {
    const int fd = FolderWalk::open(larkspur::liveFileCalls(), folder.fd, relative, O_RDONLY | O_CLOEXEC);
    // errno is read at once, before another call can overwrite it.
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

TEST(FolderWalk, OpensOnlyWhatLiesBelowTheFolderWithoutFollowingLinks) {
    TempDir dir;
    writeFile(dir / "top/a/b/file", "x");
    writeFile(dir / "outside", "secret");
    fs::create_directory_symlink(dir / "top/a", dir / "top/linked");
    fs::create_symlink(dir / "outside", dir / "top/a/link");
    const Folder top(dir / "top");
    // A doubled slash is harmless, but "." and "..", an empty path and a zero byte are refused as
    // invalid. The explicit length of 3 keeps the zero byte in the view; a system call would stop
    // there and see just "a".
    const struct {
        std::string_view relative;
        int error;
    } cases[] = {
        {"a/b/file", 0},
        {"a//b/file", 0},
        {"a/b/missing", ENOENT},
        {"a/missing/file", ENOENT},
        {"a/b/file/more", ENOTDIR},
        {"linked/b/file", ENOTDIR},  // a link opened as a folder without following it
        {"a/link", ELOOP},
        {"../outside", EINVAL},
        {"a/../../outside", EINVAL},
        {"a/./b/file", EINVAL},
        {"", EINVAL},
        {std::string_view("a\0b", 3), EINVAL},
    };
    for (const auto& c : cases) EXPECT_EQ(openError(top, c.relative), c.error) << c.relative;
    // Meeting a link can end in either error, depending on whether it was opened as a folder, so
    // both count. A missing name does not.
    EXPECT_TRUE(FolderWalk::isNotFolder(ELOOP));
    EXPECT_TRUE(FolderWalk::isNotFolder(ENOTDIR));
    EXPECT_FALSE(FolderWalk::isNotFolder(ENOENT));
}

TEST(FolderWalk, MakesMissingFoldersOnlyWhenAsked) {
    TempDir dir;
    fs::create_directory(dir / "top");
    const Folder top(dir / "top");
    auto& calls = larkspur::liveFileCalls();
    // O_CREAT makes only the last name. Without the final argument the missing folders are an
    // error, and nothing is left behind.
    EXPECT_LT(FolderWalk::open(calls, top.fd, "new/deeper/file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644), 0);
    EXPECT_FALSE(fs::exists(dir / "top/new"));
    const int fd = FolderWalk::open(calls, top.fd, "new/deeper/file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644, true);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(fs::is_regular_file(dir / "top/new/deeper/file"));
}

TEST(FolderWalk, ThePlaceOfAPathIsItsFolderAndLastName) {
    TempDir dir;
    writeFile(dir / "top/a/file", "x");
    const Folder top(dir / "top");
    auto& calls = larkspur::liveFileCalls();
    const auto here = FolderWalk::placeOf(calls, top.fd, "file");
    ASSERT_TRUE(here);
    // A bare name lies in the folder that was passed in, so the same descriptor comes back unowned
    // and must not be closed on behalf of the place.
    EXPECT_EQ(here->folder, top.fd);
    EXPECT_FALSE(here->owned);
    const auto below = FolderWalk::placeOf(calls, top.fd, "a/file");
    ASSERT_TRUE(below);
    // For a deeper path the parent was opened for this place, and the caller has to close it, as
    // the end of the test does.
    EXPECT_TRUE(below->owned);
    EXPECT_EQ(below->name, "file");
    // Opening the name through the returned descriptor proves that it stands for the folder a.
    const int fd = ::openat(below->folder, "file", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    ::close(fd);
    ::close(below->folder);
}

}  // namespace
