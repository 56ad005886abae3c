#pragma once
// Texts with placeholders, filled without printf: a translation is outside input, so it
// may never decide how many arguments are read or of which type.
//
// "%lld" stands for an integer argument (written in plain decimal unless the caller says
// how) and "%@" for a text argument (written as it is), taken in order; a translation may
// number them instead, "%2$@" or "%1$lld", to put them in another order or use one twice. "%%" and a "%" that
// starts no placeholder are a literal percent sign ("%lld% copied").
//
// A text table pairs every key with an English default, whose placeholders fix the
// arguments: a translation is used only when its placeholders ask for exactly those
// arguments, each with its kind, else the English default is shown. Placeholders::text
// checks a literal default against its arguments' types when the program is compiled.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace larkspur {

// One argument of a text.
using TextArg = std::variant<int64_t, std::string_view>;

namespace Placeholders {

enum class Kind : uint8_t { integer, text };

// The most arguments one text takes.
inline constexpr size_t maxArguments = 9;

// The arguments a text's placeholders ask for, by position.
struct Signature {
    std::array<Kind, maxArguments> kinds{};
    size_t count = 0;

    constexpr bool operator==(const Signature& other) const {
        if (count != other.count) return false;
        for (size_t i = 0; i < count; ++i)
            if (kinds[i] != other.kinds[i]) return false;
        return true;
    }
};

// One piece of a text: plain characters, a literal percent sign, or a placeholder.
struct Piece {
    enum class Type : uint8_t { plain, percent, placeholder };
    Type type = Type::plain;
    size_t length = 0;                // characters of the text the piece covers
    Kind kind = Kind::integer;        // of a placeholder
    std::optional<size_t> position;   // of a numbered placeholder, from 1
};

// The piece that starts at `at` (below the text's size).
constexpr Piece pieceAt(std::string_view text, size_t at) {
    if (text[at] != '%') {
        const size_t next = text.find('%', at);
        return Piece{.length = (next == std::string_view::npos ? text.size() : next) - at};
    }
    const Piece percent{.type = Piece::Type::percent, .length = 1};
    size_t cursor = at + 1;
    if (cursor < text.size() && text[cursor] == '%') return Piece{.type = Piece::Type::percent, .length = 2};
    std::optional<size_t> position;
    if (cursor < text.size() && text[cursor] >= '1' && text[cursor] <= '9') {
        size_t number = 0;
        while (cursor < text.size() && text[cursor] >= '0' && text[cursor] <= '9' && number < 100)
            number = number * 10 + static_cast<size_t>(text[cursor++] - '0');
        if (cursor >= text.size() || text[cursor] != '$') return percent;
        ++cursor;
        position = number;
    }
    const std::string_view rest = text.substr(cursor);
    if (rest.starts_with("@"))
        return Piece{.type = Piece::Type::placeholder, .length = cursor + 1 - at, .kind = Kind::text,
                     .position = position};
    if (rest.starts_with("lld"))
        return Piece{.type = Piece::Type::placeholder, .length = cursor + 3 - at, .kind = Kind::integer,
                     .position = position};
    return percent;
}

// What the text's placeholders ask for; none when they do not make one list of
// arguments: numbered and unnumbered placeholders mixed, a number past maxArguments,
// one argument asked as two kinds, or an argument left out.
constexpr std::optional<Signature> signature(std::string_view text) {
    Signature found;
    std::array<bool, maxArguments> used{};
    bool numbered = false;
    bool unnumbered = false;
    for (size_t at = 0; at < text.size();) {
        const Piece piece = pieceAt(text, at);
        at += piece.length;
        if (piece.type != Piece::Type::placeholder) continue;
        (piece.position ? numbered : unnumbered) = true;
        const size_t index = piece.position ? *piece.position - 1 : found.count;
        if (numbered && unnumbered) return std::nullopt;
        if (index >= maxArguments) return std::nullopt;
        if (used[index] && found.kinds[index] != piece.kind) return std::nullopt;
        used[index] = true;
        found.kinds[index] = piece.kind;
        if (index >= found.count) found.count = index + 1;
    }
    for (size_t i = 0; i < found.count; ++i)
        if (!used[i]) return std::nullopt;
    return found;
}

// The kind of argument a C++ type stands for.
template <class T>
inline constexpr Kind kindOf = std::is_integral_v<std::remove_cvref_t<T>> ? Kind::integer : Kind::text;

template <class T>
concept Argument = (std::integral<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, bool>) ||
                   std::convertible_to<const T&, std::string_view>;

// Reached only when a default does not fit its arguments: not constexpr, so such a
// default fails to compile.
void placeholdersDoNotFitTheArguments();

// An English default whose placeholders ask for exactly the given kinds, checked when
// it is compiled.
template <Kind... kinds>
class English {
public:
    consteval English(const char* text) : text_(text) {
        const auto found = signature(text_);
        const Signature expected{.kinds = {kinds...}, .count = sizeof...(kinds)};
        if (!found || !(*found == expected)) placeholdersDoNotFitTheArguments();
    }
    constexpr std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

// How an integer argument is written; plain decimal when empty.
using IntegerWriter = std::function<std::string(int64_t)>;

// The text with its placeholders replaced by the arguments. A placeholder that asks for
// an argument not given, or of another kind, is written as it stands.
std::string fill(std::string_view text, std::span<const TextArg> arguments, const IntegerWriter& integers = {});

// The translation filled with the arguments when its placeholders ask for the same
// arguments as the English default's, else the English default filled.
std::string localized(std::optional<std::string_view> translation, std::string_view english,
                      std::span<const TextArg> arguments, const IntegerWriter& integers = {});

template <Argument T>
TextArg argument(const T& value) {
    if constexpr (kindOf<T> == Kind::integer)
        return TextArg(static_cast<int64_t>(value));
    else
        return TextArg(std::string_view(value));
}

// localized() with a default checked against the arguments' types at compile time.
template <Argument... Args>
std::string text(std::optional<std::string_view> translation, English<kindOf<std::type_identity_t<Args>>...> english,
                 const Args&... arguments) {
    const std::array<TextArg, sizeof...(Args)> filled{argument(arguments)...};
    return localized(translation, english.text(), filled);
}

}  // namespace Placeholders
}  // namespace larkspur
