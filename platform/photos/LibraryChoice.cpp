#include "platform/photos/LibraryChoice.h"

#include "LarkspurKit/XdgFolders.h"
#include "platform/photos/LibraryFolder.h"
#include "platform/photos/PicturesFolder.h"

#include <fstream>
#include <stdexcept>

namespace platform::photos::LibraryChoice {

namespace fs = std::filesystem;

namespace {

// The folder a line `XDG_PICTURES_DIR="..."` names: "$HOME/" followed by a path inside the
// home folder, or an absolute path. "$HOME" alone means the desktop gives the folder up.
std::optional<fs::path> picturesLine(std::string_view line, const fs::path& home) {
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    if (!line.starts_with(key) || !line.ends_with('"')) return std::nullopt;
    std::string_view value = line.substr(key.size(), line.size() - key.size() - 1);
    std::string path;
    for (size_t i = 0; i < value.size(); ++i) {  // the file's quoting escapes with "\"
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        path += value[i];
    }
    if (path.starts_with("$HOME/") && path.size() > 6) return home / path.substr(6);
    if (path.starts_with('/')) return fs::path(path);
    return std::nullopt;
}

}  // namespace

fs::path picturesFolder() {
    const fs::path home = larkspur::XdgFolders::home();
    std::ifstream file(larkspur::XdgFolders::folder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    std::optional<fs::path> found;
    for (std::string line; std::getline(file, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const size_t end = line.find_last_not_of(" \t\r");
        if (auto folder = picturesLine(std::string_view(line).substr(start, end - start + 1), home)) found = folder;
    }
    return found.value_or(home / "Pictures");
}

std::optional<fs::path> givenFolder(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--library") return fs::path(arguments[i + 1]);
    return std::nullopt;
}

std::shared_ptr<PhotoLibrary> open(const std::optional<fs::path>& folder, std::string_view bundleId) {
    const fs::path chosen = folder.value_or(picturesFolder());
    std::error_code ignored;
    // A folder named that is not there is a mistake; a Pictures folder not made yet is
    // an empty library.
    if (folder && !fs::is_directory(chosen, ignored)) throw std::runtime_error("there is no folder at " + chosen.string());
    if (fs::is_regular_file(chosen / "library.json", ignored)) return std::make_shared<LibraryFolder>(chosen);
    PicturesFolder::Options options;
    // The identifier names one folder in the cache folder, never a path elsewhere.
    if (!bundleId.empty() && bundleId != "." && bundleId != ".." && bundleId.find('/') == std::string_view::npos &&
        bundleId.find('\0') == std::string_view::npos)
        options.indexFile = larkspur::XdgFolders::folder("XDG_CACHE_HOME", ".cache") / std::string(bundleId) /
                            "pictures-index.sqlite";
    return std::make_shared<PicturesFolder>(chosen, std::move(options));
}

}  // namespace platform::photos::LibraryChoice
