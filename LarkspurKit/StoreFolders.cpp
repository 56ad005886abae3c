#include "LarkspurKit/StoreFolders.h"

#include "LarkspurKit/XdgFolders.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace larkspur {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view stateDirArgument = "--state-dir";

// The folders inside `base`.
StoreFolders inside(const fs::path& base, std::string_view name) {
    return StoreFolders{.app = base / name, .shared = base / "shared", .defaultsSuite = (base / "defaults").string()};
}

// The folder after the first "--state-dir", when `debug` lets it count.
std::optional<fs::path> stateDir(const std::vector<std::string>& arguments, bool debug) {
    if (!debug) return std::nullopt;
    auto it = std::find(arguments.begin(), arguments.end(), stateDirArgument);
    if (it == arguments.end() || std::next(it) == arguments.end()) return std::nullopt;
    const fs::path folder = *std::next(it);
    // A relative folder is taken from the working folder, as the command line meant it.
    return fs::absolute(folder.empty() ? fs::path(".") : folder).lexically_normal();
}

void requireFolderName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw std::invalid_argument("a bundle identifier must be a folder name: \"" + std::string(name) + "\"");
}

}  // namespace

StoreFolders StoreFolders::live(std::string_view bundleId, const std::vector<std::string>& arguments, bool debug,
                                bool testHost) {
    requireFolderName(bundleId);
    if (std::optional<fs::path> folder = stateDir(arguments, debug)) return inside(*folder, bundleId);
    if (testHost) {
        const fs::path base =
            XdgFolders::folder("XDG_CACHE_HOME", ".cache") / "Larkspur" / ("state-apptest-" + std::string(bundleId));
        std::error_code ignored;  // a base that does not exist yet is the usual case
        fs::remove_all(base, ignored);
        return inside(base, bundleId);
    }
    return StoreFolders{.app = XdgFolders::folder("XDG_DATA_HOME", ".local/share") / bundleId};
}

}  // namespace larkspur
