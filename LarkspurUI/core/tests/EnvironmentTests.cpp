/*
 * Checks how an inherited value is looked up: outwards from the item through its ancestors, then
 * in the window, and last in a default that ends the search.
 */
#include "LarkspurUI/core/Environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspur::ui {
namespace {

TEST(Environment, TheNearestSetValueWinsThenTheWindowThenTheDefault) {
    using Chain = std::vector<std::optional<std::string>>;
    const struct {
        const char* what;
        Chain chain;  // the item first, then each ancestor
        std::optional<std::string> window;
        std::string expected;
    } cases[] = {
        {"nothing set anywhere", {std::nullopt, std::nullopt}, std::nullopt, "mint"},
        {"set on the item itself", {"coral", "amber"}, "azure", "coral"},
        {"set on the grandparent reaches the grandchild", {std::nullopt, std::nullopt, "amber"}, std::nullopt, "amber"},
        {"the nearest of two ancestors", {std::nullopt, "coral", "amber"}, std::nullopt, "coral"},
        {"only the window sets it", {std::nullopt, std::nullopt}, "azure", "azure"},
        {"an ancestor comes before the window", {std::nullopt, "amber"}, "azure", "amber"},
        {"an item without ancestors", {}, std::nullopt, "mint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With the chain {nullopt, "amber"} and the window "azure", the empty first slot is
        // skipped and "amber" is returned before the window is considered. An empty chain goes
        // straight on to the window.
        EXPECT_EQ(Environment::resolve<std::string>(c.chain, c.window, "mint"), c.expected);
    }
}

}  // namespace
}  // namespace larkspur::ui
