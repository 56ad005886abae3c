/*
 * Pins the JSON form and the starting values of the types that describe how a run went: stop and
 * skip reasons, carried counts, progress and reports. Values are encoded and decoded again, and
 * malformed texts must throw a decoding error instead of yielding a half-filled value. Since these
 * forms are read back, a changed key or a newly required field shows up here as a failure.
 */
#include "LarkspurKit/Json.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/model/JobCarry.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/model/StopReason.h"

#include <gtest/gtest.h>

using namespace orrery;
namespace json = larkspur::json;
using Reason = BackupRunTypes::Skip::Reason;

namespace {

// A case is an object with its name as the only key and its values inside, so even a case without
// values has an empty object. A value without a label goes under "_0". Each row is checked in both
// directions.
TEST(RunOutcomes, StopReasonJsonOfEveryCase) {
    const std::pair<StopReason, std::string> cases[] = {
        {StopReason::user(), R"({"user":{}})"},
        {StopReason::driveFull(), R"({"driveFull":{}})"},
        {StopReason::driveLeft(), R"({"driveLeft":{}})"},
        {StopReason::ejected(), R"({"ejected":{}})"},
        {StopReason::offline(), R"({"offline":{}})"},
        {StopReason::notEnoughRoom(10, 3), R"({"notEnoughRoom":{"need":10,"free":3}})"},
        {StopReason::failed("disk \"X\""), R"({"failed":{"_0":"disk \"X\""}})"},
        {StopReason::catalogDamaged(), R"({"catalogDamaged":{}})"},
        {StopReason::otherLibrary(), R"({"otherLibrary":{}})"},
    };
    for (const auto& [reason, text] : cases) {
        EXPECT_EQ(json::dump(json::encode(reason)), text);
        EXPECT_EQ(json::decodeText<StopReason>(text), reason) << text;
    }
}

// Only known names are counted: the first text has two, the empty object none, and "nobody" alone
// also none.
TEST(RunOutcomes, TaggedDecodingNeedsExactlyOneCase) {
    for (const char* text : {R"({"user":{},"driveFull":{}})", "{}", R"({"nobody":{}})"}) {
        try {
            json::decodeText<StopReason>(text);
            ADD_FAILURE() << text << " decoded";
        } catch (const larkspur::DecodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << text;
        }
    }
    // The unknown key beside a known one is ignored, and so is the unexpected "x" inside it, which
    // leaves exactly one case.
    EXPECT_EQ(json::decodeText<StopReason>(R"({"user":{"x":1},"nobody":{}})"), StopReason::user());
    // Once the case is known, its content must fit too: a missing value, a number where text
    // belongs, or something other than an object each fail.
    EXPECT_THROW(json::decodeText<StopReason>(R"({"notEnoughRoom":{"need":10}})"), larkspur::DecodingError);
    EXPECT_THROW(json::decodeText<StopReason>(R"({"failed":{"_0":3}})"), larkspur::DecodingError);
    EXPECT_THROW(json::decodeText<StopReason>(R"({"user":true})"), larkspur::DecodingError);
    EXPECT_THROW(json::decodeText<StopReason>(R"(["user"])"), larkspur::DecodingError);
}

TEST(RunOutcomes, SkipReasonJson) {
    const std::pair<Reason, std::string> cases[] = {
        {Reason::goneFromPhotos(), R"({"goneFromPhotos":{}})"},
        {Reason::readBack(), R"({"readBack":{}})"},
        {Reason::failed("no room"), R"({"failed":{"_0":"no room"}})"},
        {Reason::driveRefused(), R"({"driveRefused":{}})"},
    };
    for (const auto& [reason, text] : cases) {
        EXPECT_EQ(json::dump(json::encode(reason)), text);
        EXPECT_EQ(json::decodeText<Reason>(text), reason) << text;
    }
    EXPECT_THROW(json::decodeText<Reason>(R"({"readBack":{},"failed":{"_0":"x"}})"), larkspur::DecodingError);
    // The message is part of the value, so two failures with different texts are not equal.
    EXPECT_NE(Reason::failed("a"), Reason::failed("b"));
}

TEST(RunOutcomes, JobCarryJson) {
    // The byte counts are beyond 32 bits, so a narrower field would not survive the round trip.
    JobCarry carry{.files = 3, .bytes = 5'000'000'000, .total = 10, .totalBytes = 9'000'000'000, .downloaded = 1, .assets = 2};
    EXPECT_EQ(json::decode<JobCarry>(json::encode(carry)), carry);
    EXPECT_EQ(json::dump(json::encode(JobCarry{})),
              R"({"files":0,"bytes":0,"total":0,"totalBytes":0,"downloaded":0,"assets":0})");
    // A carry recorded before the assets were counted.
    EXPECT_EQ(json::decodeText<JobCarry>(R"({"files":4,"bytes":0,"total":9,"totalBytes":0,"downloaded":0})"),
              (JobCarry{.files = 4, .total = 9}));
    // Only assets may be absent, and it then reads as 0. Without downloaded the text is refused.
    EXPECT_THROW(json::decodeText<JobCarry>(R"({"files":0,"bytes":0,"total":0,"totalBytes":0})"),
                 larkspur::DecodingError);
    // A number written as text is not converted.
    EXPECT_THROW(json::decodeText<JobCarry>(R"({"files":"0","bytes":0,"total":0,"totalBytes":0,"downloaded":0})"),
                 larkspur::DecodingError);
}

// Sets fields of differing kinds, lists and nested values among them, so that one left out of
// encoding would make the results unequal. The default report must survive as well.
TEST(RunOutcomes, ReportsReadBackWhole) {
    RunReport report{.stop = StopReason::failed("the drive"), .carried = JobCarry{.files = 2, .assets = 1}};
    report.alreadyThere = 4;
    report.startedFresh = true;
    report.conflicts = {"manifest.csv"};
    report.waitingForICloud = {"A9"};
    report.skipped = {BackupRunTypes::Skip::make("A1", Reason::failed("Permission denied"), "IMG_1.JPG")};
    EXPECT_EQ(json::decode<RunReport>(json::encode(report)), report);
    EXPECT_EQ(json::decode<RunReport>(json::encode(RunReport{})), RunReport{});
    const FilesReport files{.copied = 3, .gone = 1, .skipped = {"Documents/a.txt"}, .stop = StopReason::driveFull()};
    EXPECT_EQ(json::decode<FilesReport>(json::encode(files)), files);
    // A report is not filled up with defaults: one key alone is not enough.
    EXPECT_THROW(json::decodeText<RunReport>(R"({"copied":1})"), larkspur::DecodingError);
}

// Without a name of its own a skip shows the asset's id. The name takes part in comparison, so the
// two skips differ although asset and reason are the same.
TEST(RunOutcomes, SkipNameFallsBackToTheAsset) {
    auto unnamed = BackupRunTypes::Skip::make("A1", Reason::readBack());
    EXPECT_EQ(unnamed.name, "A1");
    auto named = BackupRunTypes::Skip::make("A1", Reason::readBack(), "IMG_1.HEIC");
    EXPECT_EQ(named.name, "IMG_1.HEIC");
    EXPECT_NE(unnamed, named);
}

TEST(RunOutcomes, StartingValues) {
    RunProgress progress;
    EXPECT_EQ(progress.phase, RunProgress::Phase::looking);
    EXPECT_TRUE(progress.sizesKnown);
    RunProgress later = progress;
    later.sequence = 1;
    EXPECT_NE(progress, later);  // the sequence counts

    RunReport report;
    EXPECT_FALSE(report.stop);
    EXPECT_EQ(report.carried, JobCarry{});
    // The carried files are added to both figures: 2 copied and 4 carried make 6, and 5 planned
    // and 4 carried make 9.
    report.carried.files = 4;
    report.copied = 2;
    report.planned = 5;
    EXPECT_EQ(report.copiedWithCarry(), 6);
    EXPECT_EQ(report.plannedWithCarry(), 9);

    BackupRunTypes::Outcome outcome;
    EXPECT_TRUE(outcome.landed.empty() && outcome.waitingForICloud.empty() && outcome.skipped.empty());
    EXPECT_FALSE(outcome.stop);
}

}  // namespace
