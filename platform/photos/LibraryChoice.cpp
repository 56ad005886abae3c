#include "platform/photos/LibraryChoice.h"

#include "LarkspurKit/XdgFolders.h"
#include "platform/photos/LibraryFolder.h"
#include "platform/photos/PicturesFolder.h"

#include <stdexcept>

namespace platform::photos::LibraryChoice {

namespace fs = std::filesystem;

fs::path picturesFolder() {
    const fs::path home = larkspur::XdgFolders::home();
    // The home folder itself is never the library: the default folder stands in for it.
    return larkspur::XdgFolders::userDirectory(home, larkspur::XdgFolders::folder("XDG_CONFIG_HOME", ".config"),
                                               "XDG_PICTURES_DIR", "Pictures")
        .value_or(home / "Pictures");
}

std::optional<fs::path> givenFolder(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--library") return fs::path(arguments[i + 1]);
    return std::nullopt;
}

std::shared_ptr<PhotoLibrary> open(const std::optional<fs::path>& folder, std::string_view bundleId) {
    const fs::path chosen = folder.value_or(picturesFolder());
    std::error_code ignored;
    // A folder named that is not there is a mistake; a Pictures folder not there (not made
    // yet, or on a disk not mounted) is a library that is not available until it is.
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
