/*
 * Turns a source's name into the user's folder for it; `make` and `here` both go through `folder`,
 * so they look at the same path.
 */
#include "drive-and-files/FileSources.h"

#include <algorithm>
#include <filesystem>

namespace orrery::FileSources {

std::optional<std::string> folder(std::string_view name, const UserFolders& folders) {
    // The indices follow the order of `names`, which must change together with these lines.
    if (name == names[0]) return folders.home + "/Library/Mobile Documents/com~apple~CloudDocs";
    if (name == names[1]) return folders.userDirectory("XDG_DESKTOP_DIR", "Desktop");
    if (name == names[2]) return folders.userDirectory("XDG_DOCUMENTS_DIR", "Documents");
    return std::nullopt;
}

std::unique_ptr<FileSource> make(std::string_view name, const UserFolders& folders, LiveFileSource::Options options) {
    if (std::ranges::find(names, name) == names.end()) return nullptr;
    return std::make_unique<LiveFileSource>(std::string(name), folder(name, folders).value_or(""), std::move(options));
}

bool here(std::string_view name, const UserFolders& folders) {
    const auto root = folder(name, folders);
    if (!root) return false;
    std::error_code failed;
    // With the error code given, a path that cannot be examined answers false instead of throwing.
    return std::filesystem::is_directory(*root, failed);
}

}  // namespace orrery::FileSources
