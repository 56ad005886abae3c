// The recent strip's rules and its thumbnail loader, driven by a fake thumbnail call, a
// clock moved by hand and a main thread whose posts run when the test says.
#include "Orrery/views/core/RecentStripRules.h"
#include "Orrery/views/core/ThumbLoader.h"

#include "testing/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

namespace orrery::views {
namespace {

using namespace std::chrono_literals;

// The widths agree with tiles 56 wide and gaps of 12 between them: two need 56 + 12 + 56 = 124, so
// 123.9 holds one, and ten need 560 + 108 = 668. Zero, negative and NaN widths still give one
// slot; NaN has to be caught before any conversion to an integer.
TEST(RecentStrip, SlotsAreTheWholeTilesThatFitAndAtLeastOne) {
    const struct {
        double width;
        int64_t slots;
    } cases[] = {{0, 1}, {124, 2}, {123.9, 1}, {-300, 1}, {std::nan(""), 1}, {56, 1}, {200, 3}, {668, 10}};
    for (const auto& c : cases) EXPECT_EQ(recentStrip::slotCount(c.width), c.slots) << "width " << c.width;
}

TEST(RecentStrip, OnlyPhotosWithAnImageShowInTheirOrderCutToTheSlots) {
    std::vector<std::string> ids;
    for (int i = 1; i <= 10; ++i) ids.push_back("id" + std::to_string(i));
    // The set is captured by copy because the parameter is gone once this outer lambda returns.
    const auto only = [](std::set<std::string> with) { return [with](const std::string& id) { return with.contains(id); }; };
    // Filtering comes before the cut. Taking the first four ids first would leave id3 alone and
    // lose id7.
    EXPECT_EQ(recentStrip::shownIds(ids, only({"id7", "id3"}), 4), (std::vector<std::string>{"id3", "id7"}));
    EXPECT_EQ(recentStrip::shownIds(ids, only({"id2", "id4", "id5", "id9"}), 3),
              (std::vector<std::string>{"id2", "id4", "id5"}));
    EXPECT_TRUE(recentStrip::shownIds(ids, only({}), 4).empty());
}

TEST(RecentStrip, TheTitleFollowsTheRunAndNoTileIsNoLabel) {
    EXPECT_EQ(recentStrip::title(false), "Last copied");
    EXPECT_EQ(recentStrip::title(true), "Just copied");
    EXPECT_EQ(recentStrip::accessibleLabel(6), "The last 6 photos copied");
    EXPECT_EQ(recentStrip::accessibleLabel(0), "");
}

// A loader of int "images" over a thumbnail call that answers when the test says.
class ThumbLoaderTest : public ::testing::Test {
protected:
    using Loader = ThumbLoader<int>;
    // One thumbnail call as the loader made it. It stays in the list after being answered, and an
    // empty `answer` marks it as closed.
    struct Request {
        std::string id;
        int64_t pixels = 0;
        Loader::Answer answer;
    };

    // Answers the request for `id` that is still open, then runs what that posted.
    void answer(const std::string& id, std::optional<int> image) {
        for (Request& request : requests) {
            if (request.id != id || !request.answer) continue;
            // Empties the slot before calling, so the request already counts as closed while its
            // answer runs.
            std::exchange(request.answer, nullptr)(image);
            drain();
            // Has to leave the loop here: the drained tasks may have added requests, and a vector
            // that grew leaves the loop's iterators dangling.
            return;
        }
        ADD_FAILURE() << "no open request for " << id;
    }
    void drain() {
        // Tests the queue again after each task, so work posted by a task runs in the same drain.
        while (!posts.empty()) {
            auto task = std::move(posts.front());
            posts.pop_front();
            task();
        }
    }
    // Lists the ids of answered and open requests alike, in the order asked, so an id asked for
    // twice shows up twice.
    std::vector<std::string> asked() const {
        std::vector<std::string> ids;
        for (const Request& request : requests) ids.push_back(request.id);
        return ids;
    }
    int open() const {
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const Request& r) { return bool(r.answer); }));
    }
    // Ids come in the table's own order, not the load's: after loading d and a they read a, d.
    static std::vector<std::string> keys(const Loader::Images& images) {
        std::vector<std::string> ids;
        for (const auto& [id, image] : images) ids.push_back(id);
        return ids;
    }

    std::shared_ptr<orrery::test::ManualClock> clock = std::make_shared<orrery::test::ManualClock>();
    std::deque<std::move_only_function<void()>> posts;
    std::vector<Request> requests;
    int publications = 0;
    // Declared last so that the clock, queue, request list and counter exist before the lambdas
    // that reach them through `this`, and outlive the loader on destruction.
    std::shared_ptr<Loader> loader = [this] {
        auto made = Loader::make(
            {}, [this](const std::string& id, int64_t pixels, Loader::Answer answer) { requests.push_back({id, pixels, answer}); },
            clock, [this](std::move_only_function<void()> task) { posts.push_back(std::move(task)); });
        made->published = [this] { ++publications; };
        return made;
    }();
};

TEST_F(ThumbLoaderTest, TheFirstImageShowsAtOnceAndLaterOnesWaitForASecondOrTheEnd) {
    // The first request goes out inside load() itself; the following ones wait for the answer
    // before them.
    loader->load({"a", "b", "c", "d"});
    EXPECT_EQ(asked(), std::vector<std::string>{"a"}) << "one request at a time";
    EXPECT_EQ(requests[0].pixels, 112);
    answer("a", 1);
    EXPECT_EQ(keys(loader->images()), std::vector<std::string>{"a"});
    EXPECT_EQ(loader->shownAt(), clock->now());
    EXPECT_EQ(publications, 1);

    clock->advance(0.5s);
    answer("b", 2);
    EXPECT_EQ(keys(loader->images()), std::vector<std::string>{"a"}) << "half a second after the last publication";
    EXPECT_EQ(keys(loader->pending()), std::vector<std::string>{"b"});
    // The two steps add up to one second since a was published, and exactly a second is enough: b
    // and c appear in a single publication.
    clock->advance(0.5s);
    answer("c", 3);
    EXPECT_EQ(keys(loader->images()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(publications, 2);
    answer("d", 4);  // at once, but the load's end publishes it
    EXPECT_EQ(loader->images(), (Loader::Images{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}));
    EXPECT_EQ(publications, 3);
    EXPECT_EQ(asked(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(loader->asking().empty());

    loader->load({"d", "a"});  // everything there: nothing asked, and b and c are dropped
    EXPECT_EQ(requests.size(), 4u);
    EXPECT_EQ(keys(loader->images()), (std::vector<std::string>{"a", "d"}));
}

TEST_F(ThumbLoaderTest, AnAbsentImageStaysUnloadedUntilTheNextLoad) {
    loader->load({"a", "b", "c"});
    answer("a", std::nullopt);
    EXPECT_EQ(publications, 0);
    // b is the first image to arrive, so it is published at once; c, with the clock standing
    // still, waits for the end of the load.
    answer("b", 2);
    answer("c", 3);
    EXPECT_EQ(keys(loader->images()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(asked(), (std::vector<std::string>{"a", "b", "c"})) << "not asked again in the same load";
    // b and c are already in the table, so only the absent a is asked for again.
    loader->load({"a", "b", "c"});
    EXPECT_EQ(asked(), (std::vector<std::string>{"a", "b", "c", "a"}));
}

TEST_F(ThumbLoaderTest, AResetWhileARequestIsInFlightDiscardsItsImageAndFlushesNothing) {
    loader->load({"a", "b"});
    const int64_t before = loader->generation();
    loader->reset();
    EXPECT_EQ(loader->generation(), before + 1);
    EXPECT_EQ(publications, 1) << "the reset publishes the empty table";
    EXPECT_TRUE(loader->asking().empty());
    // The request was made before the reset, so its late answer must neither fill the new table
    // nor move the old load on to b.
    answer("a", 1);
    EXPECT_TRUE(loader->images().empty());
    EXPECT_TRUE(loader->pending().empty());
    EXPECT_EQ(publications, 1);
    // Publishing the empty table doesn't count as showing images, so there is no time to report.
    EXPECT_FALSE(loader->shownAt().has_value());
    EXPECT_EQ(asked(), std::vector<std::string>{"a"}) << "the load stopped";
}

TEST_F(ThumbLoaderTest, AnOlderOverlappingLoadSkipsWhatTheNewerNoLongerWantsAndNothingIsAskedTwice) {
    loader->load({"a", "b", "c"});
    loader->load({"c", "a", "d"});  // a is being asked for by the first load
    // Two requests are open now: the limit of one at a time holds for each load, not for the
    // loader as a whole.
    EXPECT_EQ(asked(), (std::vector<std::string>{"a", "c"}));
    answer("a", 1);  // the first goes on: b is no longer wanted, c is being asked for
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(keys(loader->images()), std::vector<std::string>{"a"});
    answer("c", 3);  // the second: a is there, d is next
    EXPECT_EQ(asked(), (std::vector<std::string>{"a", "c", "d"}));
    answer("d", 4);
    EXPECT_EQ(loader->images(), (Loader::Images{{"a", 1}, {"c", 3}, {"d", 4}}));
    EXPECT_EQ(open(), 0);
}

TEST_F(ThumbLoaderTest, AFlushThatLeavesTheShownPhotosAsTheyAreNeitherPublishesNorMovesTheTime) {
    loader->load({"a"});
    answer("a", 1);
    const auto shown = loader->shownAt();
    ASSERT_TRUE(shown.has_value());
    // Moves well past the one-second wait, so a flush that wrongly published would also show up as
    // a changed time.
    clock->advance(3s);
    loader->load({"a"});
    loader->flush();
    EXPECT_EQ(loader->shownAt(), shown);
    EXPECT_EQ(publications, 1);
}

TEST_F(ThumbLoaderTest, AnAnswerAfterTheLoaderIsGoneTouchesNothing) {
    loader->load({"a", "b"});
    std::weak_ptr<Loader> gone = loader;
    loader.reset();
    // Proves that the fixture held the last owning pointer: the answer still stored in the open
    // request must not keep the loader alive.
    ASSERT_TRUE(gone.expired());
    answer("a", 1);  // under the address sanitizer, a touch of the freed loader fails here
    EXPECT_EQ(asked(), std::vector<std::string>{"a"});
}

TEST_F(ThumbLoaderTest, AnAnswerGivenInsideTheCallGoesOnFromTheMainThreadsQueue) {
    requests.clear();
    // Answers before the thumbnail call returns, with the length of the id as the image. No
    // `published` hook is set, so the loader has to manage without one.
    auto eager = Loader::make(
        {}, [](const std::string& id, int64_t, Loader::Answer answer) { answer(static_cast<int>(id.size())); }, clock,
        [this](std::move_only_function<void()> task) { posts.push_back(std::move(task)); });
    eager->load({"a", "bb"});
    EXPECT_TRUE(eager->images().empty()) << "nothing happens inside load()";
    // The answer has been given but waits in the queue, so a still counts as being asked for.
    EXPECT_EQ(eager->asking(), std::set<std::string>{"a"});
    // One drain finishes the load: a's task asks for bb, whose answer is posted in turn and picked
    // up by the same loop.
    drain();
    EXPECT_EQ(eager->images(), (Loader::Images{{"a", 1}, {"bb", 2}}));
}

TEST_F(ThumbLoaderTest, TheStartingTableIsShownAndKeptWhileItsPhotosAreWanted) {
    auto started = Loader::make(
        {{"a", 7}}, [this](const std::string& id, int64_t pixels, Loader::Answer answer) { requests.push_back({id, pixels, answer}); },
        clock, [this](std::move_only_function<void()> task) { posts.push_back(std::move(task)); });
    EXPECT_EQ(started->images(), (Loader::Images{{"a", 7}}));
    started->load({"a", "b"});
    // a came with the starting table, so the load goes straight to b, and a keeps its 7.
    EXPECT_EQ(asked(), std::vector<std::string>{"b"});
    answer("b", 2);
    EXPECT_EQ(started->images(), (Loader::Images{{"a", 7}, {"b", 2}}));
}

}  // namespace
}  // namespace orrery::views
