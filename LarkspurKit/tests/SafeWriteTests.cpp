/*
 * Exercises the path a saved result takes: a body writes into a scratch folder, a chooser names
 * the final location, and the finished file moves there. The chooser receives a callback that
 * tells which names are taken, and it may be asked again when a name is lost before the move.
 * Every test works in its own temporary folder, and several compare the full folder listing
 * afterwards, so a leftover scratch folder or partial file makes them fail.
 */
#include "LarkspurKit/SafeWrite.h"

#include "testing/TempDir.h"
#include "testing/TmpfsVolume.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

namespace larkspur {
namespace {

namespace fs = std::filesystem;
using orrery::test::readFile;
using orrery::test::TempDir;
using orrery::test::writeFile;

// The names in a folder, hidden ones included.
std::set<std::string> namesIn(const fs::path& folder) {
    // A set makes comparisons independent of the order of directory iteration, which is
    // unspecified.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().native());
    return names;
}

SafeWrite::Body writing(std::string bytes) {
    // The bytes are captured by value because the body runs after this function has returned.
    return [bytes](const fs::path& file) { writeFile(file, bytes); };
}

// Whether the write fails with cantSave.
bool cantSave(const std::function<void()>& write) {
    // Only SafeWriteError is caught, so an exception of another type leaves the helper and fails
    // the test. A write that returns normally gives false.
    try {
        write();
    } catch (const SafeWriteError& error) {
        return error == SafeWriteError::cantSave();
    }
    return false;
}

// A chooser of "X.pdf", "X 2.pdf", ... in `folder`.
SafeWrite::Chooser xIn(const fs::path& folder) {
    return [folder](const OutputNaming::Exists& exists) { return OutputNaming::freeURL("X", "pdf", folder, exists); };
}

TEST(SafeWrite, WritesBesideTheInputThroughAPrivateScratchFolder) {
    TempDir dir;
    writeFile(dir / "Report.pdf", "input");
    fs::path scratchFile;
    const auto body = [&](const fs::path& file) {
        // The path is kept for the checks after the write. The permissions have to be read inside
        // the body, since the scratch folder is gone once the write returns.
        scratchFile = file;
        EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
        writeFile(file, "smaller");
    };
    const fs::path written = SafeWrite::write(dir / "Report.pdf", "compressed", "pdf", std::nullopt, body);
    EXPECT_EQ(written, dir / "Report compressed.pdf");
    EXPECT_EQ(readFile(written), "smaller");
    EXPECT_EQ(scratchFile.filename(), "out.pdf");
    // The scratch folder lies directly in the destination folder, under a name that starts with a
    // dot.
    EXPECT_EQ(scratchFile.parent_path().parent_path(), dir.path());
    EXPECT_TRUE(scratchFile.parent_path().filename().native().starts_with("."));

    // The first write took "Report compressed.pdf", so the same request now gets number 2 instead
    // of replacing it.
    EXPECT_EQ(SafeWrite::write(dir / "Report.pdf", "compressed", "pdf", std::nullopt, writing("again")),
              dir / "Report compressed 2.pdf");
    EXPECT_EQ(SafeWrite::write("Merged", "pdf", dir.path(), writing("m")), dir / "Merged.pdf");
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"Report.pdf", "Report compressed.pdf", "Report compressed 2.pdf", "Merged.pdf"}));
    EXPECT_EQ(readFile(dir / "Report.pdf"), "input");
}

TEST(SafeWrite, FailuresLeaveNothingBehind) {
    // A type known only to this test shows that an exception from the body reaches the caller
    // unchanged and is not turned into a SafeWriteError.
    struct Own {};
    TempDir dir;
    writeFile(dir / "file", "x");
    // A body that returns without creating its file counts as a failed save.
    EXPECT_TRUE(cantSave([&] { SafeWrite::write(dir.path(), xIn(dir.path()), [](const fs::path&) {}); }));
    EXPECT_THROW(SafeWrite::write(dir.path(), xIn(dir.path()), [](const fs::path& file) {
        writeFile(file, "part");
        throw Own{};
    }), Own);
    // Folders the write made for a result it did not save go again.
    const fs::path deeper = dir / "new/deeper";
    EXPECT_TRUE(cantSave([&] { SafeWrite::write(deeper, xIn(deeper), [](const fs::path&) {}); }));
    // A destination below a file, and a chosen folder that does not exist.
    EXPECT_TRUE(cantSave([&] { SafeWrite::write(dir / "file/sub", xIn(dir / "file/sub"), writing("y")); }));
    // The destination exists here, but the chooser answers with a folder that does not, and that
    // folder is not made for it.
    EXPECT_TRUE(cantSave([&] { SafeWrite::write(dir.path(), xIn(dir / "missing"), writing("y")); }));
    // One listing at the end covers all the failed writes above, including the partial file and
    // the folder "new".
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"file"});
}

TEST(SafeWrite, ChoosesAgainWhenTheNameIsTakenBeforeTheMove) {
    TempDir dir;
    int asked = 0;
    // Call 1 creates nothing. Call 2 picks X.pdf and then creates it, so the move finds the name
    // taken. Call 3 sees X.pdf and picks "X 2.pdf".
    const SafeWrite::Chooser takenFirst = [&](const OutputNaming::Exists& exists) {
        const fs::path location = OutputNaming::freeURL("X", "pdf", dir.path(), exists);
        // The first real choice (the first call only asks for the extension) is taken at once.
        if (++asked == 2) writeFile(location, "other");
        return location;
    };
    EXPECT_EQ(SafeWrite::write(dir.path(), takenFirst, writing("mine")), dir / "X 2.pdf");
    EXPECT_EQ(readFile(dir / "X.pdf"), "other");
    EXPECT_EQ(readFile(dir / "X 2.pdf"), "mine");

    // A name taken for good ends after 50 tries.
    asked = 0;
    // This chooser ignores the callback and keeps returning the X.pdf left by the first half of
    // the test, so no try can succeed.
    const SafeWrite::Chooser alwaysX = [&](const OutputNaming::Exists&) {
        ++asked;
        return dir / "X.pdf";
    };
    EXPECT_TRUE(cantSave([&] { SafeWrite::write(dir.path(), alwaysX, writing("lost")); }));
    // One call for the extension plus 50 tries makes 51.
    EXPECT_EQ(asked, 51);
    EXPECT_EQ(readFile(dir / "X.pdf"), "other");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"X.pdf", "X 2.pdf"}));
}

TEST(SafeWrite, ADanglingLinkTakesItsName) {
    TempDir dir;
    writeFile(dir / "X.pdf", "one");
    // The target does not exist, so a check that follows links would call this name free.
    fs::create_symlink(dir / "nowhere", dir / "X 2.pdf");
    EXPECT_EQ(SafeWrite::write(dir.path(), xIn(dir.path()), writing("three")), dir / "X 3.pdf");
    EXPECT_EQ(readFile(dir / "X 3.pdf"), "three");
    EXPECT_TRUE(fs::is_symlink(dir / "X 2.pdf"));
    // Nothing was written through the link to its target.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(SafeWrite, MakesAMissingDestinationFolder) {
    TempDir dir;
    // Both "a" and "a/b" are missing, so the whole chain has to be made.
    EXPECT_EQ(SafeWrite::write("Out", "txt", dir / "a/b", writing("made")), dir / "a/b/Out.txt");
    EXPECT_EQ(readFile(dir / "a/b/Out.txt"), "made");
    EXPECT_EQ(namesIn(dir / "a/b"), std::set<std::string>{"Out.txt"});
}

TEST(SafeWrite, WritesToAnotherFileSystem) {
    TempDir dir;
    orrery::test::TmpfsVolume volume(dir / "volume");
    // Where the volume could not be mounted, the test is skipped rather than failed.
    SKIP_UNLESS_MOUNTED(volume);
    writeFile(dir / "Report.pdf", "input");
    const fs::path written =
        SafeWrite::write(dir / "Report.pdf", "copy", "pdf", volume.at / "out", writing("on the volume"));
    EXPECT_EQ(written, volume.at / "out/Report copy.pdf");
    EXPECT_EQ(readFile(written), "on the volume");
    // A rename cannot cross file systems. The listings show that no scratch folder stays behind on
    // the volume, in its "out" folder or beside the input.
    EXPECT_EQ(namesIn(volume.at), std::set<std::string>{"out"});
    EXPECT_EQ(namesIn(volume.at / "out"), std::set<std::string>{"Report copy.pdf"});
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"Report.pdf", "volume"}));
}

}  // namespace
}  // namespace larkspur
