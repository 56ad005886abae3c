// Runs over a library folder whose resource files are not what they seem: FIFOs, links
// out of the folder, a link to a device that never ends, and a file that changes while it
// is read.
#include "reliability/tests/CrashHarness.h"

#include "LarkspurKit/Sha256.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

namespace orrery::reliability {
namespace {

std::set<std::string> listed(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) out.insert(entry.path().string());
    return out;
}

// Each odd resource costs its photo only: the run reads no further than the library
// folder, never hangs, copies the other photos and records a sound backup; nothing outside
// the folder reaches the drive.
TEST(HostileLibraryTest, FifosLinksAndDevicesAreSkippedAndNothingOutsideIsCopied) {
    const auto photos = plainPhotos(6, 3000);
    Sandbox box;
    makeLibrary(box.library(), photos);
    const fs::path outside = box.root() / "outside";
    test::writeFile(outside / "private.jpg", "private bytes that stay private");
    test::writeFile(outside / "files" / "5", "more private bytes");
    const fs::path files = box.library() / "files";
    fs::remove(files / "2");
    ASSERT_EQ(::mkfifo((files / "2").c_str(), 0600), 0);
    fs::remove(files / "3");
    fs::create_symlink(outside / "private.jpg", files / "3");
    fs::remove(files / "4");
    fs::create_symlink("/dev/zero", files / "4");
    // The fifth photo's file in a folder that is a link out of the library folder.
    larkspur::Json library = larkspur::Json::parse(test::readFile(box.library() / "library.json"));
    library["assets"][4]["resources"][0]["file"] = "linked/5";
    test::writeFile(box.library() / "library.json", library.dump());
    fs::create_symlink(outside / "files", box.library() / "linked");
    const auto outsideBefore = listed(outside);

    const Outcome outcome = box.run();
    ASSERT_TRUE(outcome.finished()) << outcome.report.dump() << outcome.errors;
    EXPECT_EQ(outcome.report["copied"], 2) << outcome.report.dump();
    EXPECT_EQ(outcome.report["skipped"], 4) << outcome.report.dump();
    EXPECT_EQ(listed(outside), outsideBefore);

    const std::set<std::string> privateHashes = {sha256Of(outside / "private.jpg"), sha256Of(outside / "files" / "5")};
    for (const std::string& file : box.files())
        EXPECT_FALSE(privateHashes.contains(sha256Of(box.backup() / file))) << file;
    std::set<std::string> recorded;
    for (const auto& [id, entry] : box.storedCatalog().entries)
        if (!entry.liveFiles().empty()) recorded.insert(id);
    EXPECT_EQ(recorded, (std::set<std::string>{"P1", "P6"}));
    expectSoundBackup(box);
}

// A file truncated while it is read is not kept: its copy would match neither version. The
// next run copies the file as it is then.
TEST(HostileLibraryTest, AResourceTruncatedWhileReadIsNotKeptAndALaterRunCopiesItsFinalBytes) {
    std::vector<LibraryPhoto> photos = plainPhotos(1, 20'000);
    Sandbox box;
    makeLibrary(box.library(), photos);
    const fs::path file = box.library() / "files" / "1";
    const std::string truncated = photos[0].resources[0].bytes.substr(0, 700);

    // The library's pieces are 512 bytes, each written to the part as it comes.
    const Outcome first = box.runStoppingAt("write:3:In progress", {}, [&] { fs::resize_file(file, 700); });
    ASSERT_TRUE(first.finished()) << first.report.dump() << first.errors;
    EXPECT_EQ(first.report["copied"], 0) << first.report.dump();
    EXPECT_EQ(first.report["skipped"], 1) << first.report.dump();
    for (const std::string& name : box.files()) EXPECT_TRUE(name.starts_with("Backup info/")) << name;
    for (const auto& [id, entry] : box.storedCatalog().entries) EXPECT_TRUE(entry.liveFiles().empty()) << id;

    const Outcome second = box.run();
    ASSERT_TRUE(second.finished()) << second.report.dump() << second.errors;
    EXPECT_EQ(second.report["copied"], 1) << second.report.dump();
    const Catalog catalog = box.storedCatalog();
    ASSERT_EQ(catalog.entries.at("P1").liveFiles().size(), 1u);
    const CatalogFile copy = catalog.entries.at("P1").liveFiles().front();
    EXPECT_EQ(copy.sha256, larkspur::Sha256::hexOf(truncated));
    EXPECT_EQ(test::readFile(box.backup() / copy.path), truncated);
    expectSoundBackup(box);
}

}  // namespace
}  // namespace orrery::reliability
