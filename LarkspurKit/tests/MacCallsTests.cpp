/*
 * Checks the guard that stops a model under the test host from using live system calls, and the
 * recorder whose calls tests use instead. The refusal text depends on two flags, require ends the
 * process when there is one, and the recorder hands out a MacCalls that answers from its fields
 * and leaves the arguments there. So a test sets the answers, makes the calls and then reads the
 * fields.
 */
#include "LarkspurKit/MacCalls.h"

#include "testing/RecordingCalls.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

TEST(MacCalls, RefusesTheLiveValueOnlyUnderTheTestHost) {
    EXPECT_EQ(MacCalls::refusal(true, true),
              "a model under the test host holds the live system calls: pass recording ones");
    EXPECT_EQ(MacCalls::refusal(true, false), std::nullopt);
    EXPECT_EQ(MacCalls::refusal(false, true), std::nullopt);
    EXPECT_EQ(MacCalls::refusal(false, false), std::nullopt);
}

TEST(MacCallsDeathTest, RequireEndsTheProcessForALiveValueUnderTheTestHost) {
    orrery::test::RecordingCalls recording;
    const MacCalls recorded = recording.calls();
    MacCalls::require(recorded, true);
    // Everything but the live flag comes from the recorder, so the flag alone decides the outcome.
    const MacCalls live(true, recorded.loginStatus, recorded.setLogin, recorded.openLoginItems, recorded.quit,
                        recorded.open, recorded.reveal, recorded.openPanel, recorded.savePanel, recorded.pasteboard());
    MacCalls::require(live, false);
    // The statement runs in a child process, and the text must appear in what that writes to
    // standard error.
    EXPECT_DEATH(MacCalls::require(live, true), "pass recording ones");
}

TEST(MacCalls, TheRecordingValueRecordsAndAnswers) {
    orrery::test::RecordingCalls recording;
    recording.loginStatus = LoginItem::Status::needsApproval;
    recording.saveAnswer = Url::parse("file:///tmp/a.csv");
    MacCalls calls = recording.calls();
    EXPECT_FALSE(calls.isLive());

    EXPECT_EQ(calls.loginStatus(), LoginItem::Status::needsApproval);
    calls.setLogin(true);
    calls.open(*Url::parse("https://example.org/"));
    calls.reveal({*Url::parse("file:///tmp/a")});
    // No answer was set for this panel, so the list is empty, but the ask is still recorded.
    EXPECT_TRUE(calls.openPanel(OpenAsk{.folders = true}).empty());
    EXPECT_EQ(calls.savePanel(SaveAsk{.name = "a.csv"}), recording.saveAnswer);
    calls.pasteboard()->setText("copied");
    calls.quit();

    EXPECT_EQ(recording.loginSets, std::vector<bool>{true});
    EXPECT_EQ(recording.opened, std::vector<Url>{*Url::parse("https://example.org/")});
    EXPECT_EQ(recording.revealed.size(), 1u);
    EXPECT_EQ(recording.openAsks, std::vector<OpenAsk>{OpenAsk{.folders = true}});
    EXPECT_EQ(recording.saveAsks.at(0).name, "a.csv");
    EXPECT_EQ(recording.board->text(), "copied");
    EXPECT_EQ(recording.quits, 1);
}

}  // namespace
}  // namespace larkspur
