/*
 * Checks the record kept for a backup drive and the rule for going on to a second drive. The slot
 * tests cover the name derived from its path, its JSON form in both directions and its equality.
 * Round trips compare the exact text as well as the decoded value, so a change to the stored
 * format shows up here. The last test goes through each combination of inputs to the chaining
 * rule.
 */
#include "OrreryCore/destination/DriveSlot.h"
#include "OrreryCore/run/SecondDrive.h"

#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace orrery;
namespace json = larkspur::json;

namespace {

// Below a mount place such as /Volumes or /media/alice the name is that of the volume; elsewhere
// it is the last component. "/Volumes" alone has no volume below it and gives "Volumes". The match
// is by exact case, so "/volumes/Photo Backup/Photos" gives "Photos". Paths without a component
// come back as they are.
TEST(DriveSlot, Name) {
    struct Row {
        const char* path;
        const char* name;
    };
    const Row rows[] = {
        {"/Volumes/Photo Backup/Photos", "Photo Backup"},
        {"/Volumes/Photo Backup", "Photo Backup"},
        {"/Users/someone/Backups/Photos", "Photos"},
        {"/Volumes", "Volumes"},
        {"", ""},
        {"/", "/"},
        {"//", "//"},
        {"//Volumes//Photo Backup//Photos//", "Photo Backup"},
        {"/Users/someone/Backups/Photos/", "Photos"},
        {"/volumes/Photo Backup/Photos", "Photos"},
        {"/media/alice/Photo Backup/Photos copy", "Photo Backup"},
        {"/run/media/alice/Photo Backup", "Photo Backup"},
        {"Photos", "Photos"},
    };
    for (const Row& row : rows) EXPECT_EQ(DriveSlot{.path = row.path}.name(), row.name) << row.path;
}

// Unset members are left out of the JSON, not written as null.
TEST(DriveSlot, PathOnlyEncodesToOneMember) {
    const DriveSlot slot{.path = "/media/me/Drive/Photos"};
    const std::string text = json::dump(json::encode(slot));
    EXPECT_EQ(text, R"({"path":"/media/me/Drive/Photos"})");
    EXPECT_EQ(json::decodeText<DriveSlot>(text), slot);
}

TEST(DriveSlot, EveryMemberRoundTripsInOrder) {
    // The fraction .125 is exact in binary, so the date survives the round trip without a rounding
    // difference.
    const DriveSlot slot{
        .path = "/media/me/Drive", .backupId = "B1", .lastDate = larkspur::Date{787'654'321.125}, .lastAdded = 12};
    const std::string text = json::dump(json::encode(slot));
    EXPECT_EQ(text, R"({"path":"/media/me/Drive","backupId":"B1","lastDate":787654321.125,"lastAdded":12})");
    EXPECT_EQ(json::decodeText<DriveSlot>(text), slot);
}

TEST(DriveSlot, LastDateStaysANumberInEveryDateStyle) {
    const DriveSlot slot{.path = "/d", .lastDate = larkspur::Date{1000.5}};
    // The style holds while this named object lives, so it covers both the encoding and the
    // decoding below.
    json::DateStyleScope iso(json::DateStyle::iso8601);
    const std::string text = json::dump(json::encode(slot));
    EXPECT_EQ(text, R"({"path":"/d","lastDate":1000.5})");
    EXPECT_EQ(json::decodeText<DriveSlot>(text), slot);
}

// Null reads as unset for the optional members, and an unknown member is ignored. The path is
// required.
TEST(DriveSlot, Reading) {
    EXPECT_EQ(json::decodeText<DriveSlot>(
                  R"({"lastAdded":null,"backupId":null,"lastDate":null,"path":"/d","other":[1]})"),
              DriveSlot{.path = "/d"});
    // Wrong types are refused, not converted: the text "3" and the fraction 1.5 are no count, and
    // an ISO date is no number.
    for (const char* text :
         {R"({"backupId":"B1"})", R"({"path":null})", R"({"path":"/d","lastDate":"2026-03-01T20:15:00Z"})",
          R"({"path":"/d","lastAdded":"3"})", R"({"path":"/d","lastAdded":1.5})", R"({"path":"/d","backupId":7})",
          R"(["/d"])"})
        EXPECT_THROW(json::decodeText<DriveSlot>(text), larkspur::DecodingError) << text;
}

TEST(DriveSlot, EqualityComparesEveryField) {
    const DriveSlot slot{.path = "/d", .backupId = "B1", .lastDate = larkspur::Date{5}, .lastAdded = 3};
    EXPECT_EQ(slot, slot);
    DriveSlot other = slot;
    other.lastAdded = std::nullopt;
    EXPECT_NE(other, slot);
    // An unset member differs from one set to zero or to an empty text, so the two must not be
    // merged when comparing.
    EXPECT_NE((DriveSlot{.path = "/d"}), (DriveSlot{.path = "/d", .lastAdded = 0}));
    EXPECT_NE((DriveSlot{.path = "/d"}), (DriveSlot{.path = "/d", .backupId = ""}));
    EXPECT_NE((DriveSlot{.path = "/d"}), (DriveSlot{.path = "/d", .lastDate = larkspur::Date{0}}));
    EXPECT_NE((DriveSlot{.path = "/d"}), (DriveSlot{.path = "/e"}));
}

TEST(SecondDrive, RunsNextOnlyAfterAnUnstoppedScheduledRunToAPresentDueDrive) {
    using NotchPlan::Origin;
    // Of all 24 combinations, only these two chain.
    const std::set<std::tuple<Origin, bool, bool, bool>> chaining = {{Origin::nightly, false, true, true},
                                                                     {Origin::connected, false, true, true}};
    // Going through all the inputs catches a rule that ignores one of them: a nightly run to a
    // present, due drive must still not chain once it was stopped, and a manual run does not chain
    // at all.
    for (Origin origin : {Origin::manual, Origin::nightly, Origin::connected})
        for (bool stopped : {false, true})
            for (bool connected : {false, true})
                for (bool due : {false, true})
                    EXPECT_EQ(SecondDrive::runsNext(origin, stopped, connected, due),
                              chaining.contains({origin, stopped, connected, due}))
                        << NotchPlan::caseName(origin) << " stopped " << stopped << " connected " << connected
                        << " due " << due;
}

}  // namespace
