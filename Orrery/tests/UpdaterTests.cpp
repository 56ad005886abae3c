// The updater over a recording update framework: one is made only when the configuration
// sets both the feed and its key, started with the updater as its delegate, its can-check
// value followed from the first one on and moved to the main thread, and the user's check
// handed on.
#include "Orrery/shell/Updater.h"

#include "LarkspurKit/Json.h"
#include "Orrery/tests/EventLoop.h"
#include "testing/model/RecordingUpdateFramework.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orrery::test {
namespace {

using larkspur::Json;
using larkspur::OwnerConfig;

// A pair that the updater accepts. Apart from the empty object, each refused configuration below
// keeps one of the two and leaves out or spoils the other, so it fails for one reason.
const std::string updaterFeed = "https://updates.example.com/orrery.xml";
const std::string updaterKey = "pfIShU4dEXqPd5ObYNfDBiQWcXozk7estwzTnF9BamQ=";

TEST(Updater, AnUnsetFeedOrKeyMakesNoFrameworkAndAChecklessUpdater) {
    // Besides missing and empty values, a number in place of the key counts as unset, and so does
    // the word PLACEHOLDER, alone or inside a longer address.
    const std::vector<Json> configs{
        Json::object(),
        Json{{"LKUpdateFeed", updaterFeed}},
        Json{{"LKUpdateFeed", updaterFeed}, {"LKUpdateKey", ""}},
        Json{{"LKUpdateFeed", ""}, {"LKUpdateKey", updaterKey}},
        Json{{"LKUpdateFeed", updaterFeed}, {"LKUpdateKey", "PLACEHOLDER"}},
        Json{{"LKUpdateFeed", "https://PLACEHOLDER.example.com/feed.xml"}, {"LKUpdateKey", updaterKey}},
        Json{{"LKUpdateFeed", updaterFeed}, {"LKUpdateKey", 7}},
    };
    for (const Json& config : configs) {
        SCOPED_TRACE(config.dump());
        auto asked = std::make_shared<RecordingUpdateFramework>();
        // Set to true so that a false from the updater below can only come from there being no
        // framework, not from the framework's own value.
        asked->canCheck = true;
        Updater updater(OwnerConfig(config), asked->make());
        EXPECT_TRUE(asked->made.empty());
        EXPECT_EQ(updater.controller(), nullptr);
        EXPECT_FALSE(updater.configured());
        EXPECT_FALSE(updater.canCheck());
        updater.checkForUpdates();
        EXPECT_EQ(asked->checks, 0);
    }
    // Both set, but no framework at hand (this build's case): no controller either.
    Updater without(OwnerConfig(Json{{"LKUpdateFeed", updaterFeed}, {"LKUpdateKey", updaterKey}}), {});
    EXPECT_FALSE(without.configured());
    EXPECT_FALSE(without.canCheck());
    without.checkForUpdates();
}

TEST(Updater, BothSetStartTheFrameworkWhoseCanCheckValueHoldsAtOnceAndIsFollowed) {
    auto asked = std::make_shared<RecordingUpdateFramework>();
    asked->canCheck = true;
    {
        // The inner scope ends the updater while `asked` lives on, so the end of the observation
        // can be read afterwards.
        Updater updater(OwnerConfig(Json{{"LKUpdateFeed", updaterFeed}, {"LKUpdateKey", updaterKey}}), asked->make());
        EXPECT_EQ(asked->made, (std::vector<std::pair<std::string, std::string>>{{updaterFeed, updaterKey}}));
        EXPECT_EQ(asked->started, std::vector<Updater*>{&updater}) << "started once, with the updater as delegate";
        ASSERT_NE(updater.controller(), nullptr);
        EXPECT_TRUE(updater.configured());
        EXPECT_TRUE(updater.canCheck()) << "the framework's current value, before any change";

        int changes = 0;
        QObject::connect(&updater, &Updater::canCheckChanged, [&] { ++changes; });
        // The value starts as true, and the signal is connected only afterwards: false counts one
        // change, the repeated false none, true the second. Told on this thread, a value holds at
        // once, without a turn of the event loop.
        asked->tell(false);
        EXPECT_FALSE(updater.canCheck());
        asked->tell(false);
        asked->tell(true);
        EXPECT_TRUE(updater.canCheck());
        EXPECT_EQ(changes, 2);

        updater.checkForUpdates();
        updater.checkForUpdates();
        EXPECT_EQ(asked->checks, 2);
        EXPECT_FALSE(asked->stopped());
    }
    EXPECT_TRUE(asked->stopped()) << "the observation ends with the updater";
}

TEST(Updater, AValueToldOnAnotherThreadIsStoredOnTheMainThread) {
    auto asked = std::make_shared<RecordingUpdateFramework>();
    Updater updater(OwnerConfig(Json{{"LKUpdateFeed", updaterFeed}, {"LKUpdateKey", updaterKey}}), asked->make());
    EXPECT_FALSE(updater.canCheck());
    // join() makes sure the framework has finished telling, so the false read next shows that the
    // value is still queued and not that it has yet to be sent. The event loop turned by spinUntil
    // then delivers it.
    std::thread framework([&asked] { asked->tell(true); });
    framework.join();
    EXPECT_FALSE(updater.canCheck()) << "not before the main thread takes it";
    EXPECT_TRUE(spinUntil([&] { return updater.canCheck(); }));
}

}  // namespace
}  // namespace orrery::test
