/*
 * Checks global key combinations against a running X server: the tests bind names to combinations,
 * type keys with xdotool and wait for the names to come back. The registrar is one shared object
 * for the whole process, so what a test binds, holds or hooks into it lasts until the teardown
 * undoes it. Refusal is provoked by a second X connection that takes the combination first.
 */
#include "LarkspurUI/GlobalHotKeys.h"
#include "LarkspurUI/core/KeyboardLayout.h"

#include "X11Harness.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace larkspur::ui {
namespace {

using test::waitUntil;
using test::xdotool;

// Option stands for Alt here: the tests type this as ctrl+alt+k and grab it in X with Control and
// Mod1.
const Shortcut controlAltK{.keyCode = 0x28,
                           .modifiers = Shortcut::Modifiers{Shortcut::Modifiers::control, Shortcut::Modifiers::option}};

class GlobalHotKeysX11 : public test::X11Test {
protected:
    // Undoes whatever a test left behind, even one that an assertion ended while the registrar was
    // held. The refusal callback goes before set() is called, because it may refer to a local
    // variable of a test body that has already returned.
    void TearDown() override {
        if (IsSkipped()) return;
        HotKeys& keys = GlobalHotKeys::shared();
        keys.hold("recording", false);
        keys.onRefused = nullptr;
        keys.set({}, nullptr);
    }

    HotKeys::Refusals bind() {
        return GlobalHotKeys::shared().set({{"launch", controlAltK}},
                                           [this](const std::string& name) { presses.push_back(name); });
    }

    std::vector<std::string> presses;
};

TEST_F(GlobalHotKeysX11, ARegisteredCombinationFiresOncePerPress) {
    EXPECT_EQ(bind(), HotKeys::Refusals{});
    EXPECT_EQ(GlobalHotKeys::shared().registeredCount(), 1u);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+k"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !presses.empty(); }));
    // A plain k and a second press: only the combination counts, once each time.
    ASSERT_EQ(xdotool({"key", "k", "ctrl+alt+k"}), 0);
    // The wait also ends with more than two presses. The plain k was typed before the combination,
    // so if it had fired, its name would be in the list by now.
    ASSERT_TRUE(waitUntil([&] { return presses.size() >= 2; }));
    EXPECT_EQ(presses, (std::vector<std::string>{"launch", "launch"}));
}

TEST_F(GlobalHotKeysX11, ACombinationAnotherClientHoldsIsRefusedAndReportedOnce) {
    // X lets one client at a time grab a given key and modifier combination. The grab ends when
    // this connection closes at the end of the test.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> other(xcb_connect(nullptr, nullptr),
                                                                              &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(other.get()), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other.get())).data->root;
    const auto k = KeyboardLayout::xKeyCode(controlAltK.keyCode);
    ASSERT_TRUE(k);
    const auto cookie = xcb_grab_key_checked(other.get(), 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, uint8_t(*k),
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Waits for the server's answer, so the grab is in place before the registrar asks for the
    // same combination.
    ASSERT_EQ(xcb_request_check(other.get(), cookie), nullptr);

    std::vector<HotKeys::Refusals> reports;
    GlobalHotKeys::shared().onRefused = [&](const HotKeys::Refusals& names) { reports.push_back(names); };
    EXPECT_EQ(bind(), HotKeys::Refusals{"launch"});
    EXPECT_EQ(reports, std::vector<HotKeys::Refusals>{HotKeys::Refusals{"launch"}});
    EXPECT_EQ(GlobalHotKeys::shared().registeredCount(), 0u);
}

TEST_F(GlobalHotKeysX11, AHeldRegistrarLetsTheCombinationGo) {
    const Shortcut controlAltJ{.keyCode = 0x26, .modifiers = controlAltK.modifiers};
    GlobalHotKeys::shared().set({{"launch", controlAltK}, {"sentinel", controlAltJ}},
                                [this](const std::string& name) { presses.push_back(name); });
    // Holding suspends the bindings without forgetting them: after the release, the sentinel fires
    // with no second call to set().
    GlobalHotKeys::shared().hold("recording", true);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+k"}), 0);
    GlobalHotKeys::shared().hold("recording", false);
    // X delivers in order: once the sentinel's press is in, the held one would be too.
    ASSERT_EQ(xdotool({"key", "ctrl+alt+j"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !presses.empty(); }));
    EXPECT_EQ(presses, std::vector<std::string>{"sentinel"});
}

}  // namespace
}  // namespace larkspur::ui
