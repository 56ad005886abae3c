#include "LarkspurKit/AtomicWrite.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace larkspur {
namespace {

using orrery::test::readFile;
using orrery::test::TempDir;

TEST(AtomicWrite, PiecesMakeTheFileInOrderAndAFailingProducerLeavesTheOldOne) {
    TempDir dir;
    const std::filesystem::path file = dir / "state/x.json";
    writeAtomically(file, [](const AppendBytes& append) {
        append("{\"a\":");
        append("");
        append("1}");
    });
    EXPECT_EQ(readFile(file), "{\"a\":1}");

    EXPECT_THROW(writeAtomically(file,
                                 [](const AppendBytes& append) {
                                     append("{\"half");
                                     throw std::runtime_error("cut short");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(readFile(file), "{\"a\":1}");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "state"), {}), 1);
}

}  // namespace
}  // namespace larkspur
