/*
 * Runs a table of kernel release strings through the version reader: missing numbers become 0,
 * leading zeros go, and what follows the third number is ignored.
 */
#include "LarkspurKit/KernelRelease.h"

#include <gtest/gtest.h>

#include <utility>

using namespace larkspur;

TEST(KernelRelease, TheVersionIsItsFirstThreeNumbers) {
    // An oversized first number gives 0.0.0, so the 1 after it is not taken up either.
    const std::pair<const char*, const char*> cases[] = {
        {"6.1.0-18-amd64", "6.1.0"},
        {"5.10", "5.10.0"},
        {"6.8.0-rc3", "6.8.0"},
        {"6.8.0rc1", "6.8.0"},
        {"4.19.112+", "4.19.112"},
        {"5.15.167.4-microsoft-standard-WSL2", "5.15.167"},
        {"6", "6.0.0"},
        {"6.-1", "6.0.0"},
        {"", "0.0.0"},
        {"linux", "0.0.0"},
        {"06.01.002", "6.1.2"},
        {"99999999999999999999999.1", "0.0.0"},
    };
    for (const auto& [release, version] : cases) EXPECT_EQ(KernelRelease::version(release), version) << release;
}
