#include "drive-and-files/FileSources.h"

#include <filesystem>

namespace orrery::FileSources {

namespace {

// The source's folder: none for a user directory set to the home folder; no name for an
// unknown source.
std::optional<std::optional<std::string>> rootOf(std::string_view name, const UserFolders& folders) {
    if (name == names[0]) return folders.home + "/Library/Mobile Documents/com~apple~CloudDocs";
    if (name == names[1]) return folders.userDirectory("XDG_DESKTOP_DIR", "Desktop");
    if (name == names[2]) return folders.userDirectory("XDG_DOCUMENTS_DIR", "Documents");
    return std::nullopt;
}

}  // namespace

std::unique_ptr<FileSource> make(std::string_view name, const UserFolders& folders, LiveFileSource::Options options) {
    const auto root = rootOf(name, folders);
    if (!root) return nullptr;
    return std::make_unique<LiveFileSource>(std::string(name), root->value_or(""), std::move(options));
}

bool here(std::string_view name, const UserFolders& folders) {
    const auto root = rootOf(name, folders);
    if (!root || !*root) return false;
    std::error_code failed;
    return std::filesystem::is_directory(**root, failed);
}

}  // namespace orrery::FileSources
