// A files backup whose state files were damaged between runs: the catalog or the ledger.
#include "reliability/tests/FilesHarness.h"

#include <gtest/gtest.h>

#include <regex>

namespace orrery::reliability {
namespace {

// A damaged state file reads as empty: the run finds every copy on the drive again by its
// bytes, counts it as copied and makes no second one.
TEST(FilesDamageTest, ADamagedStateFileCountsAsEmptyAndTheRunMakesNoDuplicates) {
    struct Case {
        std::string what;
        std::string file;  // in the state folder
        std::function<std::string(const std::string&)> damage;
        int64_t copied;  // by the run after the damage
    };
    const std::vector<Case> cases{
        {"the catalog: garbage", "files/backup.json", [](const std::string&) { return std::string("\x01\xff{garbage", 10); }, 4},
        {"the catalog: cut short", "files/backup.json", [](const std::string& text) { return text.substr(0, text.size() / 2); }, 4},
        {"the catalog: a key missing in one entry", "files/backup.json",
         [](const std::string& text) { return std::regex_replace(text, std::regex("\"sha256\":\"[0-9a-f]{64}\","), "",
                                                                 std::regex_constants::format_first_only); },
         4},
        {"the ledger: garbage", "files/pulled.json", [](const std::string&) { return std::string("[[["); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilesSandbox box;
        for (const std::string name : {"a.txt", "b.txt", "sub/c.txt", "sub/d.txt"}) box.put(name, "bytes of " + name);
        ASSERT_TRUE(box.run().finished());
        const std::vector<std::string> before = box.files();
        const fs::path file = box.state() / c.file;
        const std::string damaged = c.damage(test::readFile(file));
        ASSERT_NE(damaged, test::readFile(file));
        test::writeFile(file, damaged);

        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        EXPECT_EQ(rerun.report["copied"], c.copied) << rerun.report.dump();
        EXPECT_EQ(rerun.report["alreadyThere"], 4 - c.copied) << rerun.report.dump();
        EXPECT_EQ(box.files(), before);
        expectSoundFilesBackup(box);
    }
}

}  // namespace
}  // namespace orrery::reliability
