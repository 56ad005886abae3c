/*
 * Checks how a shortcut recorder turns key presses, clicks outside it and focus loss into a set,
 * cleared or cancelled shortcut. The hot keys run on a backend that only logs, so the order of its
 * entries shows when they were released and taken back. A field wraps one recorder and gathers
 * what its callbacks report. Recorders share the hot keys they suspend while recording and the
 * static current() pointer, so starting one ends another.
 */
#include "LarkspurUI/core/ShortcutRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace larkspur::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

// Code 0 is a real key, the letter A, so a zero key code cannot stand for "no key".
constexpr uint16_t keyK = 40, keyL = 37, keyA = 0, keyF5 = 96, escape = 53, deleteKey = 51, forwardDelete = 117;

// A window system that takes every combination and logs each registration and release.
struct LoggingBackend : HotKeyBackend {
    // Borrowed from the fixture, which must keep the list alive as long as the backend.
    std::vector<std::string>* log;
    explicit LoggingBackend(std::vector<std::string>* log) : log(log) {}
    // The callback is dropped, so no hot key ever fires in these tests.
    void install(std::function<void(uint32_t)>) override {}
    bool registerKey(uint32_t, const Shortcut&) override {
        // Reporting success makes the shortcut count as registered, so a later suspension has
        // something to release.
        log->push_back("register");
        return true;
    }
    void unregisterKey(uint32_t) override { log->push_back("unregister"); }
};

struct Field {
    // An entry of nullopt means the shortcut was cleared; an empty list means nothing was
    // reported.
    std::vector<std::optional<Shortcut>> changes;
    int beeps = 0;
    std::vector<std::string> watching;
    // Declared last so that it is destroyed first, while the lists its callbacks write to still
    // exist.
    ShortcutRecorder recorder;

    // The callbacks capture this, so a field has to stay where it was built: a copy or move would
    // leave them writing to the old one.
    explicit Field(HotKeys& hotKeys)
        : recorder(hotKeys, {.onChange = [this](std::optional<Shortcut> shortcut) { changes.push_back(shortcut); },
                             .beep = [this] { ++beeps; },
                             .watch = [this](ShortcutRecorder::Window) { watching.push_back("watch"); },
                             .unwatch = [this] { watching.push_back("unwatch"); },
                             .changed = {}}) {}
};

class ShortcutRecorderTest : public testing::Test {
protected:
    ShortcutRecorderTest() {
        // With exactly one shortcut set, a suspension logs one "unregister" and its end one
        // "register".
        hotKeys.set({{"show", Shortcut{.keyCode = keyA, .modifiers = Modifiers::command}}}, [](const std::string&) {});
        // Drops the entry made by set(), so each test reads the log from its own first step.
        log.clear();
    }
    const int window = 0;
    // Only the address matters: it identifies the window and nothing reads through it.
    const ShortcutRecorder::Window key = &window;

    // The order of these three matters: the backend writes to the log and the recorder uses the
    // hot keys, so each must outlive the member declared after it.
    std::vector<std::string> log;
    HotKeys hotKeys{std::make_unique<LoggingBackend>(&log)};
    Field field{hotKeys};
};

TEST_F(ShortcutRecorderTest, ACombinationIsSetAndRecordingStopsAndReleasesTheHotKeys) {
    // Starting does four things at once: it marks the recorder as current, suspends the hot keys,
    // begins watching and sets recording. The accepted press below undoes all of them.
    field.recorder.start(key);
    EXPECT_TRUE(field.recorder.recording());
    EXPECT_EQ(ShortcutRecorder::current(), &field.recorder);
    EXPECT_TRUE(hotKeys.isSuspended());
    EXPECT_EQ(log, std::vector<std::string>{"unregister"});

    field.recorder.keyPress(keyK, Modifiers::command);
    const Shortcut commandK{.keyCode = keyK, .modifiers = Modifiers::command};
    EXPECT_EQ(field.changes, std::vector<std::optional<Shortcut>>{commandK});
    EXPECT_FALSE(field.recorder.recording());
    EXPECT_EQ(ShortcutRecorder::current(), nullptr);
    EXPECT_FALSE(hotKeys.isSuspended());
    EXPECT_EQ(log, (std::vector<std::string>{"unregister", "register"}));
    EXPECT_EQ(field.watching, (std::vector<std::string>{"watch", "unwatch"}));
}

TEST_F(ShortcutRecorderTest, KeyPressesFollowTheRecordingRule) {
    const Shortcut optionCommandL{.keyCode = keyL, .modifiers = Modifiers{Modifiers::option, Modifiers::command}};
    const Shortcut commandDelete{.keyCode = deleteKey, .modifiers = Modifiers::command};
    // Without allowAny a press needs a modifier other than shift, unless it is an F-key. Plain
    // escape and the plain delete keys keep their meaning even with allowAny, while delete with
    // command is an ordinary combination.
    const struct {
        const char* name;
        bool allowAny;
        uint16_t keyCode;
        Modifiers modifiers;
        // A refusal and a cancel both leave changes empty; this flag and the beep tell them apart:
        // true and 1 for a refusal, false and 0 for a cancel.
        bool records;  // still recording afterwards
        std::vector<std::optional<Shortcut>> changes;
        int beeps;
    } cases[] = {
        {"a plain letter is refused", false, keyA, Modifiers{}, true, {}, 1},
        {"shift is no modifier", false, keyA, Modifiers::shift, true, {}, 1},
        {"shift with allowAny", true, keyA, Modifiers::shift, false, {Shortcut{.keyCode = keyA, .modifiers = Modifiers::shift}}, 0},
        {"a plain letter with allowAny", true, keyA, Modifiers{}, false, {Shortcut{.keyCode = keyA}}, 0},
        {"an F-key alone", false, keyF5, Modifiers{}, false, {Shortcut{.keyCode = keyF5}}, 0},
        {"option and command", false, keyL, optionCommandL.modifiers, false, {optionCommandL}, 0},
        {"escape cancels", false, escape, Modifiers{}, false, {}, 0},
        {"escape cancels with allowAny", true, escape, Modifiers{}, false, {}, 0},
        {"delete clears", false, deleteKey, Modifiers{}, false, {std::nullopt}, 0},
        {"forward delete clears with allowAny", true, forwardDelete, Modifiers{}, false, {std::nullopt}, 0},
        {"command delete is a combination", false, deleteKey, Modifiers::command, false, {commandDelete}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each case starts with empty lists, and its end releases the hot keys
        // when a refused press has left it recording.
        Field one(hotKeys);
        one.recorder.allowAny = c.allowAny;
        one.recorder.start(key);
        one.recorder.keyPress(c.keyCode, c.modifiers);
        EXPECT_EQ(one.recorder.recording(), c.records);
        EXPECT_EQ(one.recorder.refused(), c.beeps > 0);
        EXPECT_EQ(one.changes, c.changes);
        EXPECT_EQ(one.beeps, c.beeps);
        EXPECT_EQ(hotKeys.isSuspended(), c.records);
    }
}

TEST_F(ShortcutRecorderTest, ARefusedPressKeepsRecordingUntilACombinationComes) {
    field.recorder.start(key);
    field.recorder.keyPress(keyA, Modifiers{});
    EXPECT_TRUE(field.recorder.refused());
    field.recorder.keyPress(keyL, Modifiers{Modifiers::option, Modifiers::command});
    EXPECT_FALSE(field.recorder.recording());
    EXPECT_EQ(field.changes.size(), 1u);
    // A new recording starts without the refused mark of the earlier one.
    field.recorder.start(key);
    EXPECT_FALSE(field.recorder.refused());
}

TEST_F(ShortcutRecorderTest, ASecondFieldStopsTheFirstThenHoldsAgain) {
    Field second(hotKeys);
    field.recorder.start(key);
    second.recorder.start(key);
    EXPECT_FALSE(field.recorder.recording());
    EXPECT_TRUE(second.recorder.recording());
    EXPECT_EQ(ShortcutRecorder::current(), &second.recorder);
    // Released with the first, taken again for the second.
    EXPECT_EQ(log, (std::vector<std::string>{"unregister", "register", "unregister"}));
    // Toggling a recording field stops it and reports no change, just like a cancel.
    second.recorder.toggle(key);  // a click on it
    EXPECT_FALSE(second.recorder.recording());
    EXPECT_TRUE(second.changes.empty());
}

TEST_F(ShortcutRecorderTest, PressesOutsideTheFieldAndFocusLossStopIt) {
    const int other = 0;
    // Covers x from 10 to 138 and y from 10 to 36. The far edge counts as outside: 10 + 26 = 36,
    // so the press at y 36 stops the recording.
    const ShortcutRecorder::Frame frame{.x = 10, .y = 10, .width = 128, .height = 26};
    const struct {
        const char* name;
        ShortcutRecorder::Window window;
        ShortcutRecorder::Point point;
        bool records;
    } cases[] = {
        {"on the field", key, {20, 20}, true},
        {"elsewhere in the window", key, {200, 20}, false},
        {"just below the field", key, {20, 36}, false},
        {"in another window", &other, {20, 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field.recorder.start(key);
        field.recorder.leftPress(c.window, c.point, frame);
        EXPECT_EQ(field.recorder.recording(), c.records);
        // Ends the case that is still recording, so that the next one starts from a stopped
        // recorder.
        field.recorder.stop();
    }
    field.recorder.start(key);
    field.recorder.focusLost();
    EXPECT_FALSE(field.recorder.recording());
    EXPECT_TRUE(field.changes.empty());
}

TEST_F(ShortcutRecorderTest, ARecorderEndingWhileRecordingReleasesTheHotKeys) {
    {
        // The inner scope destroys the field in the middle of a recording, with no stop() before
        // it. The recorder itself must then resume the hot keys and clear current(), which would
        // otherwise point to a dead object.
        Field gone(hotKeys);
        gone.recorder.start(key);
        EXPECT_TRUE(hotKeys.isSuspended());
    }
    EXPECT_FALSE(hotKeys.isSuspended());
    EXPECT_EQ(ShortcutRecorder::current(), nullptr);
}

}  // namespace
}  // namespace larkspur::ui
