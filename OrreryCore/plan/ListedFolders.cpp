#include "OrreryCore/plan/ListedFolders.h"

#include "OrreryCore/model/PathRules.h"

#include <algorithm>

namespace orrery {

namespace {

// Enough for folders nested this deep, each taken up again after its subfolders.
constexpr size_t kept = 32;

}  // namespace

bool ListedFolders::exists(const std::string& path) {
    const std::string_view name = PathRules::lastComponent(path);
    const std::set<std::string>* names = namesOf(std::string(PathRules::parentFolder(path)));
    if (names != nullptr && names->contains(std::string(name))) return true;
    return drive_.exists(path);
}

const std::set<std::string>* ListedFolders::namesOf(const std::string& folder) {
    const auto found = std::ranges::find(listed_, folder, &decltype(listed_)::value_type::first);
    if (found != listed_.end()) {
        std::rotate(listed_.begin(), found, found + 1);
        return &listed_.front().second;
    }
    std::set<std::string> names;
    try {
        names = drive_.names(folder);
    } catch (const DriveError& error) {
        if (error.failure().is<DriveFailure::Gone>()) throw;
        // Kept empty: every name of the folder is asked of the drive itself.
    }
    if (listed_.size() == kept) listed_.pop_back();
    listed_.emplace(listed_.begin(), folder, std::move(names));
    return &listed_.front().second;
}

}  // namespace orrery
