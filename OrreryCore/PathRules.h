#pragma once
// Drive-safe names and name keys.
//
// Every name that comes from the library becomes a path component only after it is made
// safe here, and names are compared the way a drive compares them: by their name key.
// Lengths count UTF-16 code units; shortening removes whole characters (grapheme clusters).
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

// The name shortened to `limit` with a blank and up to six letters or digits of `tag`,
// or unchanged when it fits.
std::string fit(std::string_view name, int64_t limit, std::string_view tag);

// The name for the n-th name of a kind: the name itself for n <= 1, else "<name> (n)".
std::string numbered(std::string_view name, int64_t n);

}  // namespace PathRules
}  // namespace orrery
