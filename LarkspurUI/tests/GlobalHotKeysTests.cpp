/*
 * Checks that global hot keys are refused as a group and reported when none can be registered, and
 * that desktop accelerator strings turn into Shortcut values. The last test compares the set of
 * taken shortcuts before and after two of the desktop's bindings are switched off. It works on
 * GSettings' in-memory backend and needs the window manager's schema, skipping itself without it.
 * The hot keys and the settings backend are shared by the whole process, so the tests put back
 * what they change.
 */
#include "LarkspurUI/GlobalHotKeys.h"
#include "LarkspurUI/SystemShortcuts.h"

#include "TestApplication.h"

// Qt's precompiled headers define `signals`, a field name in GIO's headers.
#undef signals
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace larkspur::ui {
namespace {

using M = Shortcut::Modifiers;

TEST(GlobalHotKeys, OffX11EveryBindingIsRefusedAndReported) {
    test::testApplication();
    HotKeys& keys = GlobalHotKeys::shared();
    std::vector<HotKeys::Refusals> reports;
    keys.onRefused = [&](const HotKeys::Refusals& names) { reports.push_back(names); };
    // Expected twice: as the return value of set() and as the single report handed to onRefused.
    const HotKeys::Refusals all{"find", "launch"};
    EXPECT_EQ(keys.set({{"launch", {.keyCode = 0x28, .modifiers = M::control}}, {"find", {.keyCode = 3, .modifiers = M::command}}},
                       [](const std::string&) {}),
              all);
    EXPECT_EQ(reports, std::vector<HotKeys::Refusals>{all});
    EXPECT_EQ(keys.registeredCount(), 0u);
    // The callback refers to the local reports, while the shared object lives on after this test,
    // so it must be cleared before returning.
    keys.onRefused = nullptr;
    keys.set({}, nullptr);
}

TEST(SystemShortcuts, AcceleratorsBecomeShortcuts) {
    struct Case {
        const char* text;
        std::optional<Shortcut> shortcut;
    };
    // The key code of A is 0, so a failed parse has to be nullopt and cannot be signalled by a
    // zero code.
    const Case cases[] = {
        {"<Super>Left", Shortcut{.keyCode = 123, .modifiers = M::command}},
        {"<Primary><Shift>k", Shortcut{.keyCode = 0x28, .modifiers = M{M::control, M::shift}}},
        {"<Control><Alt>Delete", Shortcut{.keyCode = 117, .modifiers = M{M::control, M::option}}},
        {"<Alt>F4", Shortcut{.keyCode = 118, .modifiers = M::option}},
        {"<Super>A", Shortcut{.keyCode = 0, .modifiers = M::command}},
        {"disabled", std::nullopt},
        {"", std::nullopt},
        {"<Hyper>k", std::nullopt},          // a modifier the family's shortcuts cannot hold
        {"<Super>XF86AudioPlay", std::nullopt},  // a key without a stored key code
        {"<Super", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemShortcuts::fromAccelerator(c.text), c.shortcut) << c.text;
}

TEST(SystemShortcuts, TakenListsTheDesktopsEnabledBindingsOnly) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // Looked up first because g_settings_new ends the program when the schema is missing. The
    // default source itself may be null.
    GSettingsSchema* schema =
        source != nullptr ? g_settings_schema_source_lookup(source, "org.gnome.desktop.wm.keybindings", TRUE) : nullptr;
    if (schema == nullptr) GTEST_SKIP() << "the desktop's key-binding schemas are not installed";
    g_settings_schema_unref(schema);

    const Shortcut close{.keyCode = 118, .modifiers = M::option};     // <Alt>F4
    const Shortcut maximize{.keyCode = 126, .modifiers = M::command}; // <Super>Up
    auto before = SystemShortcuts::taken();
    EXPECT_TRUE(before.contains(close));
    EXPECT_TRUE(before.contains(maximize));

    GSettings* settings = g_settings_new("org.gnome.desktop.wm.keybindings");
    // Two ways of having no binding are tried: the word "disabled" and an empty list. Both arrays
    // end in nullptr, as g_settings_set_strv needs.
    const gchar* disabled[] = {"disabled", nullptr};
    const gchar* none[] = {nullptr};
    ASSERT_TRUE(g_settings_set_strv(settings, "close", disabled));
    ASSERT_TRUE(g_settings_set_strv(settings, "maximize", none));
    const auto after = SystemShortcuts::taken();
    EXPECT_FALSE(after.contains(close));
    EXPECT_FALSE(after.contains(maximize));
    // Back to the schema's defaults, since the memory backend keeps its values for later tests in
    // this process.
    g_settings_reset(settings, "close");
    g_settings_reset(settings, "maximize");
    g_object_unref(settings);
}

}  // namespace
}  // namespace larkspur::ui
