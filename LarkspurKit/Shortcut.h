#pragma once
// A keyboard shortcut as the family stores it: a virtual key code and a set of modifier
// keys, free of any event handling. Stored as {"keyCode": n, "modifiers": raw}.
#include "LarkspurKit/Json.h"

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace larkspur {

struct Shortcut {
    // Modifier keys as bits of `rawValue`: control 1, option 2, shift 4, command 8 (also
    // the display order). Other bits are kept as they are and every conversion ignores them.
    struct Modifiers {
        int64_t rawValue = 0;

        static const Modifiers control, option, shift, command;

        constexpr Modifiers() = default;
        constexpr explicit Modifiers(int64_t raw) : rawValue(raw) {}
        // The union of the members listed.
        Modifiers(std::initializer_list<Modifiers> members);

        // The members whose hot-key mask (controlKey 0x1000, optionKey 0x0800, shiftKey
        // 0x0200, cmdKey 0x0100) shares a bit with `flags`.
        static Modifiers fromCarbon(uint32_t flags);
        // The members whose key-event flag (control 0x40000, option 0x80000, shift 0x20000,
        // command 0x100000) is set in `flags`.
        static Modifiers fromEventFlags(uint64_t flags);

        // The hot-key masks of the members present.
        uint32_t carbon() const;
        // The symbols of the members present, in order: ⌃⌥⇧⌘.
        std::string symbols() const;
        // Whether any of the four members is present.
        bool any() const;

        bool contains(Modifiers members) const { return (rawValue & members.rawValue) == members.rawValue; }
        void insert(Modifiers members) { rawValue |= members.rawValue; }
        void remove(Modifiers members) { rawValue &= ~members.rawValue; }
        friend Modifiers operator|(Modifiers a, Modifiers b) { return Modifiers(a.rawValue | b.rawValue); }
        friend Modifiers operator&(Modifiers a, Modifiers b) { return Modifiers(a.rawValue & b.rawValue); }
        friend Modifiers operator-(Modifiers a, Modifiers b) { return Modifiers(a.rawValue & ~b.rawValue); }
        friend auto operator<=>(const Modifiers&, const Modifiers&) = default;
    };

    // What one key press means while a shortcut is being recorded (below).
    struct Recording;

    uint16_t keyCode = 0;
    Modifiers modifiers;

    // A shortcut from the system's list of its own shortcuts, which gives plain integers:
    // none for a key code outside 0 to 65534.
    static std::optional<Shortcut> fromSystem(int64_t systemKeyCode, int64_t carbonModifiers);

    // What pressing `keyCode` with `modifiers` means while recording: a modifier key alone
    // waits; Delete or Forward Delete alone clears; Escape alone cancels; with control,
    // option or command the press is recorded, and so is a function key or, with
    // `allowAny`, any key; otherwise the key needs a modifier.
    static Recording record(uint16_t keyCode, Modifiers modifiers, bool allowAny);

    // With control, option or command, or on a function key. Shift alone is no modifier.
    bool isUsable() const;

    // The modifiers' symbols followed by the key's name (⌃⌥⇧⌘K, ⌘←); `character` is what
    // the layout types for the key.
    std::string display(const std::optional<std::string>& character = std::nullopt) const;
    // The modifier words and the key's word joined by "-", for assistive technology
    // (Shift-Command-K).
    std::string spoken(const std::optional<std::string>& character = std::nullopt) const;

    friend auto operator<=>(const Shortcut&, const Shortcut&) = default;
};

// What one key press means while a shortcut is being recorded.
struct Shortcut::Recording {
    struct Set {  // record this shortcut
        Shortcut shortcut;
        friend bool operator==(const Set&, const Set&) = default;
    };
    struct Cancel {  // stop recording; the old shortcut stays
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };
    struct Clear {  // stop recording and remove the shortcut
        friend bool operator==(const Clear&, const Clear&) = default;
    };
    struct NeedsModifier {  // refused: this key needs a modifier
        friend bool operator==(const NeedsModifier&, const NeedsModifier&) = default;
    };
    struct Waiting {  // only a modifier key went down; recording goes on
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    using Case = std::variant<Set, Cancel, Clear, NeedsModifier, Waiting>;

    Case value;

    static Recording set(const Shortcut& shortcut) { return {Set{shortcut}}; }
    static Recording cancel() { return {Cancel{}}; }
    static Recording clear() { return {Clear{}}; }
    static Recording needsModifier() { return {NeedsModifier{}}; }
    static Recording waiting() { return {Waiting{}}; }

    std::string_view caseName() const;
    friend bool operator==(const Recording&, const Recording&) = default;
};

void to_json(Json& json, const Shortcut& shortcut);
void from_json(const Json& json, Shortcut& shortcut);

}  // namespace larkspur
