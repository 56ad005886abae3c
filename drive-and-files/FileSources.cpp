#include "drive-and-files/FileSources.h"

namespace orrery::FileSources {

std::unique_ptr<FileSource> make(std::string_view name, const UserFolders& folders, LiveFileSource::Options options) {
    std::optional<std::string> root;
    if (name == names[0]) root = folders.home + "/Library/Mobile Documents/com~apple~CloudDocs";
    else if (name == names[1]) root = folders.userDirectory("XDG_DESKTOP_DIR", "Desktop");
    else if (name == names[2]) root = folders.userDirectory("XDG_DOCUMENTS_DIR", "Documents");
    else return nullptr;
    return std::make_unique<LiveFileSource>(std::string(name), root.value_or(""), std::move(options));
}

}  // namespace orrery::FileSources
