#include "LarkspurKit/OutputNaming.h"

#include "LarkspurKit/Unicode.h"

#include <cstdint>
#include <stdexcept>

namespace larkspur::OutputNaming {

namespace {

namespace fs = std::filesystem;

void requireNoNul(const fs::path& path) {
    if (path.native().find('\0') != std::string::npos) throw std::invalid_argument("a path holds a NUL");
}

// Candidate n of the scheme; throws when it is no plain file name.
std::string candidate(std::string_view stem, std::string_view ext, int64_t n) {
    std::string name(stem);
    if (n > 1) name += " " + std::to_string(n);
    name += ".";
    name += ext;
    if (name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        throw std::invalid_argument("\"" + name + "\" is no plain file name");
    return name;
}

// The first candidate in `folder` that is neither skipped nor existing.
fs::path firstFree(std::string_view stem, std::string_view ext, const fs::path& folder, const Exists& exists,
                   const std::function<bool(const fs::path&)>& skipped) {
    requireNoNul(folder);
    for (int64_t n = 1;; ++n) {
        fs::path location = folder / candidate(stem, ext, n);
        if (!skipped(location) && !exists(location)) return location;
    }
}

// The path with "." and ".." resolved and lower-cased, to compare locations by.
std::string comparable(const fs::path& path) { return Unicode::lowerCased(path.lexically_normal().native()); }

// A location given with a final "/" still names its last component.
fs::path withoutFinalSlash(const fs::path& input) { return input.has_filename() ? input : input.parent_path(); }

}  // namespace

fs::path folderOf(const fs::path& input) { return withoutFinalSlash(input).parent_path(); }

fs::path freeURL(const fs::path& input, const std::optional<std::string>& suffix, std::string_view ext,
                 const std::optional<fs::path>& folder, const Exists& exists) {
    requireNoNul(input);
    const fs::path named = withoutFinalSlash(input);
    std::string stem = named.stem().native();
    if (suffix) stem += " " + *suffix;
    const std::string own = comparable(named);
    return firstFree(stem, ext, folder.value_or(folderOf(input)), exists,
                     [&](const fs::path& location) { return comparable(location) == own; });
}

fs::path freeURL(std::string_view stem, std::string_view ext, const fs::path& folder, const Exists& exists) {
    return firstFree(stem, ext, folder, exists, [](const fs::path&) { return false; });
}

}  // namespace larkspur::OutputNaming
