/*
 * Checks a writer that fills a temporary file through a producer callback and renames it into
 * place, and the sweep that deletes temporaries left by a killed process. The two are tied by
 * naming: the sweep may delete only names of the form the writer gives. The tests pin that form
 * from both sides, with handmade names and with one observed in the middle of a write.
 */
#include "LarkspurKit/AtomicWrite.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <stdexcept>

namespace larkspur {
namespace {

using orrery::test::readFile;
using orrery::test::TempDir;

TEST(AtomicWrite, PiecesMakeTheFileInOrderAndAFailingProducerLeavesTheOldOne) {
    TempDir dir;
    // The test never creates the "state" folder, so the writer has to make the missing parent
    // itself.
    const std::filesystem::path file = dir / "state/x.json";
    writeAtomically(file, [](const AppendBytes& append) {
        append("{\"a\":");
        // An empty piece adds nothing and does not end the output; the pieces around it still join
        // to {"a":1}.
        append("");
        append("1}");
    });
    EXPECT_EQ(readFile(file), "{\"a\":1}");

    EXPECT_THROW(writeAtomically(file,
                                 [](const AppendBytes& append) {
                                     // One piece is handed over before the throw, so the failure
                                     // comes with output already begun. The exception must reach
                                     // the caller and the old content must stay.
                                     append("{\"half");
                                     throw std::runtime_error("cut short");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(readFile(file), "{\"a\":1}");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "state"), {}), 1);
}

// A kill between writing the temporary file and renaming it leaves the temporary file;
// the next start removes it, and nothing else.
TEST(AtomicWrite, LeftoverTemporariesAreRemovedAndNothingElse) {
    TempDir dir;
    const std::filesystem::path folder = dir / "state";
    writeAtomically(folder / "history.json", "[]");
    const std::vector<std::string> leftovers = {".history.json.0a1b2c3d.tmp", ".defaults.json.ffffffff.tmp"};
    // Each near miss breaks one part of the form: capital hex digits, seven digits instead of
    // eight, no leading dot, no name between the dots, and a further suffix after .tmp.
    const std::vector<std::string> others = {"history.json", ".history.json.0A1B2C3D.tmp", ".history.json.0a1b2c3.tmp",
                                             "history.json.0a1b2c3d.tmp", "..0a1b2c3d.tmp", ".x.0a1b2c3d.tmp.json"};
    for (const std::string& name : leftovers) orrery::test::writeFile(folder / name, "half");
    for (const std::string& name : others)
        if (name != "history.json") orrery::test::writeFile(folder / name, "kept");
    // The link's name fits the form, yet it must stay, because it is a symbolic link and not a
    // regular file.
    std::filesystem::create_symlink(dir / "elsewhere", folder / ".link.12345678.tmp");
    orrery::test::writeFile(dir / "elsewhere", "not ours");

    removeLeftoverTemporaries(folder);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory iterator gives names in no fixed order, so both lists are sorted before they are
    // compared.
    std::ranges::sort(names);
    std::vector<std::string> expected = others;
    expected.push_back(".link.12345678.tmp");
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(readFile(dir / "elsewhere"), "not ours");
    removeLeftoverTemporaries(dir / "no such folder");  // nothing to do

    // The names it removes are the names the writer gives: one seen while it writes.
    std::vector<std::string> seen;
    // Two of the near misses also start with ".history.json." and survived the sweep, so they are
    // filtered out to leave the writer's own temporary.
    writeAtomically(folder / "history.json", [&](const AppendBytes& append) {
        append("[]");
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(".history.json.") &&
                std::ranges::find(others, entry.path().filename().string()) == others.end())
                seen.push_back(entry.path().filename());
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(isTemporaryName(seen[0])) << seen[0];
}

}  // namespace
}  // namespace larkspur
