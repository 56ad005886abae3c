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
        EXPECT_EQ(move(dir / "missing", dir / "c"), std::errc::no_such_file_or_directory) << name;
    }
}

TEST(ExclusiveRename, AFolderMovesByRenameButCannotBeLinked) {
    TempDir dir;
    writeFile(dir / "folder/held", "x");
    EXPECT_EQ(larkspur::moveByLinking(dir / "folder", dir / "moved"), std::errc::operation_not_permitted);
    EXPECT_EQ(readFile(dir / "folder/held"), "x");
    EXPECT_FALSE(larkspur::renameExclusive(dir / "folder", dir / "moved"));
    EXPECT_EQ(readFile(dir / "moved/held"), "x");
}

}  // namespace
