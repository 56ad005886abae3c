/*
 * Checks when a looping animation is attached to its host and when its time limit ends it. The
 * gate hears of the loop, the window, reduced motion and the limit through its setters, and
 * answers with calls to a host and a deadline. One recorder plays both parts and writes all calls
 * into a single log, so the tests can check the order between the two. Each test changes an input
 * and then takes the log, which holds only the calls made since the last take.
 */
#include "LarkspurUI/core/LoopGate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace larkspur::ui {
namespace {

// Records what the gate does to the loop; its deadline fires when the test says so.
struct Recorder : LoopGate::Host, LoopGate::Deadline {
    std::vector<std::string> log;
    std::function<void()> pending;

    void attach() override { log.push_back("attach"); }
    void detach() override { log.push_back("detach"); }
    void arm(double seconds, std::function<void()> fired) override {
        // The cast drops fractions, so limits in these tests should be whole seconds to be told
        // apart in the log.
        log.push_back("arm " + std::to_string(static_cast<int>(seconds)));
        pending = std::move(fired);
    }
    void cancel() override {
        log.push_back("cancel");
        pending = nullptr;
    }
    // Call it only while a deadline is pending; an empty function would throw. The callback is
    // moved out and `pending` cleared before the call, so a deadline armed from inside the
    // callback would not be wiped afterwards.
    void fire() {
        auto fired = std::move(pending);
        pending = nullptr;
        fired();
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;
// `covered` and `hidden` each differ from `shown` in one flag, so a detach can be put down to that
// flag.
constexpr LoopGate::Window shown{.inWindow = true, .visible = true, .uncovered = true};
constexpr LoopGate::Window covered{.inWindow = true, .visible = true, .uncovered = false};
constexpr LoopGate::Window hidden{.inWindow = true, .visible = false, .uncovered = true};

class LoopGateTest : public testing::Test {
protected:
    // Must stay declared before the gate, which is built with references to it and is destroyed
    // first.
    Recorder recorder;
    LoopGate gate{recorder, recorder};
};

TEST_F(LoopGateTest, AttachesOnceInAVisibleUncoveredWindowAndFromTheStartAfterACover) {
    gate.setLoop(true);
    EXPECT_FALSE(gate.attached());  // not in a window
    EXPECT_EQ(recorder.take(), Log{});

    gate.setWindow(shown);
    gate.setWindow(shown);  // a second notice attaches no second copy
    EXPECT_EQ(recorder.take(), (Log{"attach"}));

    // Covering the window detaches the loop, and showing it again makes a fresh attach, so the
    // loop does not resume where it was.
    gate.setWindow(covered);
    gate.setWindow(shown);
    EXPECT_EQ(recorder.take(), (Log{"detach", "attach"}));
    gate.setWindow({});  // out of the window
    EXPECT_EQ(recorder.take(), (Log{"detach"}));
}

TEST_F(LoopGateTest, ReducedMotionHoldsTheLoopOffUntilItIsTurnedOff) {
    gate.setReduceMotion(true);
    gate.setLoop(true);
    gate.setWindow(shown);
    EXPECT_EQ(recorder.take(), Log{});
    gate.setReduceMotion(false);
    EXPECT_EQ(recorder.take(), (Log{"attach"}));
    // Setting the value it already has must cause no call.
    gate.setReduceMotion(false);
    EXPECT_EQ(recorder.take(), Log{});
    gate.setReduceMotion(true);
    EXPECT_EQ(recorder.take(), (Log{"detach"}));
}

TEST_F(LoopGateTest, TheTimeLimitStopsTheLoopForGoodUntilANewLoop) {
    gate.setStopsAfter(3);
    gate.setLoop(true);
    gate.setWindow(shown);
    EXPECT_EQ(recorder.take(), (Log{"attach", "arm 3"}));

    // Hidden and shown again before the limit: the pending deadline is not armed again.
    gate.setWindow(hidden);
    // The missing second "arm 3" is the point: the limit runs from the first attach and does not
    // start over when the window returns.
    gate.setWindow(shown);
    EXPECT_EQ(recorder.take(), (Log{"detach", "attach"}));

    recorder.fire();
    EXPECT_TRUE(gate.expired());
    EXPECT_EQ(recorder.take(), (Log{"detach"}));
    gate.setWindow(hidden);
    gate.setWindow(shown);
    EXPECT_EQ(recorder.take(), Log{});

    // The loop was already set to true, yet the call counts as a new loop: it clears the expiry,
    // attaches and arms again. No "cancel" appears, because the old deadline has already fired.
    gate.setLoop(true);
    EXPECT_FALSE(gate.expired());
    EXPECT_EQ(recorder.take(), (Log{"attach", "arm 3"}));
}

TEST_F(LoopGateTest, AHiddenWindowDoesNotStopThePendingDeadline) {
    gate.setStopsAfter(3);
    gate.setLoop(true);
    gate.setWindow(shown);
    gate.setWindow(hidden);
    recorder.take();
    ASSERT_TRUE(recorder.pending);
    // The loop is detached when the limit runs out, so nothing is left to detach; the expiry must
    // still be remembered and keep the next showing from attaching.
    recorder.fire();
    gate.setWindow(shown);
    EXPECT_FALSE(gate.attached());
    EXPECT_EQ(recorder.take(), Log{});
}

TEST_F(LoopGateTest, ANewLoopCancelsThePendingDeadlineAndArmsAnother) {
    gate.setStopsAfter(3);
    gate.setLoop(true);
    gate.setWindow(shown);
    recorder.take();
    gate.setLoop(true);
    // The old loop and its deadline go before the new ones come. With the arming ahead of the
    // cancel, the new deadline would be lost.
    EXPECT_EQ(recorder.take(), (Log{"detach", "cancel", "attach", "arm 3"}));
    gate.setLoop(false);
    EXPECT_EQ(recorder.take(), (Log{"detach", "cancel"}));
    EXPECT_FALSE(gate.deadlinePending());
}

}  // namespace
}  // namespace larkspur::ui
