/*
 * Checks the model's notices from the post to the bookkeeping, against a recording notifier and
 * the stored defaults. A notice has to pass the switch, the refusal known to the model, the window
 * in front and the list of keys sent before. Once the notifier takes it, its key joins that list,
 * which holds the same notice back the next time. The tests prepare defaults and notifier, build a
 * model on them, act, and compare what was posted with the keys stored.
 */
#include "Orrery/tests/ModelFixture.h"
#include "testing/model/ModelProbe.h"

#include "OrreryCore/texts/NoticePlan.h"
#include "OrreryCore/texts/WordsHistory.h"

#include <string>
#include <vector>

namespace orrery::test {
namespace {

using ModelNoticeTest = ModelFixture;

// The key tells whether a notice was sent before: fullKey("B") gives "full-B", the text the tests
// expect as the posted id and in the stored list. The kind carries only the drive's name, so
// notices for two backups differ here by their key alone.
Notice full(const std::string& backupId) {
    return Notice{.kind = Notice::Kind::full("Drive"), .key = NoticePlan::fullKey(backupId)};
}

// A list that was never stored reads as empty, so tests can compare it before anything was sent.
std::vector<std::string> sent(larkspur::UserDefaults& defaults) {
    return defaults.texts("noticesSent").value_or(std::vector<std::string>{});
}

TEST_F(ModelNoticeTest, APassedNoticeIsPostedInWordsAndItsKeyKept) {
    defaults().set("notices", true);
    const auto model = make();
    model->notices()->postNotice(full("B"));
    ASSERT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(notifier.posted[0], (RecordingNotifier::Posted{.id = "full-B",
                                                             .title = Words::noticeTitle(Notice::Kind::full("Drive")),
                                                             .body = Words::noticeBody(Notice::Kind::full("Drive"))}));
    EXPECT_EQ(sent(defaults()), std::vector<std::string>{"full-B"});
}

TEST_F(ModelNoticeTest, ANoticeThatMayNotShowPostsNothing) {
    struct Case {
        const char* name;
        bool on;
        bool refused;
        bool inFront;
        std::vector<std::string> sentBefore;
    };
    const Case cases[] = {
        {"notices off", false, false, false, {}},
        {"refused by the system", true, true, false, {}},
        {"main window in front", true, false, true, {}},
        {"sent before", true, false, false, {"full-B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.posted.clear();
        defaults().set("notices", c.on);
        defaults().set("noticesSent", c.sentBefore);
        // Marked as asked, so that the case rests on the refusal read below and not on a first
        // ask.
        defaults().set("noticesAsked", true);
        notifier.refuses = c.refused;
        const auto model = make();
        // The model keeps the refusal it last read, so the notifier's answer has to be fetched
        // before the post is judged.
        model->notices()->refreshNoticesRefused();
        windowInFront = c.inFront;
        model->notices()->postNotice(full("B"));
        // No notice at all is accepted too and must leave the posts and the list alone.
        model->notices()->postNotice(std::nullopt);
        EXPECT_TRUE(notifier.posted.empty());
        // The list stays exactly as it was: with "full-B" sent before it still holds one key, not
        // two.
        EXPECT_EQ(sent(defaults()), c.sentBefore);
    }
}

TEST_F(ModelNoticeTest, ANoticeTheSystemDidNotTakeIsNotMarkedSent) {
    defaults().set("notices", true);
    const auto model = make();
    // The notifier still records the attempt but reports that it was not taken, hence one post and
    // no key.
    notifier.accepts = false;
    model->notices()->postNotice(full("B"));
    EXPECT_EQ(notifier.posted.size(), 1u);
    EXPECT_TRUE(sent(defaults()).empty());

    // Once a notification service answers, the same notice still reaches the user.
    notifier.accepts = true;
    model->notices()->postNotice(full("B"));
    EXPECT_EQ(notifier.posted.size(), 2u);
    EXPECT_EQ(sent(defaults()), std::vector<std::string>{"full-B"});
}

TEST_F(ModelNoticeTest, ANoticeTheSystemDroppedLaterComesAgainOnceNoticesAreSwitchedOnAgain) {
    defaults().set("notices", true);
    defaults().set("noticesAsked", true);
    defaults().set("noticesSent", std::vector<std::string>{"full-A", "stale-5"});
    const auto model = make();
    model->notices()->postNotice(full("B"));
    ASSERT_EQ(sent(defaults()), (std::vector<std::string>{"full-A", "stale-5", "full-B"}));

    // A late failure does two things: it takes the key out of the list, leaving the others in
    // their order, and it marks notices as refused.
    model->notices()->noticeFailed("full-B");
    EXPECT_EQ(sent(defaults()), (std::vector<std::string>{"full-A", "stale-5"}));
    EXPECT_TRUE(model->notices()->noticesRefused());
    model->notices()->postNotice(full("B"));
    EXPECT_EQ(notifier.posted.size(), 1u) << "refused until the refusal is read again";

    // The ask was made before, so switching on again reads the refusal anew instead of asking.
    // That clears the mark the failure left, and "full-B" may be posted a second time.
    model->notices()->setNoticesOn(false);
    model->notices()->setNoticesOn(true);
    EXPECT_FALSE(model->notices()->noticesRefused());
    model->notices()->postNotice(full("B"));
    ASSERT_EQ(notifier.posted.size(), 2u);
    EXPECT_EQ(notifier.posted[1].id, "full-B");
    EXPECT_EQ(sent(defaults()), (std::vector<std::string>{"full-A", "stale-5", "full-B"}));
}

TEST_F(ModelNoticeTest, OnlyTheLast200KeysAreKept) {
    std::vector<std::string> before;
    // The keys k0 to k199 fill the list. The posted key would be the 201st, so the oldest, k0, is
    // dropped and k1 comes first.
    for (int i = 0; i < 200; ++i) before.push_back("k" + std::to_string(i));
    defaults().set("notices", true);
    defaults().set("noticesSent", before);
    const auto model = make();
    model->notices()->postNotice(full("B"));
    const auto after = sent(defaults());
    ASSERT_EQ(after.size(), 200u);
    EXPECT_EQ(after.front(), "k1");
    EXPECT_EQ(after.back(), "full-B");
}

TEST_F(ModelNoticeTest, ClearingRemovesOnlyThatBackupsFullKey) {
    // "look-A-1f" names the same backup but is another kind of key, so it must survive.
    defaults().set("noticesSent", std::vector<std::string>{"full-A", "look-A-1f", "full-B", "stale-5"});
    const auto model = make();
    model->notices()->clearNotices("A");
    EXPECT_EQ(sent(defaults()), (std::vector<std::string>{"look-A-1f", "full-B", "stale-5"}));
}

TEST_F(ModelNoticeTest, TheStaleNoticeComesOnceAWeekAfterTheLastBackup) {
    defaults().set("notices", true);
    const auto model = make();
    model->drive()->setLastBackup(BackupModel::LastBackup{.date = now, .added = 3});
    // Six days after the backup is too early; the further 86,400 seconds below make it seven.
    now.sinceReference += 6 * 86'400;
    model->triggers()->checkStaleBackup();
    EXPECT_TRUE(notifier.posted.empty());

    now.sinceReference += 86'400;
    model->triggers()->checkStaleBackup();
    // A second look at the same moment must not post again.
    model->triggers()->checkStaleBackup();
    ASSERT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(notifier.posted[0].id.rfind("stale-", 0), 0u);
}

TEST_F(ModelNoticeTest, TheFirstSwitchOnRefusesNoticesUnlessTheAskIsGranted) {
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "not granted");
        // Reset in each pass, so that the switch below counts as the first one and asks.
        defaults().set("noticesAsked", false);
        notifier.granted = granted;
        const auto model = make();
        // Refused before, as after a notice the system dropped: a granted ask clears it.
        if (granted) model->notices()->noticeFailed("full-X");
        model->notices()->setNoticesOn(true);
        EXPECT_EQ(model->notices()->noticesRefused(), !granted);
    }
}

TEST_F(ModelNoticeTest, SwitchingOnAsksOnceThenRereadsTheRefusal) {
    const auto model = make();
    // The notifier would report a refusal, but the first switch on goes by the answer to the ask.
    // Only the second one reads the refusal, so the model says refused at the end and not before.
    notifier.refuses = true;
    model->notices()->setNoticesOn(true);
    EXPECT_EQ(defaults().boolean("notices"), true);
    EXPECT_EQ(defaults().boolean("noticesAsked"), true);
    EXPECT_EQ(notifier.asks, 1);
    EXPECT_FALSE(model->notices()->noticesRefused());

    model->notices()->setNoticesOn(false);
    EXPECT_EQ(defaults().boolean("notices"), false);
    model->notices()->refreshNoticesRefused();
    EXPECT_EQ(notifier.refusalReads, 0) << "off: the refusal is not read";

    model->notices()->setNoticesOn(true);
    EXPECT_EQ(notifier.asks, 1);
    EXPECT_EQ(notifier.refusalReads, 1);
    EXPECT_TRUE(model->notices()->noticesRefused());
}

}  // namespace
}  // namespace orrery::test
