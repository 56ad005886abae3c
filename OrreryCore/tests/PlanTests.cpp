/*
 * Checks the value types a plan is built from: Spot's JSON form, equality and hash, the case and
 * payload rules of Action, and Plan's defaults and equality. The tests share no state; each builds
 * its values in place with designated initialisers. Equality carries most of the weight, since the
 * JSON round trip and the Plan test both rest on it.
 */
#include "LarkspurKit/Json.h"
#include "OrreryCore/model/Plan.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace orrery;
namespace json = larkspur::json;
using larkspur::DecodingError;

namespace {

TEST(Spot, Json) {
    const Spot spot{.path = "2024/06 June/IMG_1234.heic", .role = Role::edited(), .replacing = true};
    // The exact text pins the key order path, role, replacing, and a role without a payload as an
    // object holding an empty one.
    EXPECT_EQ(json::dump(json::encode(spot)),
              R"({"path":"2024/06 June/IMG_1234.heic","role":{"edited":{}},"replacing":true})");
    EXPECT_EQ(json::decode<Spot>(json::encode(spot)), spot);
    // Decoding takes the keys in another order, and the payload of other sits under "_0", so 13
    // comes back as Role::other(13).
    EXPECT_EQ(json::decodeText<Spot>(R"({"replacing":false,"role":{"other":{"_0":13}},"path":"a"})"),
              (Spot{.path = "a", .role = Role::other(13), .replacing = false}));
    // The first three texts each lack one key: replacing, role, then path. The last gives 0 where
    // a boolean belongs, so numbers are not converted.
    for (const char* text : {R"({"path":"a","role":{"original":{}}})", R"({"path":"a","replacing":false})",
                             R"({"role":{"original":{}},"replacing":false})",
                             R"({"path":"a","role":{"original":{}},"replacing":0})"})
        EXPECT_THROW(json::decodeText<Spot>(text), DecodingError) << text;
}

TEST(Spot, EqualityAndHashCoverEveryField) {
    const Spot base{.path = "a/b.jpg", .role = Role::original(), .replacing = false};
    // Each differs from base in one field. The first differs only in the case of one letter, so
    // paths compare exactly here.
    const Spot others[] = {
        {.path = "a/B.jpg", .role = Role::original(), .replacing = false},
        {.path = "a/b.jpg", .role = Role::alternate(), .replacing = false},
        {.path = "a/b.jpg", .role = Role::original(), .replacing = true},
    };
    std::unordered_set<Spot> set{base, base};
    EXPECT_EQ(set.size(), 1u);
    for (const Spot& other : others) {
        EXPECT_NE(other, base);
        set.insert(other);
    }
    // The doubled base counts once and the three others once each: 1 + 3 = 4.
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(std::hash<Spot>{}(Spot(base)), std::hash<Spot>{}(base));
}

TEST(Action, CasesCompareByCaseAndPayload) {
    const ResourceRow photo{.type = 1, .filename = "IMG_1.HEIC", .size = 10};
    const Action copy{Action::Copy{.asset = "A", .resource = photo, .to = {Spot{.path = "x"}, Spot{.path = "y"}}}};
    // The same two spots in the other order make a different action, so the order of the targets
    // is part of the value.
    const Action copyReordered{
        Action::Copy{.asset = "A", .resource = photo, .to = {Spot{.path = "y"}, Spot{.path = "x"}}}};
    const Action move{Action::Move{.asset = "A", .from = "x", .to = "y"}};
    const Action toRemoved{Action::MoveToRemoved{.asset = "A", .from = "x", .to = "y"}};
    const Action gone{Action::MarkGone{.asset = "A", .path = "x"}};
    EXPECT_EQ(copy, copy);
    EXPECT_NE(copy, copyReordered);
    EXPECT_NE(move, toRemoved);  // same payload, other case
    EXPECT_EQ(copy.caseName(), "copy");
    EXPECT_EQ(move.caseName(), "move");
    EXPECT_EQ(gone.caseName(), "markGone");
    EXPECT_EQ(toRemoved.caseName(), "moveToRemoved");
    ASSERT_TRUE(gone.as<Action::MarkGone>());
    EXPECT_EQ(gone.as<Action::MarkGone>()->path, "x");
    EXPECT_FALSE(gone.is<Action::Move>());
}

TEST(Plan, StartsEmptyAndComparesEveryField) {
    const Plan empty;
    EXPECT_TRUE(empty.actions.empty() && empty.albums.empty() && empty.newEntries.empty() &&
                empty.settled.empty() && empty.departed.empty());
    EXPECT_EQ(empty.copyCount + empty.knownBytes + empty.unknownSizes + empty.extraCopies + empty.extraBytes, 0);

    // Each change touches one field of a fresh Plan, so a field left out of the comparison fails
    // under its own index. A field added to Plan needs a change here too.
    std::vector<std::function<void(Plan&)>> changes = {
        [](Plan& p) { p.actions.push_back(Action{Action::MarkGone{.asset = "A", .path = "x"}}); },
        [](Plan& p) { p.albums["X"] = CatalogAlbum{.title = "t", .folder = "Undated/t"}; },
        [](Plan& p) { p.newEntries["A"] = NewEntry{.base = "b", .original = "b.jpg"}; },
        [](Plan& p) { p.settled.push_back("A"); },
        [](Plan& p) { p.departed.push_back("A"); },
        [](Plan& p) { p.copyCount = 1; },
        [](Plan& p) { p.knownBytes = 1; },
        [](Plan& p) { p.unknownSizes = 1; },
        [](Plan& p) { p.extraCopies = 1; },
        [](Plan& p) { p.extraBytes = 1; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        Plan changed;
        changes[i](changed);
        EXPECT_NE(changed, empty) << i;
    }
    EXPECT_NE((NewEntry{.base = "b", .original = "x"}), (NewEntry{.base = "b", .original = "y"}));
}

}  // namespace
