#pragma once
// Drive-safe names and name keys.
//
// Every name that comes from the library becomes a path component only after it is made
// safe here, and names are compared the way a drive compares them: by their name key.
// Lengths count UTF-16 code units; shortening removes whole characters (grapheme clusters).
// A name must also fit the drive's own limit, which counts bytes: Linux file systems take
// at most 255 bytes of UTF-8 in one name, so a name of CJK letters or emoji can be too long
// for the drive long before its UTF-16 length says so. Both limits apply, and a cut to the
// byte limit also falls between whole characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orrery {

// The name key: NFC, then case folding with no locale. Two names are the same name
// exactly when their keys are equal. Applies to single names and to whole paths alike.
std::string foldedName(std::string_view name);

namespace PathRules {

// The longest album title part of an album folder.
inline constexpr int64_t titleLimit = 80;
// The length to which the planner fits the relative path of a new file.
inline constexpr int64_t pathLimit = 200;
// The longest name, in bytes, of one path component on Linux file systems (NAME_MAX):
// what a drive that cannot be asked is taken to allow.
inline constexpr int64_t nameBytes = 255;

// NFC, with every forbidden character (< > : " / \ | ? *) and every control character
// (below U+0020, and U+007F) replaced by "_". The building block of safeName, and what a
// file extension from the library goes through before it joins a name.
std::string replacingUnsafe(std::string_view text);

// The name, safe as one path component of a file.
std::string safeName(std::string_view name);

// The name, safe as a folder name: never taken for an extras folder or a package.
std::string folderName(std::string_view name);

// Whether the extension declares a package type (a folder shown as one document).
// Compared case-insensitively against a fixed table, as Linux has no type registry.
bool isPackageExtension(std::string_view extension);

// The name shortened to `limit` UTF-16 units and `bytes` bytes with a blank and up to six
// letters or digits of `tag`, or unchanged when it fits both.
std::string fit(std::string_view name, int64_t limit, std::string_view tag, int64_t bytes = nameBytes);

// The text cut by whole characters from its end to at most `bytes` bytes, then rid of
// trailing blanks and full stops; unchanged when it fits. Empty when not even its first
// character fits.
std::string cutToBytes(std::string_view text, int64_t bytes);

// "<stem><kept>" within `bytes` bytes: the stem is cut as cutToBytes does to leave room
// for `kept`, which stays whole (it tells numbered names apart); a stem of which nothing
// is left becomes "_".
std::string fitBefore(std::string_view stem, std::string_view kept, int64_t bytes);

// The folder of a "/"-separated relative path: what comes before its last "/", or "" for
// a name at the top. A view into `path`.
inline std::string_view parentFolder(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// The last component of a "/"-separated path: what comes after its last "/", or the whole
// path when it has none. A view into `path`.
inline std::string_view lastComponent(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The counter of the n-th name of a kind: empty for n <= 1, else " (n)".
std::string counter(int64_t n);

// The name for the n-th name of a kind: the name itself for n <= 1, else "<name> (n)".
std::string numbered(std::string_view name, int64_t n);
// The same within `bytes` bytes: the name is cut before its counter when they do not fit.
std::string numbered(std::string_view name, int64_t n, int64_t bytes);

}  // namespace PathRules
}  // namespace orrery
