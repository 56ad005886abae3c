/*
 * Checks global shortcuts: a map from names to key combinations is registered with a backend under
 * numeric ids, and a press reported by id is turned back into a name for the handler. A pass lets
 * go of the old registrations, numbers the bindings in name order and reports those the backend
 * refuses. Holds, each with a reason, suspend registration until the last reason is released. The
 * closing tests cover the switch that turns hot keys off and how keys are shown as text.
 */
#include "LarkspurUI/core/HotKeys.h"

#include "LarkspurUI/core/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace larkspur::ui {
namespace {

using Refusals = HotKeys::Refusals;

const Shortcut keyA{.keyCode = 0x00, .modifiers = Shortcut::Modifiers::command};
const Shortcut keyB{.keyCode = 0x0B, .modifiers = Shortcut::Modifiers::command};
const Shortcut taken{.keyCode = 0x28, .modifiers = Shortcut::Modifiers::control};

// A window system that refuses `taken` and remembers what is registered.
struct FakeBackend : HotKeyBackend {
    int installs = 0;
    std::function<void(uint32_t)> pressed;
    std::map<uint32_t, Shortcut> registered;

    void install(std::function<void(uint32_t)> p) override {
        ++installs;
        // Kept so that a test can play the window system and report a press by its id.
        pressed = std::move(p);
    }
    bool registerKey(uint32_t id, const Shortcut& shortcut) override {
        // A refused key leaves no trace in the map, so the map shows exactly what would react to a
        // press.
        if (shortcut == taken) return false;
        registered.emplace(id, shortcut);
        return true;
    }
    void unregisterKey(uint32_t id) override { registered.erase(id); }
};

struct Registrar {
    // Owned by the keys member below; this pointer is for looking inside. It must be declared
    // first, because members are initialised in order and the next one reads it.
    FakeBackend* backend = new FakeBackend;
    HotKeys keys{std::unique_ptr<HotKeyBackend>(backend)};
    std::vector<Refusals> reports;
    std::vector<std::string> presses;

    Registrar() {
        // Set before the first bindings arrive, since a refusal is reported during the pass that
        // finds it.
        keys.onRefused = [this](const Refusals& names) { reports.push_back(names); };
    }
    Refusals set(std::map<std::string, Shortcut> bindings) {
        return keys.set(std::move(bindings), [this](const std::string& name) { presses.push_back(name); });
    }
};

TEST(HotKeys, BindingsAreRegisteredInNameOrderFromOne) {
    Registrar r;
    EXPECT_EQ(r.set({{"b", keyB}, {"a", keyA}}), Refusals{});
    // The bindings were given as b, a, but the map sorts by name, so a gets id 1 and b gets id 2.
    EXPECT_EQ(r.backend->registered, (std::map<uint32_t, Shortcut>{{1, keyA}, {2, keyB}}));
    EXPECT_EQ(r.keys.registeredCount(), 2u);
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(r.backend->installs, 1);
}

TEST(HotKeys, ARefusedBindingUsesUpItsIdAndIsReportedOnce) {
    Registrar r;
    EXPECT_EQ(r.set({{"a", taken}, {"b", keyB}}), Refusals{"a"});
    // Id 1 went to the refused a and is not reused, so b keeps 2 and a press of 2 still finds the
    // right name.
    EXPECT_EQ(r.backend->registered, (std::map<uint32_t, Shortcut>{{2, keyB}}));
    EXPECT_EQ(r.reports, std::vector<Refusals>{Refusals{"a"}});
    r.backend->pressed(2);
    EXPECT_EQ(r.presses, std::vector<std::string>{"b"});
}

TEST(HotKeys, RefusalsReachOnlyAReportSetBeforeThePass) {
    FakeBackend* backend = new FakeBackend;
    HotKeys keys{std::unique_ptr<HotKeyBackend>(backend)};
    // No report function is set yet, so the return value is the one place where this refusal
    // shows.
    EXPECT_EQ(keys.set({{"a", taken}}, nullptr), Refusals{"a"});
    int reports = 0;
    keys.onRefused = [&](const Refusals&) { ++reports; };
    EXPECT_EQ(reports, 0);
    // Runs another pass over the stored bindings, which meets the same refusal and can now report
    // it.
    keys.apply();
    EXPECT_EQ(reports, 1);
}

TEST(HotKeys, AnEmptyMapLetsEverythingGoAndReportsNothing) {
    Registrar r;
    r.set({{"a", keyA}, {"b", taken}});
    // The first pass reported b. Clearing that makes the check below speak for the empty map
    // alone.
    r.reports.clear();
    EXPECT_EQ(r.set({}), Refusals{});
    EXPECT_TRUE(r.backend->registered.empty());
    EXPECT_EQ(r.keys.registeredCount(), 0u);
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(r.backend->installs, 1);  // once per registrar
}

TEST(HotKeys, HoldingForRecordingLetsGoUntilReleased) {
    Registrar r;
    r.set({{"a", keyA}});
    r.keys.hold("recording", true);
    EXPECT_TRUE(r.keys.isSuspended());
    EXPECT_EQ(r.keys.registeredCount(), 0u);
    EXPECT_TRUE(r.backend->registered.empty());
    // Holding again for the same reason does not add up: the single release further down is enough
    // to end it.
    r.keys.hold("recording", true);
    EXPECT_TRUE(r.keys.isSuspended());

    EXPECT_EQ(r.set({{"a", keyA}, {"z", taken}}), Refusals{});  // stored, nothing registered or reported
    EXPECT_TRUE(r.backend->registered.empty());
    EXPECT_TRUE(r.reports.empty());

    r.keys.hold("recording", false);
    EXPECT_FALSE(r.keys.isSuspended());
    // The release makes up for the pass that was put off. Numbering starts at 1 again, and z's
    // refusal is reported now.
    EXPECT_EQ(r.backend->registered, (std::map<uint32_t, Shortcut>{{1, keyA}}));
    EXPECT_EQ(r.reports, std::vector<Refusals>{Refusals{"z"}});
}

TEST(HotKeys, EveryReasonMustBeReleasedAndAnUnheldOneChangesNothing) {
    Registrar r;
    // A binding that is refused in each pass makes the number of reports a count of the passes.
    r.set({{"a", taken}});
    r.keys.hold("never held", false);
    EXPECT_EQ(r.reports.size(), 1u);  // no second pass
    r.keys.hold("recording", true);
    r.keys.hold("menu", true);
    r.keys.hold("recording", false);
    EXPECT_TRUE(r.keys.isSuspended());
    // One reason is still held, so releasing the other must not start a pass.
    EXPECT_EQ(r.reports.size(), 1u);
    r.keys.hold("menu", false);
    EXPECT_FALSE(r.keys.isSuspended());
    EXPECT_EQ(r.reports.size(), 2u);
}

TEST(HotKeys, APressCallsTheHandlerOnceWithItsName) {
    Registrar r;
    r.set({{"a", keyA}, {"b", keyB}});
    r.backend->pressed(2);
    EXPECT_EQ(r.presses, std::vector<std::string>{"b"});
    r.backend->pressed(7);  // no such id
    EXPECT_EQ(r.presses.size(), 1u);

    // Id 1 is registered after this, so the press below reaches a known binding and is dropped
    // only for lack of a handler.
    r.keys.set({{"a", keyA}}, nullptr);
    r.backend->pressed(1);  // no handler
    EXPECT_EQ(r.presses.size(), 1u);
}

TEST(HotKeys, IsEnabled) {
    struct Case {
        std::vector<std::string> arguments;
        bool gate, off, enabled;
    };
    // With the gate false, neither the argument nor the off flag counts. With it true, either one
    // disables the keys. The argument must match exactly, so "--no-hotkeys=1" has no effect.
    const Case cases[] = {
        {{"app", "--no-hotkeys"}, false, true, true},
        {{"app", "--no-hotkeys"}, true, false, false},
        {{"app", "--no-hotkeys=1"}, true, false, true},
        {{"app"}, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeys::isEnabled(c.arguments, c.gate, c.off), c.enabled) << c.gate << c.off << c.arguments.back();
}

// On the US layout, without an X server.
class UsLayout : public testing::Test {
protected:
    // Runs before each test so that the layout is looked up from the environment: without DISPLAY
    // there is no X server to ask, and xkbcommon takes its default layout from the variable set
    // here.
    void SetUp() override {
        ::unsetenv("DISPLAY");
        ::setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    }
};

TEST_F(UsLayout, DisplayUsesTheLayoutsCharacter) {
    // Modifier signs come before the character, Shift ahead of Command. The letter is shown as a
    // capital, although the layout itself gives a small one, as the "k" in the last test shows.
    EXPECT_EQ(HotKeys::display(0, Shortcut::Modifiers{Shortcut::Modifiers::shift, Shortcut::Modifiers::command}),
              "\u21e7\u2318A");
    EXPECT_EQ(HotKeys::display(0x2C, Shortcut::Modifiers::control), "\u2303/");
}

TEST_F(UsLayout, KeysTypingNothingVisibleHaveNoCharacter) {
    EXPECT_EQ(KeyboardLayout::character(49), std::nullopt);   // the space bar
    EXPECT_EQ(KeyboardLayout::character(36), std::nullopt);   // Return
    EXPECT_EQ(KeyboardLayout::character(0x0A), std::nullopt); // not in the table
    EXPECT_EQ(KeyboardLayout::character(0x28), "k");
}

}  // namespace
}  // namespace larkspur::ui
