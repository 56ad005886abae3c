#include "Orrery/model/FolderVolumes.h"

#include "LarkspurKit/UserDefaults.h"
#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/StoredRecord.h"

#include <algorithm>

namespace orrery::hub {

namespace {

constexpr const char* key = "folderVolumes";

bool anyVisible(const std::vector<std::string>& names) {
    return std::ranges::any_of(names, [](const std::string& name) { return !name.starts_with('.'); });
}

}  // namespace

FolderVolumes::FolderVolumes(Needs needs) : needs_(std::move(needs)) {
    volumes_ = storedRecord::read<std::map<std::string, Identity>>(needs_.defaults, key)
                   .value_or(std::map<std::string, Identity>{});
}

bool FolderVolumes::away(const Path& folder) const {
    const auto remembered = volumes_.find(folder.string());
    if (remembered == volumes_.end()) return false;
    const auto now = volumeOf(folder);
    if (!now || now->sameVolume(remembered->second)) return false;
    const auto names = needs_.calls->listNames(folder.string());
    return names && !anyVisible(*names);
}

std::optional<FolderVolumes::Identity> FolderVolumes::volumeOf(const Path& folder) const {
    return needs_.disks->volumeOf(folder);
}

bool FolderVolumes::holdsSomething(const Path& folder) const {
    const auto names = needs_.calls->listNames(folder.string());
    return names && anyVisible(*names);
}

void FolderVolumes::found(const Path& folder, const Identity& volume) {
    auto& known = volumes_[folder.string()];
    if (known == volume) return;
    known = volume;
    storedRecord::write(needs_.defaults, key, std::optional(volumes_));
}

}  // namespace orrery::hub
