/*
 * Turns arbitrary text into file and folder names a drive accepts, and shortens names to length
 * limits. Cleaning works in layers: folderName builds on safeName, which builds on
 * replacingUnsafe. The shortening functions cut only between grapheme clusters, and since a cut
 * can leave a full stop or blank at the end, they trim again after it. Numbered names take their
 * suffix from counter, and the byte-limited form passes it to fitBefore so that the suffix
 * survives the cut.
 */
#include "OrreryCore/model/PathRules.h"

#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace orrery {

namespace Unicode = larkspur::Unicode;

std::string foldedName(std::string_view name) {
    // ASCII text is already in NFC and folds to its lower case: one copy, no ICU.
    if (std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string key(name);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return key;
    }
    // Composing first gives an accented letter the same key whether it is written as one code
    // point or as a letter plus a combining accent.
    return Unicode::caseFolded(Unicode::nfc(name));
}

namespace PathRules {
namespace {

constexpr std::u32string_view forbidden = U"<>:\"/\\|?*";

bool isUnsafe(char32_t c) { return c < 0x20 || c == 0x7F || forbidden.find(c) != std::u32string_view::npos; }

// Windows device names, kept in upper case because safeName looks up an upper-cased stem.
const std::set<std::string>& reservedNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> out{"CON", "PRN", "AUX", "NUL"};
        for (char digit = '1'; digit <= '9'; ++digit) {
            out.insert(std::string("COM") + digit);
            out.insert(std::string("LPT") + digit);
        }
        return out;
    }();
    return names;
}

// Package extensions a desktop's file browser shows as one document.
constexpr std::array<std::string_view, 30> packageExtensions = {
    "app",     "appex",      "bundle",  "component", "framework", "kext",   "plugin",    "prefpane",
    "qlgenerator", "saver",  "xpc",     "mdimporter", "photoslibrary", "photolibrary", "aplibrary",
    "fcpbundle", "imovielibrary", "tvlibrary", "musiclibrary", "rtfd", "pages", "numbers", "key",
    "sparsebundle", "logicx", "band", "playground", "xcodeproj", "xcworkspace", "scptd"};

// Removes whole characters from the end while the last one is a full stop or a blank.
void dropTrailingDotsAndBlanks(std::string& name) {
    // The bounds include both ends of the text, so the second-last one is where the last character
    // starts. Each pass removes one character, so "a. ." shrinks to "a".
    while (!name.empty()) {
        auto bounds = Unicode::graphemeBounds(name);
        std::string_view last = std::string_view(name).substr(bounds[bounds.size() - 2]);
        if (last != "." && last != " ") return;
        name.resize(bounds[bounds.size() - 2]);
    }
}

// The first character (grapheme cluster) of a non-empty text.
std::string_view firstCharacter(std::string_view text) {
    auto bounds = Unicode::graphemeBounds(text);
    return text.substr(0, bounds.size() > 1 ? bounds[1] : text.size());
}

}  // namespace

std::string replacingUnsafe(std::string_view text) {
    std::string composed = Unicode::nfc(text);
    if (std::none_of(composed.begin(), composed.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7F || forbidden.find(u) != std::u32string_view::npos;
        }))
        return composed;  // unsafe characters are all ASCII, so a clean byte scan suffices
    // Replacement goes scalar by scalar, so each unsafe one gives its own underscore: "a<>b"
    // becomes "a__b".
    std::u32string scalars = Unicode::scalars(composed);
    for (char32_t& c : scalars)
        if (isUnsafe(c)) c = U'_';
    return Unicode::utf8(scalars);
}

std::string safeName(std::string_view input) {
    std::string name = replacingUnsafe(input);
    dropTrailingDotsAndBlanks(name);
    // A name of nothing but full stops and blanks, such as "..", has been trimmed to nothing by
    // now.
    if (name.empty()) return "_";
    // A leading full stop hides a file on Linux, so ".jpg" becomes "_jpg". The test compares the
    // whole first character, so overwriting one byte is enough.
    if (firstCharacter(name) == ".") name[0] = '_';
    // The stem is the text before the first full stop character.
    size_t stemEnd = name.size();
    auto bounds = Unicode::graphemeBounds(name);
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        if (std::string_view(name).substr(bounds[i], bounds[i + 1] - bounds[i]) == ".") {
            stemEnd = bounds[i];
            break;
        }
    }
    // The underscore goes between stem and extension, which keeps the extension: "con.txt" becomes
    // "con_.txt". A name without a full stop is all stem, so "NUL" becomes "NUL_".
    if (reservedNames().contains(Unicode::upperCased(std::string_view(name).substr(0, stemEnd))))
        name = name.substr(0, stemEnd) + "_" + name.substr(stemEnd);  // (insert() trips a false g++ 12 warning)
    return name;
}

bool isPackageExtension(std::string_view extension) {
    std::string key = Unicode::caseFolded(Unicode::nfc(extension));
    return std::find(packageExtensions.begin(), packageExtensions.end(), key) != packageExtensions.end();
}

std::string folderName(std::string_view input) {
    std::string name = safeName(input);
    static const std::string extrasKey = foldedName("Originals and extras");
    // Comparing name keys catches other spellings in upper or lower case too.
    if (foldedName(name) == extrasKey) return name + "_";
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    // The underscore changes the extension itself: "Trip.app" becomes "Trip.app_", and "app_" is
    // not in the table.
    if (isPackageExtension(std::string_view(name).substr(dot + 1))) return name + "_";
    return name;
}

std::string fit(std::string_view input, int64_t limit, std::string_view tag, int64_t bytes) {
    if (Unicode::utf16Length(input) <= limit && std::cmp_less_equal(input.size(), bytes)) return std::string(input);

    std::string tagPart = " ";
    int taken = 0;
    auto tagBounds = Unicode::graphemeBounds(tag);
    // Other characters are skipped without counting towards the six, so the tag "A1-B2/C3D4" gives
    // " A1B2C3".
    for (size_t i = 0; i + 1 < tagBounds.size() && taken < 6; ++i) {
        std::string_view character = tag.substr(tagBounds[i], tagBounds[i + 1] - tagBounds[i]);
        if (!Unicode::isLetterOrNumber(Unicode::scalars(character).front())) continue;
        tagPart += character;
        ++taken;
    }

    // Cut at the last grapheme boundary that leaves room for the tag part under both
    // limits; when even the tag part alone is too long, the name is cut to nothing and no
    // further.
    const int64_t room = limit - Unicode::utf16Length(tagPart);
    // With a limit of 80 and a tag part of 7 ASCII characters, 73 UTF-16 units are left for the
    // name; the byte room is worked out the same way from the other limit.
    const int64_t byteRoom = bytes - static_cast<int64_t>(tagPart.size());
    auto bounds = Unicode::graphemeBounds(input);
    size_t cut = 0;
    int64_t units = 0;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        int64_t next = units + Unicode::utf16Length(input.substr(bounds[i], bounds[i + 1] - bounds[i]));
        // A bound is already the byte length up to that character, while UTF-16 units have to be
        // summed. Whichever limit is reached first ends the loop, and cut stays at the last
        // character that met both.
        if (next > room || std::cmp_greater(bounds[i + 1], byteRoom)) break;
        units = next;
        cut = bounds[i + 1];
    }
    std::string name(input.substr(0, cut));
    dropTrailingDotsAndBlanks(name);
    return name + tagPart;
}

std::string cutToBytes(std::string_view text, int64_t bytes) {
    if (std::cmp_less_equal(text.size(), bytes)) return std::string(text);
    size_t cut = 0;
    // The count can be negative, as fitBefore subtracts the length of the kept part; converted to
    // size_t it would become huge and nothing would be cut.
    if (bytes > 0) {
        const auto end = static_cast<size_t>(bytes);
        const auto bounds = Unicode::graphemeBounds(text);
        for (size_t bound : bounds) {
            if (bound > end) break;
            cut = bound;
        }
    }
    std::string out(text.substr(0, cut));
    dropTrailingDotsAndBlanks(out);
    return out;
}

std::string fitBefore(std::string_view stem, std::string_view kept, int64_t bytes) {
    if (std::cmp_less_equal(stem.size() + kept.size(), bytes)) {
        std::string out;
        out.reserve(stem.size() + kept.size());
        out.append(stem);
        out.append(kept);
        return out;
    }
    // Within 10 bytes, "holiday" and " (12)" leave 5 bytes for the stem, giving "holid (12)".
    std::string out = cutToBytes(stem, bytes - static_cast<int64_t>(kept.size()));
    if (out.empty()) out = "_";
    out.append(kept);
    return out;
}

std::string counter(int64_t n) {
    // The first name of a kind carries no number, so the first suffix in use is " (2)".
    if (n <= 1) return {};
    return " (" + std::to_string(n) + ")";
}

std::string numbered(std::string_view name, int64_t n) {
    if (n <= 1) return std::string(name);
    return std::string(name) + counter(n);
}

// For n <= 1 the counter is empty, but a name that is too long is still cut.
std::string numbered(std::string_view name, int64_t n, int64_t bytes) { return fitBefore(name, counter(n), bytes); }

}  // namespace PathRules
}  // namespace orrery
