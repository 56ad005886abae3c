#pragma once
// Free names for the results of the family's document tools, which never overwrite a file:
// "Report compressed.pdf" beside "Report.pdf", then "Report compressed 2.pdf",
// "Report compressed 3.pdf", ... as names are taken.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur::OutputNaming {

// Whether something exists at a location.
using Exists = std::function<bool(const std::filesystem::path&)>;

// The first free location for a result made from `input`: in `folder`, or the input's own
// folder when none is given, the input's name without its last extension, then a blank
// and the suffix when one is given (an empty one too), numbered as above, with `ext` as its
// extension. The input's own location ("." and ".." resolved, case ignored) is passed over.
// Throws std::invalid_argument when the names made would not be one plain file name
// (a "/" or NUL in them, or "." or "..") or a path holds a NUL.
std::filesystem::path freeURL(const std::filesystem::path& input, const std::optional<std::string>& suffix,
                              std::string_view ext, const std::optional<std::filesystem::path>& folder,
                              const Exists& exists);

// The folder that holds the input: its parent (a final "/" of the input aside).
std::filesystem::path folderOf(const std::filesystem::path& input);

// The first free location "stem.ext", "stem 2.ext", "stem 3.ext", ... in `folder`.
std::filesystem::path freeURL(std::string_view stem, std::string_view ext, const std::filesystem::path& folder,
                              const Exists& exists);

}  // namespace larkspur::OutputNaming
