#include "OrreryCore/BackupFiles.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

TEST(BackupFiles, DetailsFileNames) {
    const std::pair<const char*, bool> cases[] = {
        {"Photo details.csv", true},       {"Photo details (2).csv", true},  {"Photo details (12).csv", true},
        {"Photo details ().csv", false},   {"Photo details (x).csv", false}, {"Photo details (2).csv.bak", false},
        {"photo details.csv", false},      {"Photo details (2)).csv", false}, {"x/Photo details.csv", false},
        {"Photo details (-1).csv", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(BackupFiles::isDetailsFile(name), expected) << name;
}

}  // namespace
