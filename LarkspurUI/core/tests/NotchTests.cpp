/*
 * Checks where the notch is found for a given list of screens, and when a process announces its
 * claim over a bus. The geometry tests compare plain values. The claimer tests use a fake bus that
 * turns messages into text and keeps the query handler, so a test can raise a query itself and see
 * what is sent back.
 */
#include "LarkspurUI/core/NotchClaimer.h"
#include "LarkspurUI/core/NotchGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace larkspur::ui {
namespace {

using Screen = NotchGeometry::Screen;

// A 1512 x 982 built-in screen right of a 1920 x 1080 external one, with a 185-pt notch
// and a 32-pt top inset.
const Screen external{.frame = {.x = 0, .y = 0, .width = 1920, .height = 1080}};
// The notch is the gap between the side areas: the left one ends at 1920 + 663 = 2583 and the
// right one starts at 2768, which leaves 185. Both reach up to 950 + 32 = 982, the top of the
// screen, so y grows upwards.
const Screen notched{.frame = {.x = 1920, .y = 0, .width = 1512, .height = 982},
                     .topInset = 32,
                     .leftArea = Frame{.x = 1920, .y = 950, .width = 663, .height = 32},
                     .rightArea = Frame{.x = 2768, .y = 950, .width = 664, .height = 32}};

TEST(NotchGeometry, FindsTheNotchOrFallsBack) {
    // Stands ahead of a complete notched screen in the last case. The fallback expected there
    // means that the search ends at the first screen with an inset, even if that one cannot be
    // measured.
    Screen halfReported = notched;
    halfReported.rightArea.reset();
    Screen secondNotched = notched;
    secondNotched.frame.x = 3432;
    const Frame main = external.frame;
    const NotchGeometry fallbackOnMain{
        .screen = main, .centerX = 960, .notch = {.width = 24, .height = 30}, .hasNotch = false};
    const struct {
        const char* what;
        std::vector<Screen> screens;
        std::optional<Frame> main;
        NotchGeometry expected;
    } cases[] = {
        {"no notch: the main screen", {external}, main, fallbackOnMain},
        {"no screens at all", {}, std::nullopt,
         {.screen = {.x = 0, .y = 0, .width = 1440, .height = 900},
          .centerX = 720,
          .notch = {.width = 24, .height = 30},
          .hasNotch = false}},
        {"a notched screen listed after one without an inset", {external, notched}, main,
         {.screen = notched.frame, .centerX = 1920 + 663 + 92.5, .notch = {.width = 185, .height = 32}, .hasNotch = true}},
        {"the first screen with an inset lacks an area", {external, halfReported, secondNotched}, main, fallbackOnMain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The 30 becomes the notch height in the fallback cases; a real notch keeps the 32 of its
        // screen's inset.
        EXPECT_EQ(NotchGeometry::current(c.screens, c.main, 30), c.expected);
    }
}

TEST(NotchGeometry, RectanglesHangFromTheTopCentredOnTheNotch) {
    const auto fallback = NotchGeometry::current({external}, external.frame, 30);
    // Centred and hung from the top: x = 960 - 24 / 2 = 948, y = 1080 - 30 = 1050.
    EXPECT_EQ(fallback.notchRect(), (Frame{.x = 948, .y = 1050, .width = 24, .height = 30}));
    const NotchGeometry geometry{.screen = {.x = 0, .y = 0, .width = 1512, .height = 1117},
                                 .centerX = 756,
                                 .notch = {.width = 185, .height = 32},
                                 .hasNotch = true};
    EXPECT_EQ(geometry.frame(300, 40), (Frame{.x = 606, .y = 1077, .width = 300, .height = 40}));
}

class FakeBus : public NotchClaimer::Bus {
public:
    std::vector<std::string> sent;
    std::function<void()> query;

    void send(Message message, const std::string& pidText) override {
        sent.push_back((message == Message::claim ? "claim " : "release ") + pidText);
    }
    void watchQueries(std::function<void()> onQuery) override { query = std::move(onQuery); }
    void stopQueries() override { query = nullptr; }
};

using Sent = std::vector<std::string>;

TEST(NotchClaimer, SendsOnlyOnChangesAndAnswersQueriesWhileClaimed) {
    FakeBus bus;
    NotchClaimer claimer(bus, 4242);
    claimer.setClaimed(false);
    EXPECT_TRUE(bus.sent.empty());
    claimer.setClaimed(true);
    claimer.setClaimed(true);
    EXPECT_EQ(bus.sent, (Sent{"claim 4242"}));
    ASSERT_TRUE(bus.query);
    bus.query();
    EXPECT_EQ(bus.sent, (Sent{"claim 4242", "claim 4242"}));

    // A copy is needed because ending the claim empties bus.query, and calling an empty
    // std::function throws.
    const auto staleQuery = bus.query;
    claimer.setClaimed(false);
    EXPECT_EQ(bus.sent, (Sent{"claim 4242", "claim 4242", "release 4242"}));
    EXPECT_FALSE(bus.query);
    staleQuery();  // a query already on its way when the claim ended
    EXPECT_EQ(bus.sent.size(), 3u);
}

TEST(NotchClaimer, SendsThisProcesssIdentifierByDefault) {
    FakeBus bus;
    {
        NotchClaimer claimer(bus);
        claimer.setClaimed(true);
        EXPECT_TRUE(bus.query);
    }
    // The claim is the sole message: a claimer destroyed while claimed stops watching queries but
    // sends no release.
    EXPECT_EQ(bus.sent, (Sent{"claim " + std::to_string(::getpid())}));
    EXPECT_FALSE(bus.query);  // the claimer's end stops the answers
}

}  // namespace
}  // namespace larkspur::ui
