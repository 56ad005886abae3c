/*
 * Checks how a finished run becomes a history entry, how entries join a list with the newest
 * first, and how they are written to JSON and read back. Most tests fill in a RunReport, pass it
 * through entryFor, which fixes the date, drive and origin, and compare the entry with values
 * worked out by hand. The JSON tests compare exact text, so the order of keys and the form of an
 * absent stop are part of what must hold. The tests share only the small builders at the top and
 * no state.
 */
#include "LarkspurKit/Json.h"
#include "OrreryCore/catalog/History.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrery {
namespace {

namespace json = larkspur::json;
using Reason = BackupRunTypes::Skip::Reason;
using Origin = NotchPlan::Origin;

// Skips are numbered from 0 so that a name shows its place in the report: of 150 skips, the
// hundredth is IMG_99.JPG.
RunReport reportWithSkips(int count) {
    RunReport report;
    for (int i = 0; i < count; ++i)
        report.skipped.push_back(BackupRunTypes::Skip::make("asset" + std::to_string(i), Reason::readBack(),
                                                            "IMG_" + std::to_string(i) + ".JPG"));
    return report;
}

// A quarter second is exact in binary floating point, so dates can be compared for equality and
// printed as 800000000.25 without rounding.
HistoryEntry entryFor(const RunReport& report, std::string backupId = "B1") {
    return HistoryEntry::make(report, larkspur::Date{800000000.25}, std::move(backupId), "Photos Drive",
                              Origin::nightly);
}

// A copied count above zero makes the entry non-empty, without which History::adding would not
// take it. The count also tells entries of one backup apart.
HistoryEntry copyingEntry(int64_t copied, std::string backupId = "B1") {
    RunReport report;
    report.copied = copied;
    return entryFor(report, std::move(backupId));
}

TEST(HistoryEntry, TakesTheReportsCountsAndFirstHundredSkips) {
    RunReport report = reportWithSkips(150);
    report.copied = 7;
    report.planned = 9;
    report.moved = 2;
    report.setAside = 1;
    report.removed = 4;
    // The entry keeps only how many are waiting: these three identifiers become waiting == 3.
    report.waitingForICloud = {"a", "b", "c"};
    const HistoryEntry entry = entryFor(report);

    // The length of a UUID written out with its hyphens.
    EXPECT_EQ(entry.id.size(), 36u);
    EXPECT_EQ(entry.date, larkspur::Date{800000000.25});
    EXPECT_EQ(entry.backupId, "B1");
    EXPECT_EQ(entry.drive, "Photos Drive");
    EXPECT_EQ(entry.origin, Origin::nightly);
    EXPECT_EQ(entry.copied, 7);
    EXPECT_EQ(entry.planned, 9);
    EXPECT_EQ(entry.moved, 2);
    EXPECT_EQ(entry.setAside, 1);
    EXPECT_EQ(entry.waiting, 3);
    // The count stays at the full 150 while the list stops at 100, so the entry still shows that
    // 50 skips are not listed.
    EXPECT_EQ(entry.skippedCount, 150);
    ASSERT_EQ(entry.skipped.size(), 100u);
    EXPECT_EQ(entry.skipped.front().name, "IMG_0.JPG");
    EXPECT_EQ(entry.skipped.back().name, "IMG_99.JPG");
    EXPECT_EQ(entry.skipped.back().reason, Reason::readBack());
}

TEST(HistoryEntry, EveryNewEntryHasItsOwnUpperCaseId) {
    const HistoryEntry first = copyingEntry(1);
    // Both entries come from equal reports with the same date and backup, so the identifier is the
    // only thing that can differ.
    const HistoryEntry second = copyingEntry(1);
    EXPECT_NE(first.id, second.id);
    for (char c : first.id) EXPECT_FALSE(c >= 'a' && c <= 'z') << first.id;
}

TEST(HistoryEntry, TheStopsFailureTextIsDroppedASkipsIsKeptWithinItsLimit) {
    RunReport report;
    // The search for "secret" in the encoded text below relies on this word being in the message.
    report.stop = StopReason::failed("cannot open /media/secret/path");
    // A long text of characters of two UTF-16 units (and four bytes) each.
    std::string endless;
    // 400 characters make 800 units. They have to exceed reasonTextLimit, or nothing would be cut
    // and the comparison below would hold without testing the limit.
    for (int i = 0; i < 400; ++i) endless += "\U0001F600";
    report.skipped = {BackupRunTypes::Skip::make("a", Reason::failed("Permission denied"), "A.JPG"),
                      BackupRunTypes::Skip::make("b", Reason::goneFromPhotos(), "B.JPG"),
                      BackupRunTypes::Skip::make("c", Reason::driveRefused(), "C.JPG"),
                      BackupRunTypes::Skip::make("d", Reason::failed(endless), "D.JPG")};
    const HistoryEntry entry = entryFor(report);

    // The stop is still known to be a failure; only its message is replaced by an empty text.
    EXPECT_EQ(entry.stop, StopReason::failed(""));
    ASSERT_EQ(entry.skipped.size(), 4u);
    EXPECT_EQ(entry.skipped[0].reason, Reason::failed("Permission denied"));
    EXPECT_EQ(entry.skipped[1].reason, Reason::goneFromPhotos());
    EXPECT_EQ(entry.skipped[2].reason, Reason::driveRefused());
    const auto* cut = std::get_if<Reason::Failed>(&entry.skipped[3].reason.value);
    ASSERT_NE(cut, nullptr);
    // The limit counts UTF-16 units, while substr counts bytes: half the limit is the number of
    // characters, and each takes four bytes. A limit of 10 would keep 5 characters, or 20 bytes.
    EXPECT_EQ(cut->text, endless.substr(0, HistoryEntry::reasonTextLimit / 2 * 4)) << "whole characters up to the limit";

    const std::string text = json::dump(json::encode(entry));
    EXPECT_NE(text.find(R"("stop":{"failed":{"_0":""}})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"name":"A.JPG","reason":{"failed":{"_0":"Permission denied"}}})"), std::string::npos)
        << text;
    // Searches the whole text and not just the stop, so the message is found wherever it might
    // have ended up.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(json::decode<HistoryEntry>(json::encode(entry)), entry);

    // An entry written before the text was kept reads as it was.
    const auto old = json::decode<HistoryEntry::Skipped>(
        larkspur::Json::parse(R"({"name":"A.JPG","reason":{"failed":{"_0":""}}})"));
    EXPECT_EQ(old.reason, Reason::failed(""));
}

// Dropping text applies to the failure message alone; the two numbers of this stop must come
// through unchanged.
TEST(HistoryEntry, OtherStopsAreKeptWithTheirValues) {
    RunReport report;
    report.stop = StopReason::notEnoughRoom(10, 3);
    EXPECT_EQ(entryFor(report).stop, StopReason::notEnoughRoom(10, 3));
}

// Copied, moved, set aside, waiting, skipped or a stop each make an entry worth keeping. Planned,
// removed and updated counts do not, even when above zero.
TEST(HistoryEntry, EmptyUnlessItDidOrReportedSomething) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*change)(RunReport&);
        bool empty;
    };
    const std::vector<Case> cases = {
        {"nothing", [](RunReport&) {}, true},
        {"only planned", [](RunReport& r) { r.planned = 5; }, true},
        {"only removed and updated", [](RunReport& r) { r.removed = 2; r.updated = 1; }, true},
        {"copied", [](RunReport& r) { r.copied = 1; }, false},
        {"moved", [](RunReport& r) { r.moved = 1; }, false},
        {"set aside", [](RunReport& r) { r.setAside = 1; }, false},
        {"waiting 3", [](RunReport& r) { r.waitingForICloud = {"a", "b", "c"}; }, false},
        {"skipped", [](RunReport& r) { r = reportWithSkips(1); }, false},
        {"stopped by the user", [](RunReport& r) { r.stop = StopReason::user(); }, false},
    };
    for (const Case& c : cases) {
        RunReport report;
        c.change(report);
        EXPECT_EQ(entryFor(report).isEmpty(), c.empty) << c.what;
    }
}

TEST(History, AddsNonEmptyEntriesFirstAndKeepsTheNewest200) {
    RunReport planned;
    planned.planned = 5;
    RunReport waiting;
    waiting.waitingForICloud = {"a", "b", "c"};
    const std::vector<HistoryEntry> one = {copyingEntry(1)};

    // A run that only planned gives an empty entry, so the list comes back unchanged.
    EXPECT_EQ(History::adding(entryFor(planned), one), one);
    const auto added = History::adding(entryFor(waiting), one);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].waiting, 3);
    EXPECT_EQ(added[1], one[0]);

    std::vector<HistoryEntry> full;
    for (int i = 0; i < 200; ++i) full.push_back(copyingEntry(i + 1));
    const HistoryEntry newest = copyingEntry(999);
    const auto kept = History::adding(newest, full);
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(kept.front(), newest);
    EXPECT_EQ(kept[1], full[0]);
    // The new entry takes the first place and moves the others back by one, so full[199] falls off
    // the end and full[198] becomes the last.
    EXPECT_EQ(kept.back(), full[198]);
}

// No backup identifier selects nothing rather than the whole list. Identifiers are compared with
// their case, so "b1" is not among the entries of "B1".
TEST(History, EntriesOfOneBackupInListOrder) {
    const std::vector<HistoryEntry> list = {copyingEntry(1, "B1"), copyingEntry(2, "B2"), copyingEntry(3, "B1"), copyingEntry(4, "b1")};
    EXPECT_TRUE(History::entries(list, std::nullopt).empty());
    EXPECT_EQ(History::entries(list, "B1"), (std::vector<HistoryEntry>{list[0], list[2]}));
    EXPECT_TRUE(History::entries(list, "B3").empty());
}

TEST(HistoryEntryJson, WritesKeysInFieldOrderAndLeavesOutAnAbsentStop) {
    HistoryEntry entry = copyingEntry(2);
    // New entries get an identifier of their own, so it is overwritten here to make the exact text
    // predictable.
    entry.id = "0A1B2C3D-0000-4000-8000-00000000ABCD";
    entry.skipped = {{.name = "IMG_1.JPG", .reason = Reason::goneFromPhotos()}};
    // Deliberately not the length of the list, to show that the stored count is what gets written.
    entry.skippedCount = 4;
    EXPECT_EQ(json::dump(json::encode(entry)),
              R"({"id":"0A1B2C3D-0000-4000-8000-00000000ABCD","date":800000000.25,"backupId":"B1",)"
              R"("drive":"Photos Drive","origin":{"nightly":{}},"copied":2,"planned":0,"moved":0,"setAside":0,)"
              R"("waiting":0,"skipped":[{"name":"IMG_1.JPG","reason":{"goneFromPhotos":{}}}],"skippedCount":4})");

    entry.stop = StopReason::driveFull();
    const std::string withStop = json::dump(json::encode(entry));
    // When present, the stop has its fixed place between waiting and skipped.
    EXPECT_NE(withStop.find(R"("waiting":0,"stop":{"driveFull":{}},"skipped")"), std::string::npos) << withStop;
    EXPECT_EQ(json::decodeText<HistoryEntry>(withStop), entry);
}

TEST(HistoryEntryJson, NullStopReadsAsNoneAndRequiredKeysMustBeThere) {
    HistoryEntry entry = copyingEntry(2);
    larkspur::Json object = json::encode(entry);
    object["stop"] = nullptr;
    EXPECT_EQ(json::decode<HistoryEntry>(object), entry);

    // "stop" is not in this list because its absence is a valid entry without a stop.
    for (const char* key : {"id", "date", "backupId", "drive", "origin", "copied", "planned", "moved", "setAside",
                            "waiting", "skipped", "skippedCount"}) {
        // Encoded afresh in each round, so that exactly one key is missing at a time.
        larkspur::Json without = json::encode(entry);
        without.erase(key);
        EXPECT_THROW(json::decode<HistoryEntry>(without), larkspur::DecodingError) << key;
    }
    larkspur::Json wrongType = json::encode(entry);
    // A number given as text is refused, not converted.
    wrongType["copied"] = "2";
    EXPECT_THROW(json::decode<HistoryEntry>(wrongType), larkspur::DecodingError);
}

TEST(NotchPlanOrigin, OneKeyForm) {
    for (Origin origin : {Origin::manual, Origin::nightly, Origin::connected}) {
        const std::string text = json::dump(json::encode(origin));
        EXPECT_EQ(text, "{\"" + std::string(NotchPlan::caseName(origin)) + "\":{}}");
        EXPECT_EQ(json::decodeText<Origin>(text), origin);
    }
    // Refused are an object with no key or with two, an unknown name, a value that is not an
    // object, and texts that are not objects at all.
    for (const char* bad : {R"({})", R"({"manual":{},"nightly":{}})", R"({"scheduled":{}})", R"({"manual":1})",
                            R"({"manual":null})", R"("manual")", R"([])"}) {
        EXPECT_THROW(json::decodeText<Origin>(bad), larkspur::DecodingError) << bad;
    }
}

}  // namespace
}  // namespace orrery
