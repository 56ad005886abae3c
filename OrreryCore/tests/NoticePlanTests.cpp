/*
 * Checks which notice, if any, follows a backup run, a check or a long gap without a backup, and
 * how its key is made. The key identifies the notice: it is built from the drive, the count, the
 * date or a digest of the skipped names, so the same situation gives the same key again. The
 * filter then compares that key with the set of keys already sent. Most rules are tested as plain
 * functions of their arguments, with no state carried between calls.
 */
#include "OrreryCore/texts/NoticePlan.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orrery;

namespace orrery {
// Has to be in the namespace of Notice for GoogleTest to find it by argument-dependent lookup.
static void PrintTo(const Notice& notice, std::ostream* out) { *out << notice.kind.caseName() << " " << notice.key; }
}  // namespace orrery

namespace {

using larkspur::Date;

// Builds a report in which the skips differ only by name, so the name list and the stop reason are
// what the tests vary.
RunReport report(std::optional<StopReason> stop, std::vector<std::string> skippedNames) {
    RunReport out{.stop = std::move(stop)};
    for (auto& name : skippedNames)
        out.skipped.push_back(BackupRunTypes::Skip::make("asset", BackupRunTypes::Skip::Reason::readBack(), name));
    return out;
}

const Notice full{.kind = Notice::Kind::full("Photo Drive"), .key = "full-B1"};

// A stop by the user silences the notice even when files were skipped. A full drive or lack of
// room comes next and hides the skipped files. The other stop reasons, and a finished run, give a
// look notice if something was skipped and nothing otherwise.
TEST(NoticePlan, AfterRunByStopReason) {
    // Built from the sorted names, so the row that skips "b.jpg" before "a.jpg" must give this
    // same key.
    const std::string lookKey = "look-B1-" + NoticePlan::digest({"a.jpg", "b.jpg"});
    const Notice look{.kind = Notice::Kind::look(2), .key = lookKey};
    struct Row {
        std::optional<StopReason> stop;
        std::vector<std::string> skipped;
        std::optional<Notice> expected;
    };
    const Row rows[] = {
        {StopReason::user(), {"a.jpg", "b.jpg"}, std::nullopt},
        {StopReason::driveFull(), {"a.jpg", "b.jpg"}, full},
        {StopReason::driveFull(), {}, full},
        // Nothing was written: the drive is not called full, and the notice keeps the room.
        {StopReason::notEnoughRoom(10, 5), {},
         Notice{.kind = Notice::Kind::room("Photo Drive", 10, 5), .key = "full-B1"}},
        {std::nullopt, {"b.jpg", "a.jpg"}, look},
        {std::nullopt, {}, std::nullopt},
        {StopReason::driveLeft(), {"a.jpg", "b.jpg"}, look},
        {StopReason::ejected(), {"a.jpg", "b.jpg"}, look},
        {StopReason::offline(), {"a.jpg", "b.jpg"}, look},
        {StopReason::catalogDamaged(), {"a.jpg", "b.jpg"}, look},
        {StopReason::failed("disk"), {"a.jpg", "b.jpg"}, look},
        {StopReason::failed("disk"), {}, std::nullopt},
        {StopReason::driveLeft(), {}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NoticePlan::afterRun(report(row.stop, row.skipped), "Photo Drive", "B1"), row.expected)
            << (row.stop ? row.stop->caseName() : "finished") << " with " << row.skipped.size() << " skipped";
}

TEST(NoticePlan, LookKeyDependsOnTheNamesNotTheirOrder) {
    auto notice = [](std::vector<std::string> names) {
        // Dereferencing needs at least one name, since a finished run without skips gives no
        // notice.
        return *NoticePlan::afterRun(report(std::nullopt, std::move(names)), "Drive", "B1");
    };
    const Notice ba = notice({"b", "a"});
    EXPECT_EQ(ba, notice({"a", "b"}));
    // Duplicates count: the second "b" changes the digest and raises the count to 3.
    const Notice abb = notice({"a", "b", "b"});
    EXPECT_NE(abb.key, ba.key);
    EXPECT_EQ(abb.kind, Notice::Kind::look(3));
    // Sorted by code point, not by a collation: "B" and "É" sort before "a".
    EXPECT_EQ(notice({"a", "\u00c9", "B"}).key, "look-B1-" + NoticePlan::digest({"B", "a", "\u00c9"}));
}

TEST(NoticePlan, DigestIsFnv1a64InShortHex) {
    // Published FNV-1a 64 values: the empty input is the offset basis.
    EXPECT_EQ(NoticePlan::digest({}), "cbf29ce484222325");
    EXPECT_EQ(NoticePlan::digest({"a"}), "af63dc4c8601ec8c");
    EXPECT_EQ(NoticePlan::digest({"foobar"}), "85944171f73967e8");
    // Joined by one line feed, none at either end.
    EXPECT_EQ(NoticePlan::digest({"a", "b"}), NoticePlan::digest({"a\nb"}));
    // The separator keeps "a", "b" apart from the single name "ab".
    EXPECT_NE(NoticePlan::digest({"a", "b"}), NoticePlan::digest({"ab"}));
    // The digest itself depends on order, so afterRun() must sort the names before calling it.
    EXPECT_NE(NoticePlan::digest({"a", "b"}), NoticePlan::digest({"b", "a"}));
}

TEST(NoticePlan, DigestBelowTwoToTheSixtyHasNoLeadingZeros) {
    // Search small inputs for one whose hash is below 2^60: its digest is not padded.
    bool found = false;
    // About one hash in sixteen is below 2^60, so the search ends early. If the digest were padded
    // to 16 digits, the check on the first character would fail on such a value.
    for (int i = 0; i < 100'000 && !found; ++i) {
        const std::string digest = NoticePlan::digest({std::to_string(i)});
        EXPECT_NE(digest.front(), '0');
        if (digest.size() < 16) found = true;
    }
    EXPECT_TRUE(found);
}

TEST(NoticePlan, CheckNotice) {
    EXPECT_EQ(NoticePlan::checkNotice(0, "B1"), std::nullopt);
    EXPECT_EQ(NoticePlan::checkNotice(-1, "B1"), std::nullopt);
    EXPECT_EQ(NoticePlan::checkNotice(3, "B1"), (Notice{.kind = Notice::Kind::checkLook(3), .key = "check-B1-3"}));
    // The count is part of the key, so going from 3 to 4 findings makes a new notice and is not
    // taken for the one already sent.
    EXPECT_EQ(NoticePlan::checkNotice(4, "B1")->key, "check-B1-4");
}

TEST(NoticePlan, StaleNotice) {
    const Date last = Date::fromUnix(1'700'000'000.75);
    // The key holds the time of the last backup in whole seconds, with the .75 dropped. It does
    // not depend on the current time, so the notice is the same after 7 days as after 20.
    const Notice stale{.kind = Notice::Kind::stale(7), .key = "stale-1700000000"};
    EXPECT_EQ(NoticePlan::staleNotice(std::nullopt, last.adding(30 * 86400)), std::nullopt);
    EXPECT_EQ(NoticePlan::staleNotice(last, last.adding(604'799)), std::nullopt);
    // Seven days are 7 * 86400 = 604800 seconds, and the limit itself already counts as stale.
    EXPECT_EQ(NoticePlan::staleNotice(last, last.adding(604'800)), stale);
    EXPECT_EQ(NoticePlan::staleNotice(last, last.adding(20 * 86400)), stale);
    // Before 1970 the seconds are truncated toward zero, not down.
    EXPECT_EQ(NoticePlan::staleNotice(Date::fromUnix(-5.5), Date::fromUnix(1e6))->key, "stale--5");
    // A date that is not a number gives no notice, just like a missing one.
    EXPECT_EQ(NoticePlan::staleNotice(Date{std::nan("")}, last), std::nullopt);
}

TEST(NoticePlan, Filter) {
    const std::set<std::string> none;
    const std::set<std::string> sent = {"full-B1"};
    EXPECT_EQ(NoticePlan::filter(full, true, false, none), full);
    // Keys are compared whole: the sent key "full-B" does not hold back "full-B1".
    EXPECT_EQ(NoticePlan::filter(full, true, false, {"full-B"}), full);
    EXPECT_EQ(NoticePlan::filter(full, true, false, sent), std::nullopt);
    // A notice passes only with the first flag true, the second false and its key not yet sent.
    // This call and the next break one flag condition each.
    EXPECT_EQ(NoticePlan::filter(full, true, true, none), std::nullopt);
    EXPECT_EQ(NoticePlan::filter(full, false, false, none), std::nullopt);
    EXPECT_EQ(NoticePlan::filter(std::nullopt, true, false, none), std::nullopt);
    EXPECT_EQ(NoticePlan::fullKey("B1"), "full-B1");
}

}  // namespace
