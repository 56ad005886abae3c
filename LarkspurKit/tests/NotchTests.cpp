/*
 * Checks the rules behind the notch: how often it may change, how large its panels are, when it
 * shows, and the names and pid text of its claim. NotchPace takes the time as an argument: offer
 * returns an item to show now or holds it back, due tells when the held one may go, and flush
 * hands it over from then on. The instants are made up, so the pace tests need not wait.
 */
#include "LarkspurKit/NotchClaim.h"
#include "LarkspurKit/NotchLayout.h"
#include "LarkspurKit/NotchPace.h"
#include "LarkspurKit/NotchRule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace larkspur {
namespace {

NotchPace::Instant at(double seconds) { return later(NotchPace::Instant{}, Clock::Duration(seconds)); }

TEST(NotchPace, ShowsTheFirstOfferAtOnceAndTheLatestHeldBackOneASecondLater) {
    NotchPace pace;
    EXPECT_EQ(pace.due(), std::nullopt);
    EXPECT_EQ(pace.offer(41, at(0)), 41);
    EXPECT_EQ(pace.due(), std::nullopt);
    // 42 is held and then replaced by 43. The second runs from the show at 0, not from the latest
    // offer, so the due time stays at 1.
    EXPECT_EQ(pace.offer(42, at(0.3)), std::nullopt);
    EXPECT_EQ(pace.offer(43, at(0.6)), std::nullopt);
    EXPECT_EQ(pace.pending(), 43);
    EXPECT_EQ(pace.due(), at(1));

    // A flush before the due time gives nothing and keeps the item, so a timer that fires early
    // loses nothing.
    EXPECT_EQ(pace.flush(at(0.9)), std::nullopt);
    EXPECT_EQ(pace.pending(), 43);
    EXPECT_EQ(pace.flush(at(1)), 43);
    EXPECT_EQ(pace.pending(), std::nullopt);
    EXPECT_EQ(pace.due(), std::nullopt);
    // The show at 1 s starts a new second.
    EXPECT_EQ(pace.offer(44, at(1.5)), std::nullopt);
    EXPECT_EQ(pace.due(), at(2));
}

TEST(NotchPace, AnOfferOfTheShownItemDropsThePendingOne) {
    NotchPace pace;
    EXPECT_EQ(pace.offer(41, at(0)), 41);
    EXPECT_EQ(pace.offer(42, at(0.3)), std::nullopt);
    // Going back to 41 cancels 42; otherwise the flush at 1 would replace an item that is wanted
    // again.
    EXPECT_EQ(pace.offer(41, at(0.5)), std::nullopt);
    EXPECT_EQ(pace.pending(), std::nullopt);
    EXPECT_EQ(pace.flush(at(1)), std::nullopt);
    // Long after, the shown item still needs nothing.
    EXPECT_EQ(pace.offer(41, at(5)), std::nullopt);
}

TEST(NotchPace, AnOfferASecondAfterTheLastShowGoesThroughAndDropsThePendingOne) {
    NotchPace pace;
    EXPECT_EQ(pace.offer(10, at(0)), 10);
    EXPECT_EQ(pace.offer(11, at(0.5)), std::nullopt);
    // Exactly one second is enough. Item 11 has to go, or the later flush would show it over the
    // newer 12.
    EXPECT_EQ(pace.offer(12, at(1)), 12);
    EXPECT_EQ(pace.pending(), std::nullopt);
    EXPECT_EQ(pace.flush(at(3)), std::nullopt);
}

TEST(NotchPace, ResetLetsTheNextOfferThroughAtOnce) {
    NotchPace pace;
    EXPECT_EQ(pace.offer(10, at(0)), 10);
    EXPECT_EQ(pace.offer(11, at(0.2)), std::nullopt);
    pace.reset();
    EXPECT_EQ(pace.pending(), std::nullopt);
    EXPECT_EQ(pace.due(), std::nullopt);
    // Reset forgets the shown item too: 10 was on show, and a repeated offer of it would otherwise
    // return nothing.
    EXPECT_EQ(pace.offer(10, at(0.4)), 10);
}

TEST(NotchLayout, WingIsRoundedUpBeforeItsLimits) {
    // The results fit the text width plus 14, rounded up, then held between 40 and 48: 32.2 gives
    // 46.2 and so 47, and 40 would give 54 but stops at 48. A width that is not a number gets the
    // lower limit.
    const struct {
        double text;
        double wing;
    } cases[] = {{0, 40},  {20, 40}, {26, 40}, {26.01, 41}, {32, 46},
                 {32.2, 47}, {34, 48}, {40, 48}, {std::numeric_limits<double>::quiet_NaN(), 40}};
    for (const auto& c : cases) EXPECT_EQ(NotchLayout::wing(c.text), c.wing) << c.text;
}

TEST(NotchLayout, PanelSizesFollowTheNotch) {
    const NotchLayout wide{.notch = {.width = 200, .height = 32}};
    const NotchLayout narrow{.notch = {.width = 150, .height = 32}};
    EXPECT_EQ(wide.card(3), (Size{.width = 400, .height = 160}));
    EXPECT_EQ(narrow.card(3), (Size{.width = 380, .height = 160}));
    EXPECT_EQ(narrow.card(0).height, 100);
    // The wing for 32 is 46, one on each side of the notch: 200 + 2 × 46 = 292.
    EXPECT_EQ(wide.live(NotchLayout::wing(32)), (Size{.width = 292, .height = 32}));
    EXPECT_EQ(wide.moment(true), (Size{.width = 420, .height = 62}));
    EXPECT_EQ(wide.moment(false), (Size{.width = 356, .height = 62}));
}

TEST(NotchRule, ShowsOnlyWhileBusyAndEnabled) {
    EXPECT_TRUE(NotchRule::shows(true, true));
    EXPECT_FALSE(NotchRule::shows(true, false));
    EXPECT_FALSE(NotchRule::shows(false, true));
    EXPECT_FALSE(NotchRule::shows(false, false));
}

// A D-Bus interface name: at least two dot-separated elements of letters, digits and "_",
// none starting with a digit, at most 255 characters.
bool isBusInterface(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    int elements = 0;
    size_t start = 0;
    // The bound includes the end of the name, so a trailing dot leads to one more pass with an
    // empty element and is refused. For the last element find returns npos, which min turns into
    // the length; start then passes the end and the loop stops.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('.', start), name.size());
        const std::string element = name.substr(start, end - start);
        if (element.empty() || std::isdigit(static_cast<unsigned char>(element[0]))) return false;
        for (char c : element) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        }
        ++elements;
        start = end + 1;
    }
    return elements >= 2;
}

TEST(NotchClaim, NamesShareTheFamilyInterfaceWhichTheSessionBusAccepts) {
    const std::string& interface = NotchClaim::interface();
    EXPECT_TRUE(interface.ends_with(".wickerby.notch")) << interface;
    EXPECT_TRUE(isBusInterface(interface)) << interface;
    EXPECT_FALSE(isBusInterface("wickerby"));
    EXPECT_FALSE(isBusInterface("org.9lives.notch"));
    EXPECT_EQ(NotchClaim::claim(), interface + ".claim");
    EXPECT_EQ(NotchClaim::release(), interface + ".release");
    EXPECT_EQ(NotchClaim::query(), interface + ".query");
    // Two calls must give the same string object, not just equal text.
    EXPECT_EQ(&NotchClaim::claim(), &NotchClaim::claim());
}

TEST(NotchClaim, PidTextIsPlainDecimal) {
    EXPECT_EQ(NotchClaim::pidText(4312), "4312");
    EXPECT_EQ(NotchClaim::pidText(7), "7");
    EXPECT_EQ(NotchClaim::pidText(2147483647), "2147483647");
}

}  // namespace
}  // namespace larkspur
