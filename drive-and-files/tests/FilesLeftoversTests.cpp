/*
 * Checks that evictLeftovers hands a source's pulled items back to the cloud, returns how many
 * went, and takes just those out of the ledger.
 */
#include "OrreryCore/files/FilesBackup.h"
#include "SourceFixture.h"

#include <gtest/gtest.h>

namespace orrery::test {
namespace {

using Lists = std::map<std::string, std::vector<std::string>>;

TEST_F(SourceTest, LeftoversAreHandedBackAndFailedOnesStayInTheLedger) {
    put("a.txt");
    put("b.txt");
    cloud->keepInCloud("a.txt");
    cloud->keepInCloud("b.txt", {.evictFails = true});
    PulledLedger ledger{.pulled = {{"Documents", {"a.txt", "b.txt"}}, {"Desktop", {"a.txt"}}}};

    EXPECT_EQ(FilesBackup::evictLeftovers(source(), ledger), 1);
    // b.txt could not be handed back, so it stays for a later try. Desktop's a.txt has the same
    // relative path but belongs to another source, and is left alone.
    EXPECT_EQ(ledger.pulled, (Lists{{"Documents", {"b.txt"}}, {"Desktop", {"a.txt"}}}));
    EXPECT_EQ(cloud->evictions("a.txt"), 1);
}

TEST_F(SourceTest, NoLeftoversOfTheSourceHandsNothingBack) {
    put("a.txt");
    cloud->keepInCloud("a.txt");
    PulledLedger ledger{.pulled = {{"Desktop", {"a.txt"}}}};
    EXPECT_EQ(FilesBackup::evictLeftovers(source(), ledger), 0);
    EXPECT_EQ(ledger.pulled, (Lists{{"Desktop", {"a.txt"}}}));
    EXPECT_EQ(cloud->evictions("a.txt"), 0);
}

}  // namespace
}  // namespace orrery::test
