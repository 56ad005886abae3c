#pragma once
// The engine's text table as data: for each text its operation's name, its key, its
// English default and the arguments its placeholders take (OrreryCore/texts/WordsTable.inc).
// The table is checked when it is compiled: keys unique and well formed, each operation
// named after its key, each default's placeholders those of its arguments, in order, and
// no character outside ASCII but the ellipsis that ends four texts.
#include "LarkspurKit/Placeholders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace orrery::Words {

struct Definition {
    std::string_view name;       // the operation: the key's components in lowerCamelCase
    std::string_view key;        // "card.next", "history.stop.full"
    std::string_view english;    // the English default
    std::string_view arguments;  // I an integer, S a text, A the application's name
};

enum class Key : size_t {
#define WORD(name, key, english, arguments) name,
#include "OrreryCore/texts/WordsTable.inc"
#undef WORD
};

inline constexpr std::array table = {
#define WORD(name, key, english, arguments) Definition{#name, key, english, arguments},
#include "OrreryCore/texts/WordsTable.inc"
#undef WORD
};

constexpr const Definition& definition(Key key) { return table[static_cast<size_t>(key)]; }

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
        if (letter != (piece.kind == Kind::integer ? 'I' : letter == 'A' ? 'A' : 'S')) return false;
    }
    return next == arguments.size();
}

constexpr std::string_view ellipsis = "\u2026";

// Plain ASCII, but for the ellipsis that ends the four texts that open a panel.
constexpr bool charactersAllowed(const Definition& d) {
    const bool endsInEllipsis = d.key == "drive.chooseDrive" || d.key == "drive.addSecond" ||
                                d.key == "export.button" || d.key == "menu.settings";
    std::string_view text = d.english;
    if (endsInEllipsis) {
        if (!text.ends_with(ellipsis)) return false;
        text.remove_suffix(ellipsis.size());
    }
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

consteval bool everyTextChecks() {
    for (size_t i = 0; i < table.size(); ++i) {
        const Definition& d = table[i];
        if (!wellFormed(d.key) || !namedAfter(d.name, d.key) || !placeholdersFit(d.english, d.arguments) ||
            !charactersAllowed(d))
            return false;
        for (size_t j = i + 1; j < table.size(); ++j)
            if (table[j].key == d.key) return false;
    }
    return true;
}

static_assert(everyTextChecks(), "a line of WordsTable.inc breaks the table's rules");

}  // namespace checks

}  // namespace orrery::Words
