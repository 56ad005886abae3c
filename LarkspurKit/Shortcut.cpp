/*
 * Converts modifier sets between stored bits, hot-key masks, event flags, symbols and words, and
 * decides what a key press means during recording. The conversions walk the table in members(), so
 * its row order is also the order of the symbols and spoken words. The JSON functions store the
 * raw modifier bits without going through that table.
 */
#include "LarkspurKit/Shortcut.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/KeyNames.h"

#include <array>
#include <limits>

namespace larkspur {
namespace {

using Modifiers = Shortcut::Modifiers;

// One modifier's encodings, in display order.
struct Member {
    int64_t bit;
    uint32_t carbon;
    uint64_t eventFlag;
    const char* symbol;
    // A function rather than text, so spoken() asks for the word at each use.
    std::string (*word)();
};

// The first column must agree with the constants control, option, shift and command defined below.
const std::array<Member, 4>& members() {
    static const std::array<Member, 4> all = {{
        {1, 0x1000, 0x40000, "\u2303", Copy::Keys::control},
        {2, 0x0800, 0x80000, "\u2325", Copy::Keys::option},
        {4, 0x0200, 0x20000, "\u21e7", Copy::Keys::shift},
        {8, 0x0100, 0x100000, "\u2318", Copy::Keys::command},
    }};
    return all;
}

constexpr uint16_t deleteKey = 51, forwardDeleteKey = 117, escapeKey = 53;
// One below the uint16_t maximum: fromSystem() refuses 65535, while from_json() accepts it.
constexpr int64_t largestSystemKeyCode = 65534;

}  // namespace

const Modifiers Modifiers::control{1};
const Modifiers Modifiers::option{2};
const Modifiers Modifiers::shift{4};
const Modifiers Modifiers::command{8};

Modifiers::Modifiers(std::initializer_list<Modifiers> list) {
    for (Modifiers member : list) rawValue |= member.rawValue;
}

Modifiers Modifiers::fromCarbon(uint32_t flags) {
    Modifiers out;
    // 0x0300 shares bits with the shift and command rows, giving 4 | 8 = 12; carbon() turns 12
    // back into 0x0300. Flags matching no row are dropped.
    for (const Member& member : members()) {
        if ((flags & member.carbon) != 0) out.rawValue |= member.bit;
    }
    return out;
}

Modifiers Modifiers::fromEventFlags(uint64_t flags) {
    Modifiers out;
    for (const Member& member : members()) {
        if ((flags & member.eventFlag) != 0) out.rawValue |= member.bit;
    }
    return out;
}

uint32_t Modifiers::carbon() const {
    uint32_t out = 0;
    for (const Member& member : members()) {
        if ((rawValue & member.bit) != 0) out |= member.carbon;
    }
    return out;
}

std::string Modifiers::symbols() const {
    std::string out;
    for (const Member& member : members()) {
        if ((rawValue & member.bit) != 0) out += member.symbol;
    }
    return out;
}

// Masks with 15 first, so a raw value of 16, an unknown bit alone, counts as no modifier.
bool Modifiers::any() const { return (rawValue & (control | option | shift | command).rawValue) != 0; }

std::optional<Shortcut> Shortcut::fromSystem(int64_t systemKeyCode, int64_t carbonModifiers) {
    // A code outside the range would wrap to another key.
    if (systemKeyCode < 0 || systemKeyCode > largestSystemKeyCode) return std::nullopt;
    return Shortcut{.keyCode = static_cast<uint16_t>(systemKeyCode),
                    .modifiers = Modifiers::fromCarbon(static_cast<uint32_t>(carbonModifiers))};
}

Shortcut::Recording Shortcut::record(uint16_t keyCode, Modifiers modifiers, bool allowAny) {
    // Tested first, so a modifier key pressed while others are held still waits.
    if (KeyNames::isModifierKey(keyCode)) return Recording::waiting();
    // These keys are settled before allowAny is looked at, so pressed alone they cannot be
    // recorded even with it. Any modifier, even Shift, skips this block and leaves the key to the
    // test below.
    if (!modifiers.any()) {
        if (keyCode == deleteKey || keyCode == forwardDeleteKey) return Recording::clear();
        if (keyCode == escapeKey) return Recording::cancel();
    }
    const Shortcut shortcut{.keyCode = keyCode, .modifiers = modifiers};
    if (shortcut.isUsable() || allowAny) return Recording::set(shortcut);
    return Recording::needsModifier();
}

bool Shortcut::isUsable() const {
    // Shift is left out of the mask: Shift-Command is 12 & 11 = 8 and passes, Shift alone is 4 &
    // 11 = 0 and then needs a function key.
    const Modifiers strong = modifiers & (Modifiers::control | Modifiers::option | Modifiers::command);
    return strong.rawValue != 0 || KeyNames::functionName(keyCode).has_value();
}

std::string Shortcut::display(const std::optional<std::string>& character) const {
    return modifiers.symbols() + KeyNames::name(keyCode, character);
}

std::string Shortcut::spoken(const std::optional<std::string>& character) const {
    std::string out;
    for (const Member& member : members()) {
        if ((modifiers.rawValue & member.bit) != 0) out += member.word() + "-";
    }
    // Each modifier word already brought its own "-", so the key's word follows directly. Without
    // a word in Copy, the name display() shows is used.
    return out + Copy::Keys::name(keyCode).value_or(KeyNames::name(keyCode, character));
}

std::string_view Shortcut::Recording::caseName() const {
    // Indexed by the variant's position: keep the order of Recording::Case.
    static constexpr std::string_view names[] = {"set", "cancel", "clear", "needsModifier", "waiting"};
    return names[value.index()];
}

void to_json(Json& json, const Shortcut& shortcut) {
    json = Json::object();
    json["keyCode"] = static_cast<int64_t>(shortcut.keyCode);
    json["modifiers"] = shortcut.modifiers.rawValue;
}

void from_json(const Json& json, Shortcut& shortcut) {
    const auto keyCode = json::required<int64_t>(json, "keyCode");
    // Checked before narrowing, as 65537 would otherwise become key code 1.
    if (keyCode < 0 || keyCode > std::numeric_limits<uint16_t>::max()) {
        throw DecodingError("keyCode: " + std::to_string(keyCode) + " is no key code");
    }
    // Both values are read before the assignment, so a throw leaves the target as it was. Unknown
    // modifier bits are kept and written back by to_json().
    shortcut = Shortcut{.keyCode = static_cast<uint16_t>(keyCode),
                        .modifiers = Modifiers(json::required<int64_t>(json, "modifiers"))};
}

}  // namespace larkspur
