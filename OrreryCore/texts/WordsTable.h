#pragma once
// The engine's text table as data: for each text its operation's name, its key, its
// English default, the arguments its placeholders take and, for a text that counts a
// noun, its English for a count of one, and for a text that names the photo library the
// text said in its place for a Pictures folder (OrreryCore/texts/WordsTable.inc). The table is checked
// when it is compiled: keys unique and well formed, each operation named after its key,
// each default's placeholders (and those of its English for one) those of its
// arguments, in order, one form exactly for the texts with a count, and no character
// outside ASCII but the ellipsis that ends four texts.
#include "LarkspurKit/Placeholders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace orrery::Words {

struct Definition {
    std::string_view name;       // the operation: the key's components in lowerCamelCase
    std::string_view key;        // "card.next", "history.stop.full"
    std::string_view english;    // the English default
    std::string_view arguments;  // I an integer, N the integer counting the noun, S a text, A the application's name
    std::string_view one;        // the English for a count of one; empty for a text without N
};

enum class Key : size_t {
#define WORD(name, key, english, arguments) name,
#define ONE(name, english)
#define PICTURES(name, twin)
#include "OrreryCore/texts/WordsTable.inc"
#undef PICTURES
#undef ONE
#undef WORD
};

namespace detail {

struct One {
    Key key;
    std::string_view english;
};

inline constexpr One ones[] = {
#define WORD(name, key, english, arguments)
#define ONE(name, english) One{Key::name, english},
#define PICTURES(name, twin)
#include "OrreryCore/texts/WordsTable.inc"
#undef PICTURES
#undef ONE
#undef WORD
};

struct Twin {
    Key key;
    Key twin;
};

inline constexpr Twin twins[] = {
#define WORD(name, key, english, arguments)
#define ONE(name, english)
#define PICTURES(name, twin) Twin{Key::name, Key::twin},
#include "OrreryCore/texts/WordsTable.inc"
#undef PICTURES
#undef ONE
#undef WORD
};

consteval std::string_view oneOf(Key key) {
    for (const One& one : ones)
        if (one.key == key) return one.english;
    return {};
}

}  // namespace detail

inline constexpr std::array table = {
#define WORD(name, key, english, arguments) Definition{#name, key, english, arguments, detail::oneOf(Key::name)},
#define ONE(name, english)
#define PICTURES(name, twin)
#include "OrreryCore/texts/WordsTable.inc"
#undef PICTURES
#undef ONE
#undef WORD
};

constexpr const Definition& definition(Key key) { return table[static_cast<size_t>(key)]; }

// The text said in place of `key` when the library is a Pictures folder; none for a text
// that does not name the photo library.
constexpr std::optional<Key> picturesTwin(Key key) {
    for (const detail::Twin& twin : detail::twins)
        if (twin.key == key) return twin.twin;
    return std::nullopt;
}

// The position among a text's arguments of the count that decides its noun (its N); none
// for a text without one.
constexpr std::optional<size_t> countedArgument(std::string_view arguments) {
    const size_t at = arguments.find('N');
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

namespace checks {

constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAlphanumeric(char c) { return isLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Two lowerCamelCase components joined by a dot; three for the history's stop reasons.
constexpr bool wellFormed(std::string_view key) {
    const size_t components = static_cast<size_t>(std::count(key.begin(), key.end(), '.')) + 1;
    if (components != (key.starts_with("history.stop.") ? 3u : 2u)) return false;
    for (size_t start = 0; start <= key.size();) {
        const size_t dot = std::min(key.find('.', start), key.size());
        const std::string_view part = key.substr(start, dot - start);
        if (part.empty() || !isLower(part.front())) return false;
        for (char c : part)
            if (!isAlphanumeric(c)) return false;
        start = dot + 1;
    }
    return true;
}

// The key's components joined in lowerCamelCase: "history.stop.full" is historyStopFull.
constexpr bool namedAfter(std::string_view name, std::string_view key) {
    size_t at = 0;
    bool capital = false;
    for (char c : key) {
        if (c == '.') {
            capital = true;
            continue;
        }
        const char expected = capital && isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
        capital = false;
        if (at >= name.size() || name[at++] != expected) return false;
    }
    return at == name.size();
}

// Each placeholder, in order, takes the argument its letter says, and no placeholder is
// numbered: the default fixes the order that a translation may change.
constexpr bool placeholdersFit(std::string_view english, std::string_view arguments) {
    using larkspur::Placeholders::Kind;
    using larkspur::Placeholders::Piece;
    size_t next = 0;
    for (size_t at = 0; at < english.size();) {
        const Piece piece = larkspur::Placeholders::pieceAt(english, at);
        at += piece.length;
        if (piece.type != Piece::Type::placeholder) continue;
        if (piece.position || next >= arguments.size()) return false;
        const char letter = arguments[next++];
        const bool integer = letter == 'I' || letter == 'N';
        if (integer != (piece.kind == Kind::integer)) return false;
        if (!integer && letter != 'A' && letter != 'S') return false;
    }
    return next == arguments.size();
}

constexpr std::string_view ellipsis = "\u2026";

constexpr bool plainAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// At most one counted argument; the English for one exactly for the text that has it,
// fitting the same arguments, in plain ASCII.
constexpr bool countFits(const Definition& d) {
    const size_t counted = static_cast<size_t>(std::count(d.arguments.begin(), d.arguments.end(), 'N'));
    if (counted > 1 || (counted == 1) != !d.one.empty()) return false;
    return d.one.empty() || (placeholdersFit(d.one, d.arguments) && plainAscii(d.one));
}

// A twin takes the same arguments as its text and has no twin of its own.
consteval bool everyTwinFits() {
    for (const detail::Twin& twin : detail::twins) {
        if (table[static_cast<size_t>(twin.key)].arguments != table[static_cast<size_t>(twin.twin)].arguments)
            return false;
        if (picturesTwin(twin.twin) || twin.key == twin.twin) return false;
    }
    return true;
}

// Each ONE line follows a text that counts.
consteval bool everyOneBelongs() {
    for (size_t i = 0; i < std::size(detail::ones); ++i) {
        if (table[static_cast<size_t>(detail::ones[i].key)].one != detail::ones[i].english) return false;
        for (size_t j = i + 1; j < std::size(detail::ones); ++j)
            if (detail::ones[j].key == detail::ones[i].key) return false;
    }
    return true;
}

// Plain ASCII, but for the ellipsis that ends the four texts that open a panel.
constexpr bool charactersAllowed(const Definition& d) {
    const bool endsInEllipsis = d.key == "drive.chooseDrive" || d.key == "drive.addSecond" ||
                                d.key == "export.button" || d.key == "menu.settings";
    std::string_view text = d.english;
    if (endsInEllipsis) {
        if (!text.ends_with(ellipsis)) return false;
        text.remove_suffix(ellipsis.size());
    }
    return plainAscii(text);
}

consteval bool everyTextChecks() {
    for (size_t i = 0; i < table.size(); ++i) {
        const Definition& d = table[i];
        if (!wellFormed(d.key) || !namedAfter(d.name, d.key) || !placeholdersFit(d.english, d.arguments) ||
            !charactersAllowed(d) || !countFits(d))
            return false;
        for (size_t j = i + 1; j < table.size(); ++j)
            if (table[j].key == d.key) return false;
    }
    return everyOneBelongs() && everyTwinFits();
}

static_assert(everyTextChecks(), "a line of WordsTable.inc breaks the table's rules");

}  // namespace checks

}  // namespace orrery::Words
