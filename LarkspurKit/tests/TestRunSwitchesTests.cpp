/*
 * Checks the two detectors that tell a test or scripted run from an ordinary one. Both take the
 * environment and flags as arguments, so the cases feed in made-up values instead of changing the
 * real process. The compile-time flags are checked apart from them, before a test can run.
 */
#include "LarkspurKit/ScriptedRun.h"
#include "LarkspurKit/TestHost.h"

#include <gtest/gtest.h>

namespace ScriptedRun = larkspur::ScriptedRun;
namespace TestHost = larkspur::TestHost;

namespace {

// Evaluated by the compiler, so a build with either flag on stops here instead of failing at run
// time.
static_assert(!TestHost::active && !ScriptedRun::active, "the shipping build is never a test run");

TEST(TestHost, DetectsOnlyInDebugWithTheTestFrameworkOrItsVariable) {
    const std::map<std::string, std::string> none;
    const std::map<std::string, std::string> variable{{"XCTestConfigurationFilePath", ""}};
    EXPECT_FALSE(TestHost::detect(none, false, false));
    EXPECT_FALSE(TestHost::detect(none, true, false));
    EXPECT_FALSE(TestHost::detect(none, false, true));
    // The third flag is a must; beside it, either the second flag or the variable is enough.
    EXPECT_TRUE(TestHost::detect(none, true, true));
    EXPECT_TRUE(TestHost::detect(variable, false, true));
    EXPECT_FALSE(TestHost::detect(variable, false, false));
    // The name has to match in full: a shorter name that merely begins the same way does not
    // count.
    EXPECT_FALSE(TestHost::detect({{"XCTestConfiguration", "x"}}, false, true));
}

TEST(ScriptedRun, DetectsOnlyTheExactSignals) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        bool testHost;
        bool expected;
    } cases[] = {
        {"nothing", {}, {"orrery"}, false, false},
        {"test host", {}, {}, true, true},
        {"desktop 1", {{"LARKSPUR_TEST_DESKTOP", "1"}}, {}, false, true},
        {"desktop true", {{"LARKSPUR_TEST_DESKTOP", "true"}}, {}, false, false},
        {"desktop yes", {{"LARKSPUR_TEST_DESKTOP", "yes"}}, {}, false, false},
        {"screen 1", {{"LARKSPUR_NEEDS_SCREEN", "1"}}, {}, false, true},
        {"screen 01", {{"LARKSPUR_NEEDS_SCREEN", "01"}}, {}, false, false},
        {"desktop true, screen 1", {{"LARKSPUR_TEST_DESKTOP", "true"}, {"LARKSPUR_NEEDS_SCREEN", "1"}}, {}, false, true},
        {"state dir", {}, {"orrery", "--state-dir", "/tmp/s"}, false, true},
        {"state dir last", {}, {"orrery", "--state-dir"}, false, true},
        {"state dir joined", {}, {"orrery", "--state-dir=/tmp/s"}, false, false},
        {"state dir prefix", {}, {"--state-directory"}, false, false},
    };
    // One valid signal is enough, and a wrong one beside it does no harm: desktop "true" with
    // screen "1" is still true. "01" fails because the text is compared, not its number.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptedRun::detect(c.environment, c.arguments, c.testHost), c.expected) << c.name;
}

}  // namespace
