/*
 * Fills texts piece by piece and decides whether a translation may replace the English default.
 * The signature check comes first, and filling still checks each placeholder against the
 * arguments, so a text that does not fit them is written out instead of reading past them.
 */
#include "LarkspurKit/Placeholders.h"

#include <charconv>

namespace larkspur::Placeholders {

std::string fill(std::string_view text, std::span<const TextArg> arguments, const IntegerWriter& integers) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t next = 0;  // the argument an unnumbered placeholder takes
    for (size_t at = 0; at < text.size();) {
        const Piece piece = pieceAt(text, at);
        const std::string_view covered = text.substr(at, piece.length);
        // Every piece covers at least one character, so the loop always ends.
        at += piece.length;
        if (piece.type == Piece::Type::plain) {
            out += covered;
            continue;
        }
        if (piece.type == Piece::Type::percent) {
            out += '%';
            continue;
        }
        // Numbered positions start at 1. An unnumbered placeholder uses up its position even when
        // its argument does not fit, so those after it keep theirs.
        const size_t index = piece.position ? *piece.position - 1 : next++;
        const bool fits = index < arguments.size() &&
                          (piece.kind == Kind::integer) == std::holds_alternative<int64_t>(arguments[index]);
        if (!fits) {
            out += covered;
        } else if (const auto* number = std::get_if<int64_t>(&arguments[index]); number && integers) {
            out += integers(*number);
        } else if (number) {
            // The longest 64-bit integer takes 20 characters with its sign, so the conversion
            // cannot run out of room.
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, *number);
            out.append(digits, written.ptr);
        } else {
            out += std::get<std::string_view>(arguments[index]);
        }
    }
    return out;
}

std::string localized(std::optional<std::string_view> translation, std::string_view english,
                      std::span<const TextArg> arguments, const IntegerWriter& integers) {
    const auto wanted = signature(english);
    // Two absent signatures would compare equal, hence the separate test of the default's own.
    // "%2$@: %1$lld" matches "%lld of %@", as both ask for an integer and then a text.
    if (translation && wanted && signature(*translation) == wanted) return fill(*translation, arguments, integers);
    return fill(english, arguments, integers);
}

}  // namespace larkspur::Placeholders
