#include "drive-and-files/CloudFolder.h"

#include "LarkspurKit/Unicode.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace orrery::CloudFolder {

namespace {

namespace fs = std::filesystem;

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

// The form two paths compare in: resolved and case folded.
std::string normalised(const std::string& path) {
    return larkspur::Unicode::caseFolded(larkspur::Unicode::repaired(resolved(path)));
}

}  // namespace

bool contains(const std::string& folder, const std::string& home) {
    const std::string place = normalised(folder);
    const std::string root = normalised(home);
    for (const std::string_view below : std::array<std::string_view, 2>{"/library/cloudstorage", "/library/mobile documents"}) {
        const std::string cloud = (root == "/" ? std::string() : root) + std::string(below);
        if (place == cloud || place.starts_with(cloud + "/")) return true;
    }
    // Files that the desktop platform syncs elsewhere carry a flag of their own; Linux has no
    // such flag, so only the roots above count.
    return false;
}

}  // namespace orrery::CloudFolder
