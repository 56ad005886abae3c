#include "LarkspurKit/HeapPages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

namespace larkspur {
namespace {

constexpr std::string_view madvise = "always [madvise] never\n";
constexpr std::string_view ours = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=4194304";

TEST(HeapTunables, AddsTheHeapSettingsToWhatIsSet) {
    struct Case {
        std::optional<std::string_view> current;
        std::string_view modes;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, madvise, std::string(ours)},
        {"", madvise, std::string(ours)},
        {std::nullopt, "[always] madvise never", std::string(ours)},
        // The user's own tunables stay, first.
        {"glibc.malloc.arena_max=4", madvise, "glibc.malloc.arena_max=4:" + std::string(ours)},
        // A growth step the user chose stands.
        {"glibc.malloc.top_pad=4096", madvise, "glibc.malloc.top_pad=4096:glibc.malloc.hugetlb=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heapTunables(c.current, c.modes), c.expected) << c.current.value_or("(unset)");
}

TEST(HeapTunables, ChangesNothingWhenSetAlreadyOrWithoutHugePages) {
    // Set already: the program was started again, or the user decided.
    EXPECT_EQ(heapTunables(ours, madvise), std::nullopt);
    EXPECT_EQ(heapTunables("glibc.malloc.hugetlb=0", madvise), std::nullopt);
    EXPECT_EQ(heapTunables("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", madvise), std::nullopt);
    // A name that only begins like ours is another setting.
    EXPECT_NE(heapTunables("glibc.malloc.hugetlbx=1", madvise), std::nullopt);
    // No transparent huge pages on this system, or no word from it.
    EXPECT_EQ(heapTunables(std::nullopt, "always madvise [never]"), std::nullopt);
    EXPECT_EQ(heapTunables(std::nullopt, ""), std::nullopt);
}

// What a program hands a child it starts must leave the child nothing to restart for: the
// child, on the same system, finds in GLIBC_TUNABLES what it would have set. This system's
// own modes are among those tried, so that no machine skips it.
TEST(HeapTunables, ValueForAChildLeavesItNothingToChange) {
    std::ifstream system("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string here((std::istreambuf_iterator<char>(system)), std::istreambuf_iterator<char>());
    for (const std::string_view modes : {madvise, std::string_view("[always] madvise never\n"), std::string_view(here)}) {
        for (const std::optional<std::string_view> current :
             {std::optional<std::string_view>(), std::optional<std::string_view>("glibc.malloc.arena_max=4"),
              std::optional<std::string_view>("glibc.malloc.top_pad=4096"),
              std::optional<std::string_view>("glibc.malloc.hugetlbx=1")}) {
            SCOPED_TRACE(std::string(current.value_or("(unset)")) + " with " + std::string(modes));
            const std::optional<std::string> forChild = heapTunables(current, modes);
            if (!forChild) {
                // Only a system that offers no huge pages leaves the heap as it is.
                EXPECT_EQ(modes, here);
                continue;
            }
            EXPECT_EQ(heapTunables(*forChild, modes), std::nullopt) << *forChild;
        }
    }
}

}  // namespace
}  // namespace larkspur

namespace larkspur {
namespace {

TEST(FreeAside, FreesOnAThreadOfItsOwnWhileTheCallerGoesOn) {
    // A table whose freeing blocks until the test lets it go: the caller returns meanwhile.
    std::promise<void> letGo;
    std::shared_future<void> allowed = letGo.get_future().share();
    std::promise<std::thread::id> freedOn;
    std::future<std::thread::id> freed = freedOn.get_future();
    struct Table {
        std::shared_future<void> allowed;
        std::promise<std::thread::id>* freedOn;
        ~Table() {
            allowed.wait();
            freedOn->set_value(std::this_thread::get_id());
        }
    };
    std::unique_ptr<Table> table(new Table{allowed, &freedOn});
    freeAside([table = std::move(table)]() mutable { table.reset(); });
    EXPECT_EQ(freed.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    letGo.set_value();
    ASSERT_EQ(freed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(freed.get(), std::this_thread::get_id());
}

// The heap is given back once what is freed aside is freed: asked while a table is still
// being freed, the release waits for it; asked with nothing being freed, it comes at once.
TEST(FreeAside, TheHeapGoesBackOnlyOnceWhatIsFreedAsideIsFreed) {
    std::promise<void> letGo;
    std::shared_future<void> allowed = letGo.get_future().share();
    std::atomic<bool> tableFreed = false;
    struct Table {
        std::shared_future<void> allowed;
        std::atomic<bool>* freed;
        ~Table() {
            allowed.wait();
            *freed = true;
        }
    };
    std::unique_ptr<Table> table(new Table{allowed, &tableFreed});
    freeAside([table = std::move(table)]() mutable { table.reset(); });
    std::promise<bool> releasedOn;
    std::future<bool> released = releasedOn.get_future();
    releaseFreeHeapOnceFreed([&] { releasedOn.set_value(tableFreed.load()); });
    EXPECT_EQ(released.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    letGo.set_value();
    ASSERT_EQ(released.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(released.get()) << "given back before the table was freed";

    bool atOnce = false;
    releaseFreeHeapOnceFreed([&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

}  // namespace
}  // namespace larkspur
