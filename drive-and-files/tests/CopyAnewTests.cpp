#include "drive-and-files/CopyAnew.h"

#include "LarkspurKit/Sha256.h"
#include "testing/FaultyCalls.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(copyAnew(source, target, *calls), larkspur::Sha256::hexOf(std::string_view(bytes)));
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
        EXPECT_FALSE(copyAnew(source, target, *calls)) << callName(fault.call);
        EXPECT_TRUE(stateFiles().empty()) << callName(fault.call);
    }
}

TEST_F(CopyAnewTest, NeverReplacesAFileAtTheTarget) {
    test::writeFile(target, "mine");
    EXPECT_FALSE(copyAnew(source, target, *calls));
    EXPECT_EQ(test::readFile(target), "mine");
    EXPECT_EQ(stateFiles(), std::vector<std::string>{"id.sqlite"});
    EXPECT_FALSE(copyAnew((dir / "missing").string(), (dir / "state/catalogs/other.sqlite").string(), *calls));
}

TEST_F(CopyAnewTest, ACopyNotAcceptedIsDropped) {
    fs::create_directories(target.parent_path());
    std::string seen;
    const auto refuse = [&](const std::string& temporary) {
        seen = test::readFile(temporary);
        return false;
    };
    EXPECT_FALSE(copyAnew(source, target, *calls, refuse));
    EXPECT_EQ(seen, bytes);
    EXPECT_TRUE(stateFiles().empty());
}

}  // namespace
