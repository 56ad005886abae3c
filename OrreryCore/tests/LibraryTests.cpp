/*
 * Checks the plain data rules for roles, rows, snapshots, name stems and recent lists, with no
 * drive or store involved. A resource type number becomes a Role, the Role shapes the file name
 * and its JSON form, and rows are encoded and decoded through the same json calls. Table tests run
 * every case through one loop and stream the case into the failure message, so a broken row can be
 * told from its neighbours. The tests share no state and can run in any order. The expected JSON
 * text and member names are exact, so renaming a member or making it optional shows up here.
 */
#include "LarkspurKit/Json.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/run/Recent.h"

#include <gtest/gtest.h>

using namespace orrery;
namespace json = larkspur::json;
using larkspur::DecodingError;

namespace {

// There are three outcomes: a named role, no role at all (8, 11, 12 and 19), or other() carrying
// the number itself. Zero and negative numbers land in other() and are not rejected. Types 1, 2
// and 3 share one role, as do 5 and 6, so a type cannot be recovered from its role.
TEST(Role, FromResourceType) {
    struct Case {
        int64_t type;
        std::optional<Role> role;
    };
    const Case cases[] = {
        {1, Role::original()},  {2, Role::original()},    {3, Role::original()}, {4, Role::alternate()},
        {5, Role::edited()},    {6, Role::edited()},      {7, Role::adjustments()}, {8, std::nullopt},
        {9, Role::paired()},    {10, Role::editedPaired()}, {11, std::nullopt},  {12, std::nullopt},
        {13, Role::other(13)},  {16, Role::other(16)},    {18, Role::other(18)}, {19, std::nullopt},
        {20, Role::other(20)},  {0, Role::other(0)},      {-3, Role::other(-3)},
    };
    for (const auto& c : cases) EXPECT_EQ(Role::fromResourceType(c.type), c.role) << c.type;
}

TEST(Role, IsDerived) {
    EXPECT_FALSE(Role::original().isDerived());
    EXPECT_FALSE(Role::alternate().isDerived());
    EXPECT_FALSE(Role::paired().isDerived());
    EXPECT_TRUE(Role::edited().isDerived());
    EXPECT_TRUE(Role::editedPaired().isDerived());
    EXPECT_TRUE(Role::adjustments().isDerived());
    // A role without a name of its own counts as derived, unlike paired, which stands with the
    // originals.
    EXPECT_TRUE(Role::other(13).isDerived());
}

TEST(Role, JsonForEveryCase) {
    // A role is written as an object with one key naming the case. A case without a value holds an
    // empty object, and other() holds its number under "_0".
    const std::pair<Role, std::string> cases[] = {
        {Role::original(), R"({"original":{}})"},       {Role::alternate(), R"({"alternate":{}})"},
        {Role::paired(), R"({"paired":{}})"},           {Role::edited(), R"({"edited":{}})"},
        {Role::editedPaired(), R"({"editedPaired":{}})"}, {Role::adjustments(), R"({"adjustments":{}})"},
        {Role::other(-5), R"({"other":{"_0":-5}})"},
    };
    for (const auto& [role, text] : cases) {
        EXPECT_EQ(json::dump(json::encode(role)), text);
        EXPECT_EQ(json::decodeText<Role>(text), role);
    }
    // Unknown keys are ignored both inside the case and beside it, so the rule of exactly one key
    // counts known keys alone.
    EXPECT_EQ(json::decodeText<Role>(R"({"edited":{"ignored":1},"extra":{}})"), Role::edited());
}

TEST(Role, DecodingFailures) {
    // No key, two known keys and one unknown key all give the same message, because the unknown
    // key is not counted and leaves zero.
    for (const char* text : {R"({})", R"({"original":{},"edited":{}})", R"({"unknown":{}})"}) {
        try {
            json::decodeText<Role>(text);
            ADD_FAILURE() << text;
        } catch (const DecodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << text;
        }
    }
    // Here the single key is known, so the failure comes from its content: a missing number, a
    // number of the wrong kind, and a value that is not an object.
    EXPECT_THROW(json::decodeText<Role>(R"({"other":{}})"), DecodingError);
    EXPECT_THROW(json::decodeText<Role>(R"({"other":{"_0":"x"}})"), DecodingError);
    EXPECT_THROW(json::decodeText<Role>(R"({"original":1})"), DecodingError);
}

TEST(ResourceRow, FileName) {
    struct Case {
        std::string ext;
        Role role;
        std::string expected;
    };
    // An empty extension leaves no trailing dot, and edited roles put "_edited" before the dot.
    // Adjustments and other(16) ignore the given extension and use AAE; the remaining other()
    // roles use their number and "bin", sign included, so -2 gives "IMG_1.-2.bin". The length 3
    // passed with "x\0y" keeps the zero byte, which would otherwise end the string after "x".
    const Case cases[] = {
        {"HEIC", Role::original(), "IMG_1.HEIC"},
        {"", Role::original(), "IMG_1"},
        {"DNG", Role::alternate(), "IMG_1.DNG"},
        {"MOV", Role::paired(), "IMG_1.MOV"},
        {"HEIC", Role::edited(), "IMG_1_edited.HEIC"},
        {"", Role::edited(), "IMG_1_edited"},
        {"MOV", Role::editedPaired(), "IMG_1_edited.MOV"},
        {"plist", Role::adjustments(), "IMG_1.AAE"},
        {"heic", Role::other(16), "IMG_1.AAE"},
        {"heic", Role::other(13), "IMG_1.13.bin"},
        {"x", Role::other(-2), "IMG_1.-2.bin"},
        // An extension from the library gets the same replacement as any other name.
        {"JP\nG", Role::original(), "IMG_1.JP_G"},
        {"a\\b", Role::edited(), "IMG_1_edited.a_b"},
        {std::string("x\0y", 3), Role::paired(), "IMG_1.x_y"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResourceRow::fileName("IMG_1", c.ext, c.role), c.expected) << c.expected;
}

TEST(ResourceRow, FileExtensionIsAfterTheLastDotOfTheLastComponent) {
    EXPECT_EQ((ResourceRow{.type = 1, .filename = "IMG_1.tar.GZ"}).fileExtension(), "GZ");
    EXPECT_EQ((ResourceRow{.type = 1, .filename = "IMG_1"}).fileExtension(), "");
    // The dot belongs to the folder "a.b", so it must not be taken for the start of an extension.
    EXPECT_EQ((ResourceRow{.type = 1, .filename = "a.b/IMG"}).fileExtension(), "");
    EXPECT_EQ((ResourceRow{.type = 8, .filename = "x.jpg"}).role(), std::nullopt);
}

TEST(LibraryJson, AssetRowRoundTripsAndLeavesOutAbsentOptionals) {
    AssetRow bare{.id = "A/1", .details = {.keywords = {}, .subtypes = 8}};
    Json encoded = json::encode(bare);
    // An absent optional is left out of the object altogether, not written as null.
    for (const char* absent : {"cloudId", "created", "modified", "adjusted"})
        EXPECT_FALSE(encoded.contains(absent)) << absent;
    EXPECT_EQ(json::decode<AssetRow>(encoded), bare);

    AssetRow full{
        .id = "A/2",
        .cloudId = "cloud",
        .created = Date{757382400.123456},
        .modified = Date{-1.5},
        .adjusted = Date{0.1},
        .edited = true,
        .hidden = true,
        .details = {.favorite = true, .latitude = -33.86, .longitude = 151.2, .caption = "Harbour",
                    .keywords = {"sea", "sun"}, .rating = 5, .subtypes = 1u << 3, .video = true},
    };
    // Going through text and back means the fractions in the dates and coordinates, and a date
    // below zero, must survive printing exactly.
    EXPECT_EQ(json::decodeText<AssetRow>(json::dump(json::encode(full))), full);
    std::string text = json::dump(json::encode(full));
    // Members keep a fixed order in the text, which comparing decoded values would not reveal.
    EXPECT_LT(text.find("\"id\""), text.find("\"cloudId\""));
    EXPECT_LT(text.find("\"hidden\""), text.find("\"details\""));
}

TEST(LibraryJson, MissingRequiredMembersFail) {
    // Each pass removes one member from a copy of a complete object, so that member alone can
    // cause the failure.
    Json details = json::encode(AssetDetails{});
    for (const char* member : {"favorite", "keywords", "subtypes", "video"}) {
        Json broken = details;
        broken.erase(member);
        EXPECT_THROW(json::decode<AssetDetails>(broken), DecodingError) << member;
    }
    Json album = json::encode(AlbumRow{.id = "1", .title = "T"});
    for (const char* member : {"id", "title", "parents", "members"}) {
        Json broken = album;
        broken.erase(member);
        EXPECT_THROW(json::decode<AlbumRow>(broken), DecodingError) << member;
    }
    Json asset = json::encode(AssetRow{.id = "1"});
    for (const char* member : {"id", "edited", "hidden", "details"}) {
        Json broken = asset;
        broken.erase(member);
        EXPECT_THROW(json::decode<AssetRow>(broken), DecodingError) << member;
    }
    EXPECT_THROW(json::decodeText<ResourceRow>(R"({"filename":"a"})"), DecodingError);
    // A null size reads the same as a size that is not there.
    EXPECT_EQ(json::decodeText<ResourceRow>(R"({"type":1,"filename":"a","size":null})"),
              (ResourceRow{.type = 1, .filename = "a"}));
}

TEST(LibrarySnapshot, Counts) {
    LibrarySnapshot snapshot{
        .assets = {AssetRow{.id = "v", .hidden = true, .details = {.video = true}}, AssetRow{.id = "p"}},
        .albums = {AlbumRow{.id = "a1"}, AlbumRow{.id = "a2", .parents = {"Trips"}}},
    };
    // The hidden video is counted when the argument is true and left out when it is false. Both
    // albums count either way, including the one with a parent.
    EXPECT_EQ(snapshot.counts(false), (LibraryCounts{.photos = 1, .videos = 0, .albums = 2}));
    EXPECT_EQ(snapshot.counts(true), (LibraryCounts{.photos = 1, .videos = 1, .albums = 2}));
}

TEST(UneditedStem, StripsTheEditedSuffixByNameKey) {
    EXPECT_EQ(uneditedStem("IMG_1_EDITED"), "IMG_1");
    EXPECT_EQ(uneditedStem("IMG_1_edited"), "IMG_1");
    // A name that is nothing but the suffix gives an empty stem, which is distinct from the
    // nullopt of a name without the suffix.
    EXPECT_EQ(uneditedStem("_edited"), "");
    EXPECT_EQ(uneditedStem("IMG_1"), std::nullopt);
    EXPECT_EQ(uneditedStem("Caf\xC3\xA9_edited"), "Caf\xC3\xA9");
}

TEST(Recent, MergeKeepsOrderDropsRepeatsAndTheOldest) {
    // "b" is in both lists, so it gives up its earlier place and appears where the newer list has
    // it.
    EXPECT_EQ(Recent::merge({"a", "b", "c"}, {"b", "d"}), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(Recent::merge({}, {}), std::vector<std::string>{});
    std::vector<std::string> earlier, newer;
    for (int i = 0; i < 20; ++i) earlier.push_back("e" + std::to_string(i));
    for (int i = 0; i < 10; ++i) newer.push_back("n" + std::to_string(i));
    auto merged = Recent::merge(earlier, newer);
    // Thirty different names are cut to 24 by dropping six from the front, e0 to e5, so e6 comes
    // first and the newest name stays last.
    ASSERT_EQ(merged.size(), 24u);
    EXPECT_EQ(merged.front(), "e6");
    EXPECT_EQ(merged.back(), "n9");
}

}  // namespace
