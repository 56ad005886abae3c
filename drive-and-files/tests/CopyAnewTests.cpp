#include "drive-and-files/CopyAnew.h"

#include "LarkspurKit/Sha256.h"
#include "testing/FaultyCalls.h"
#include "testing/HostileFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

using namespace orrery;
namespace fs = std::filesystem;

namespace {

class CopyAnewTest : public ::testing::Test {
protected:
    CopyAnewTest() { test::writeFile(source, bytes); }

    test::TempDir dir;
    const std::string bytes = std::string(300'000, 'x') + "end";
    const fs::path source = dir / "drive/catalog.sqlite";
    const OutsideFile from{.folder = dir / "drive", .relative = "catalog.sqlite", .limit = size_t{1} << 20};
    const fs::path target = dir / "state/catalogs/id.sqlite";
    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();

    std::vector<std::string> stateFiles() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(target.parent_path())) names.push_back(item.path().filename());
        return names;
    }
};

TEST_F(CopyAnewTest, CopiesEveryByteAndAnswersTheirHash) {
    fs::create_directories(target.parent_path());
    EXPECT_EQ(copyAnew(from, target, *calls), larkspur::Sha256::hexOf(std::string_view(bytes)));
    EXPECT_EQ(test::readFile(target), bytes);
    EXPECT_EQ(stateFiles(), std::vector<std::string>{"id.sqlite"});
    EXPECT_GE(calls->count(Call::fsync, ".copying"), 1);
}

TEST_F(CopyAnewTest, ACopyCutShortLeavesNothingBehind) {
    fs::create_directories(target.parent_path());
    calls->limitTransfers(64 * 1024);
    const Fault faults[] = {
        {.call = Call::read, .error = EIO, .nth = 3, .path = "drive/catalog.sqlite"},  // the drive pulled
        {.call = Call::write, .error = ENOSPC, .nth = 2, .path = ".copying"},           // the disk full
        {.call = Call::fsync, .error = EIO, .path = ".copying"},
    };
    for (const Fault& fault : faults) {
        calls = std::make_shared<FaultyCalls>();
        calls->limitTransfers(64 * 1024);
        calls->add(fault);
        EXPECT_FALSE(copyAnew(from, target, *calls)) << callName(fault.call);
        EXPECT_TRUE(stateFiles().empty()) << callName(fault.call);
    }
}

TEST_F(CopyAnewTest, NeverReplacesAFileAtTheTarget) {
    test::writeFile(target, "mine");
    EXPECT_FALSE(copyAnew(from, target, *calls));
    EXPECT_EQ(test::readFile(target), "mine");
    EXPECT_EQ(stateFiles(), std::vector<std::string>{"id.sqlite"});
    const auto missing = copyAnew(OutsideFile{.folder = dir.path(), .relative = "missing", .limit = 1},
                                  dir / "state/catalogs/other.sqlite", *calls);
    EXPECT_EQ(missing, std::unexpected(ENOENT));
}

TEST_F(CopyAnewTest, ACopyNotAcceptedIsDropped) {
    fs::create_directories(target.parent_path());
    std::string seen;
    const auto refuse = [&](const std::string& temporary) {
        seen = test::readFile(temporary);
        return false;
    };
    EXPECT_FALSE(copyAnew(from, target, *calls, refuse));
    EXPECT_EQ(seen, bytes);
    EXPECT_TRUE(stateFiles().empty());
}

// What lies in the source's place on a drive may be hostile: nothing is read from what is
// no regular file within the bound, nothing on the way is followed as a link, and no open
// waits. Each is refused at once, with the error number that says why, and leaves nothing.
TEST_F(CopyAnewTest, WhatIsNoRegularFileWithinTheBoundIsRefusedAtOnce) {
    fs::create_directories(target.parent_path());
    const int errors[] = {EINVAL, ELOOP, EFBIG};  // in the order of everyHostile
    for (size_t n = 0; n < test::everyHostile.size(); ++n) {
        SCOPED_TRACE(test::hostileName(test::everyHostile[n]));
        fs::remove(source);
        test::makeHostile(test::everyHostile[n], source, from.limit + 1);
        const test::PipeRelease release(source, /*reading=*/true);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(copyAnew(from, target, *calls), std::unexpected(errors[n]));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_TRUE(stateFiles().empty());
    }

    // Below the folder no link is followed either, to a catalog or a folder holding one.
    test::writeFile(dir / "elsewhere/catalog.sqlite", bytes);
    fs::remove(source);
    fs::create_symlink(dir / "elsewhere/catalog.sqlite", source);
    EXPECT_EQ(copyAnew(from, target, *calls), std::unexpected(ELOOP));
    fs::create_directory_symlink(dir / "elsewhere", dir / "drive/Backup info");
    const OutsideFile linked{.folder = dir / "drive", .relative = "Backup info/catalog.sqlite", .limit = from.limit};
    const auto throughLink = copyAnew(linked, target, *calls);
    ASSERT_FALSE(throughLink);
    EXPECT_TRUE(throughLink.error() == ENOTDIR || throughLink.error() == ELOOP) << throughLink.error();
    fs::create_directories(dir / "drive/folder");
    const OutsideFile folder{.folder = dir / "drive", .relative = "folder", .limit = from.limit};
    EXPECT_EQ(copyAnew(folder, target, *calls), std::unexpected(EISDIR));
    EXPECT_TRUE(stateFiles().empty());

    // The folder itself is the user's choice, a link or not; and at the bound a file is copied.
    fs::resize_file(dir / "elsewhere/catalog.sqlite", from.limit);
    const OutsideFile chosen{.folder = dir / "drive/Backup info", .relative = "catalog.sqlite", .limit = from.limit};
    EXPECT_TRUE(copyAnew(chosen, target, *calls).has_value());
    EXPECT_EQ(fs::file_size(target), from.limit);
}

}  // namespace
