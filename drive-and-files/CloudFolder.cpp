#include "drive-and-files/CloudFolder.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace orrery::CloudFolder {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 7> clientFolders = {"Dropbox",     "Nextcloud", "ownCloud", "OneDrive",
                                                           "pCloudDrive", "MEGA",      "MEGAsync"};
constexpr std::array<std::string_view, 4> cloudMounts = {"fuse.rclone", "fuse.gvfsd-fuse", "fuse.gvfs-fuse-daemon",
                                                         "fuse.onedriver"};

// The path with its links resolved as far as it exists, then without "." and "..".
std::string resolved(const std::string& path) {
    std::error_code failed;
    fs::path out = fs::absolute(path, failed);
    if (failed) out = path;
    const fs::path real = fs::weakly_canonical(out, failed);
    std::string text = (failed ? out : real).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool isClientFolder(std::string_view name) {
    return std::ranges::find(clientFolders, name) != clientFolders.end() ||
           (name.starts_with("Dropbox (") && name.ends_with(")"));
}

// The first component of `place` below `root`; empty when `place` is not below it.
std::string_view firstBelow(std::string_view place, std::string_view root) {
    const std::string_view start = root == "/" ? std::string_view() : root;
    if (!place.starts_with(start) || place.size() <= start.size() + 1 || place[start.size()] != '/') return {};
    const std::string_view rest = place.substr(start.size() + 1);
    return rest.substr(0, rest.find('/'));
}

bool within(std::string_view place, std::string_view root) {
    return place == root || (place.starts_with(root) && place.size() > root.size() && place[root.size()] == '/');
}

}  // namespace

bool contains(const std::string& folder, const std::string& home) {
    const std::string place = resolved(folder);
    const std::string root = resolved(home);
    if (isClientFolder(firstBelow(place, root))) return true;
    // A client folder may be a link to another disk: what it leads to is the cloud's too.
    return std::ranges::any_of(clientFolders, [&](std::string_view name) {
        return within(place, resolved(root + "/" + std::string(name)));
    });
}

bool isCloudMount(std::string_view kernelType) {
    return std::ranges::find(cloudMounts, kernelType) != cloudMounts.end();
}

}  // namespace orrery::CloudFolder
