// A files backup of a source folder with hostile names, a FIFO and links out of it.
#include "reliability/tests/FilesHarness.h"

#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/PathRules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orrery::reliability {
namespace {

// Every path of the sandbox outside the backup and state folders and the child's output,
// with what it holds (a regular file's hash, else its kind).
std::map<std::string, std::string> around(const FilesSandbox& box) {
    std::map<std::string, std::string> out;
    for (auto entry = fs::recursive_directory_iterator(box.root()); entry != fs::recursive_directory_iterator(); ++entry) {
        const fs::path& path = entry->path();
        if (path == box.backup() || path == box.state()) {
            entry.disable_recursion_pending();
            continue;
        }
        if (path.filename() == "child.out" || path.filename() == "child.err") continue;
        const fs::file_status status = entry->symlink_status();
        out[path.string()] = fs::is_regular_file(status) ? sha256Of(path) : std::to_string(static_cast<int>(status.type()));
    }
    return out;
}

TEST(FilesHostileNamesTest, NamesOnTheDriveAreSafeAndUniqueAndNothingOutsideTheSourceIsTouched) {
    std::string longName;
    for (int i = 0; i < 85; ++i) longName += "\xE6\x97\xA5";  // 255 bytes of three-byte characters
    const std::vector<std::string> names{"ctrl\x01\x1F.txt", "line\nfeed.txt", "back\\slash.txt",  "CON",
                                         "sub/con.txt",      longName,          "Caf\xC3\xA9.txt", "Cafe\xCC\x81.txt",
                                         "bad\xFF\xFEname.txt", "odd<>:\"|?*.txt"};
    FilesSandbox box;
    for (size_t i = 0; i < names.size(); ++i) box.put(names[i], "hostile " + std::to_string(i));
    const fs::path outside = box.root() / "outside";
    test::writeFile(outside / "private.txt", "private bytes that stay private");
    ASSERT_EQ(::mkfifo((box.source() / "pipe").c_str(), 0600), 0);
    fs::create_symlink(outside / "private.txt", box.source() / "link.txt");
    fs::create_symlink(outside, box.source() / "linked");
    const auto before = around(box);

    const Outcome outcome = box.run();
    ASSERT_TRUE(outcome.finished()) << outcome.report.dump() << outcome.errors;
    // The two spellings of "Café.txt" are two files, each copied under a name of its own.
    EXPECT_EQ(outcome.report["skipped"], larkspur::Json::array()) << outcome.report.dump();
    EXPECT_EQ(outcome.report["copied"], names.size()) << outcome.report.dump();
    EXPECT_EQ(around(box), before);

    const std::string privateHash = sha256Of(outside / "private.txt");
    std::map<std::string, std::map<std::string, std::string>> keysByFolder;
    for (const auto& entry : fs::recursive_directory_iterator(box.backup())) {
        const std::string name = entry.path().filename().string();
        for (unsigned char c : name) EXPECT_FALSE(c < 0x20 || c == 0x7F) << "a control character in " << entry.path();
        EXPECT_EQ(name.find_first_of("<>:\"\\|?*"), std::string::npos) << entry.path();
        EXPECT_EQ(larkspur::Unicode::repaired(name), name) << "not UTF-8: " << entry.path();
        const auto [taken, added] = keysByFolder[entry.path().parent_path().string()].emplace(foldedName(name), name);
        EXPECT_TRUE(added) << "two names with one key: " << name << " and " << taken->second;
        EXPECT_FALSE(fs::is_symlink(entry.path())) << entry.path();
        if (entry.is_regular_file()) {
            EXPECT_NE(sha256Of(entry.path()), privateHash) << entry.path();
        }
    }
    expectLiveEntriesIntact(box);
    expectNoPartialFile(box);
    expectNoFileTwice(box);

    // Every copy is found again where the catalog says.
    const Outcome again = box.run();
    ASSERT_TRUE(again.finished()) << again.report.dump() << again.errors;
    EXPECT_EQ(again.report["alreadyThere"], names.size()) << again.report.dump();
    EXPECT_EQ(again.report["copied"], 0) << again.report.dump();
}

}  // namespace
}  // namespace orrery::reliability
