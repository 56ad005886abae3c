/*
 * Exercises the in-memory catalog store: first what it keeps and what a reset drops, then the
 * failures a test can inject by operation and call number.
 */
#include "testing/MemoryCatalogStore.h"

#include <gtest/gtest.h>

using namespace orrery;
using test::CatalogOp;

namespace {

TEST(MemoryCatalogStore, KeepsTheStoreContract) {
    test::MemoryCatalogStore store;
    EXPECT_FALSE(store.load());
    store.put(CatalogEntry{.asset = {.id = "A"}, .base = "IMG_1"});
    store.putOwn({{"Backup info/README.txt", "aa"}});
    store.setCarry(JobCarry{.files = 1});
    store.setRecent({"A"});
    EXPECT_FALSE(store.load());  // no layout, no catalog
    store.setLayout(LayoutKind::byDate);
    auto loaded = store.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->entries.size(), 1u);
    store.reset();
    // The reset drops the entry, the carry and the recent list, but keeps the layout and the
    // hashes of the own files.
    EXPECT_EQ(store.load(), (Catalog{.layout = LayoutKind::byDate,
                                     .own = std::map<std::string, std::string>{{"Backup info/README.txt", "aa"}}}));
    EXPECT_FALSE(store.carry());
    EXPECT_TRUE(store.recent().empty());
}

TEST(MemoryCatalogStore, InjectedFailures) {
    test::MemoryCatalogStore store(Catalog{.layout = LayoutKind::yearThenAlbum});
    // Calls are counted from 1 for each operation: put fails on call 2 alone, load on call 2 and
    // on each one after it.
    store.failCall(CatalogOp::put, 2, DriveFailure::other("disk I/O error"))
        .failFrom(CatalogOp::load, 2, DriveFailure::other("malformed"));
    store.put(CatalogEntry{.asset = {.id = "A"}});
    try {
        store.put(CatalogEntry{.asset = {.id = "B"}});
        // Without this the test would pass when put does not throw.
        ADD_FAILURE() << "the second put went through";
    } catch (const DriveError& e) {
        EXPECT_EQ(e.failure(), DriveFailure::other("disk I/O error"));
    }
    store.put(CatalogEntry{.asset = {.id = "C"}});
    EXPECT_EQ(store.entries().size(), 2u);  // the failed put changed nothing
    // The failed call counts too: three calls, but two entries, A and C.
    EXPECT_EQ(store.calls(CatalogOp::put), 3);
    EXPECT_NO_THROW(store.load());
    EXPECT_THROW(store.load(), DriveError);
    EXPECT_THROW(store.load(), DriveError);
}

}  // namespace
