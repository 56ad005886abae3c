/*
 * Covers a keyboard shortcut from the key press to its stored form. Modifiers convert between
 * their own bits, Carbon bits and event flags, and a recorded key press becomes a shortcut or
 * another outcome. Shortcuts are then checked for clashes, shown as symbols or words, and coded as
 * JSON. Bits outside the four known modifiers are ignored in decisions and display but survive
 * storage.
 */
#include "LarkspurKit/KeyNames.h"
#include "LarkspurKit/Shortcut.h"
#include "LarkspurKit/ShortcutConflicts.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

using Modifiers = Shortcut::Modifiers;
using Recording = Shortcut::Recording;
const Modifiers control = Modifiers::control, option = Modifiers::option, shift = Modifiers::shift,
                command = Modifiers::command;

Shortcut shortcut(uint16_t keyCode, Modifiers modifiers) { return {.keyCode = keyCode, .modifiers = modifiers}; }

TEST(ShortcutModifiers, ConvertBetweenEncodingsIgnoringOtherBits) {
    // Bit 16 belongs to none of the four modifiers, so it adds neither a symbol nor a Carbon bit.
    EXPECT_EQ(Modifiers(16).symbols(), "");
    EXPECT_EQ(Modifiers(16).carbon(), 0u);
    // 0x0300 is 0x0200 for shift plus 0x0100 for command.
    EXPECT_EQ(Modifiers::fromCarbon(0x0300), (Modifiers{shift, command}));
    EXPECT_EQ(Modifiers::fromCarbon(0x0080), Modifiers());
    const Modifiers all{control, option, shift, command};
    EXPECT_EQ(all.carbon(), 0x1B00u);
    EXPECT_EQ(Modifiers::fromCarbon(all.carbon()), all);
    // The lowest bit matches no modifier and is dropped.
    EXPECT_EQ(Modifiers::fromEventFlags(0x40000 | 0x100000 | 0x1), (Modifiers{control, command}));
    // The symbols come in a fixed order, shift before command, whatever order the set was built
    // in.
    EXPECT_EQ((Modifiers{command, shift}).symbols(), "\u21e7\u2318");
    EXPECT_EQ(Modifiers(16 | 8).symbols(), "\u2318");
}

TEST(Shortcut, FromTheSystemListOnlyForRealKeyCodes) {
    EXPECT_EQ(Shortcut::fromSystem(65534, 0x0100), shortcut(65534, command));
    // 65535 is refused although it fits in 16 bits. The range has to be checked before narrowing:
    // cut to 16 bits, 70000 would become 4464 and -65536 would become 0, which is the A key.
    for (int64_t code : {65535, 70000, -1, -65536}) {
        EXPECT_EQ(Shortcut::fromSystem(code, 0x0100), std::nullopt) << code;
    }
}

TEST(Shortcut, RecordingAKeyPress) {
    constexpr uint16_t escape = 53, f5 = 96, a = 0, optionKey = 58, deleteKey = 51;
    struct Case {
        const char* name;
        uint16_t keyCode;
        Modifiers modifiers;
        bool allowAny;
        Recording expected;
    };
    // Escape cancels and Delete clears only without modifiers. Shift alone is not enough for a
    // shortcut unless any key is allowed, while a function key needs no modifier. Pressing a
    // modifier key itself keeps the recording waiting, even with others held.
    const Case cases[] = {
        {"Escape", escape, {}, false, Recording::cancel()},
        {"shift Escape", escape, shift, false, Recording::needsModifier()},
        {"shift Escape, any key", escape, shift, true, Recording::set(shortcut(escape, shift))},
        {"command Escape", escape, command, false, Recording::set(shortcut(escape, command))},
        {"Delete", deleteKey, {}, false, Recording::clear()},
        {"Forward Delete", 117, {}, false, Recording::clear()},
        {"Delete with other bits only", deleteKey, Modifiers(16), false, Recording::clear()},
        {"F5", f5, {}, false, Recording::set(shortcut(f5, {}))},
        {"A", a, {}, false, Recording::needsModifier()},
        {"shift A", a, shift, false, Recording::needsModifier()},
        {"option A", a, option, false, Recording::set(shortcut(a, option))},
        {"the Option key with others held", optionKey, {control, command}, false, Recording::waiting()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shortcut::record(c.keyCode, c.modifiers, c.allowAny), c.expected) << c.name;
    }
}

TEST(Shortcut, UsableWithAStrongModifierOrOnAFunctionKey) {
    EXPECT_TRUE(shortcut(0, control).isUsable());
    EXPECT_TRUE(shortcut(122, {}).isUsable());
    EXPECT_FALSE(shortcut(0, shift).isUsable());
    // The set is not empty here, but it holds no known modifier.
    EXPECT_FALSE(shortcut(0, Modifiers(16)).isUsable());
}

TEST(ShortcutConflicts, AClashBetweenBindingsMarksBothBeforeTheSystem) {
    const Shortcut commandK = shortcut(40, command), optionX = shortcut(7, option);
    // "a" and "b" share a shortcut that the system list also holds, and the clash between them is
    // the one reported. "c" clashes only with the system, and "d" with nothing, so it is absent
    // from the result.
    const std::map<std::string, Shortcut> bindings = {{"a", commandK}, {"b", commandK}, {"c", optionX},
                                                      {"d", shortcut(2, control)}};
    const auto found = ShortcutConflicts::find(bindings, {optionX, commandK});
    using Conflict = ShortcutConflict<std::string>;
    const std::map<std::string, Conflict> expected = {
        {"a", Conflict::sameAs({"b"})}, {"b", Conflict::sameAs({"a"})}, {"c", Conflict::system()}};
    EXPECT_EQ(found, expected);
}

TEST(KeyNames, NamesKeys) {
    EXPECT_EQ(KeyNames::name(0), "A");
    // A supplied character replaces the built-in letter and is upper-cased, also outside ASCII.
    EXPECT_EQ(KeyNames::name(0, "\u00e9"), "\u00c9");
    // Keys such as Space and F20 keep their fixed name even when a character is supplied.
    EXPECT_EQ(KeyNames::name(49, "x"), "Space");
    // With neither a name nor a character, the key code itself is shown.
    EXPECT_EQ(KeyNames::name(10), "#10");
    EXPECT_EQ(KeyNames::name(50), "`");
    EXPECT_EQ(KeyNames::name(90, "x"), "F20");
    EXPECT_EQ(KeyNames::functionName(64), "F17");
    EXPECT_EQ(KeyNames::functionName(0), std::nullopt);
    EXPECT_TRUE(KeyNames::isModifierKey(54));
    EXPECT_TRUE(KeyNames::isModifierKey(63));
    EXPECT_FALSE(KeyNames::isModifierKey(64));
}

TEST(Shortcut, DisplayedAndSpoken) {
    EXPECT_EQ(shortcut(40, {control, option, shift, command}).display(), "\u2303\u2325\u21e7\u2318K");
    EXPECT_EQ(shortcut(123, command).display(), "\u2318\u2190");
    EXPECT_EQ(shortcut(40, {command, shift}).spoken(), "Shift-Command-K");
    EXPECT_EQ(shortcut(36, control).spoken(), "Control-Return");
    EXPECT_EQ(shortcut(0, option).spoken("q"), "Option-Q");
}

TEST(Shortcut, StoredFormRoundTripsWithOtherBitsKept) {
    // 8 is command and 64 is no known modifier, yet both are stored: 8 + 64 = 72.
    const Shortcut stored = shortcut(40, Modifiers(8 | 64));
    const Json json = json::encode(stored);
    EXPECT_EQ(json, Json::parse(R"({"keyCode":40,"modifiers":72})"));
    EXPECT_EQ(json::decode<Shortcut>(json), stored);
    // The bad forms are a key code beyond 16 bits, a missing field, and a number given as text.
    for (const char* bad : {R"({"keyCode":70000,"modifiers":0})", R"({"keyCode":1})", R"({"keyCode":"1","modifiers":0})"}) {
        EXPECT_THROW(json::decode<Shortcut>(Json::parse(bad)), DecodingError) << bad;
    }
}

}  // namespace
}  // namespace larkspur
