#include "OrreryCore/DriveMatch.h"

#include <string_view>

namespace orrery::DriveMatch {

namespace {

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> candidates(const std::string& saved, const std::string& volume) {
    if (saved == volume || saved.starts_with(volume + "/")) return {saved};
    auto savedParts = components(saved);
    auto volumeParts = components(volume);
    if (savedParts.size() >= 2 && savedParts[0] == "Volumes" && volumeParts.size() == 2 &&
        volumeParts[0] == "Volumes") {
        std::string path = "/Volumes/" + std::string(volumeParts[1]);
        for (size_t i = 2; i < savedParts.size(); ++i) path += "/" + std::string(savedParts[i]);
        return {path};
    }
    return {};
}

}  // namespace orrery::DriveMatch
