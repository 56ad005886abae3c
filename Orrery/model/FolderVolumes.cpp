/*
 * Remembers, by folder path, the volume and mount point where something was last found, and an
 * item count, in two maps loaded from the user defaults at construction. A standing look compares
 * the remembered place with the present one and lists the folder's names only when they disagree.
 * Looks hold copies and shared pointers, so they can run on a worker while found and counted
 * change the maps on the main thread. Both of these rewrite their whole map, and only for a new or
 * different value.
 */
#include "Orrery/model/FolderVolumes.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/UserDefaults.h"
#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/StoredRecord.h"

#include <algorithm>

namespace orrery::hub {

namespace {

constexpr const char* key = "folderVolumes";
constexpr const char* itemsKey = "folderItems";

// False for an empty list as well as for one of hidden names alone, such as .Trash.
bool anyVisible(const std::vector<std::string>& names) {
    return std::ranges::any_of(names, [](const std::string& name) { return !name.starts_with('.'); });
}

// Whether the volume now at the folder is mounted where the remembered one was, or inside
// it: another disk at its place, not the disk beneath its mount point.
bool atItsPlace(const FolderVolumes::Place& now, const FolderVolumes::Place& remembered) {
    if (!now.mountPoint || !remembered.mountPoint) return false;
    const FolderVolumes::Path inner = FolderVolumes::Path(*now.mountPoint).lexically_normal();
    const FolderVolumes::Path outer = FolderVolumes::Path(*remembered.mountPoint).lexically_normal();
    // `inner` lies within `outer` when its components begin with all of outer's.
    auto i = inner.begin();
    // With /media/a remembered, /media/a/x is inside, /media/ab differs at the third component,
    // and / runs out at media. A remembered /media/a/ ends in an empty component, which is let
    // pass once all before it have matched.
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return o->empty() && std::next(o) == outer.end();
    return true;
}

}  // namespace

FolderVolumes::FolderVolumes(Needs needs) : needs_(std::move(needs)) {
    places_ = storedRecord::read<std::map<std::string, Place>>(needs_.defaults, key)
                  .value_or(std::map<std::string, Place>{});
    items_ = storedRecord::read<std::map<std::string, int64_t>>(needs_.defaults, itemsKey)
                 .value_or(std::map<std::string, int64_t>{});
}

std::function<FolderVolumes::Standing()> FolderVolumes::standingLook(const Path& folder) const {
    const auto remembered = places_.find(folder.string());
    if (remembered == places_.end()) return [] { return Standing::there; };
    return [disks = needs_.disks, calls = needs_.calls, folder, place = remembered->second] {
        const auto now = placeOf(*disks, folder);
        // The same volume counts as there wherever it is mounted now, so a disk that moves from
        // /media/a to /media/b is still read.
        if (!now || now->volume.sameVolume(place.volume) || atItsPlace(*now, place)) return Standing::there;
        const auto names = calls->listNames(folder.string());
        if (!names) return Standing::there;
        return anyVisible(*names) ? Standing::unsure : Standing::away;
    };
}

std::function<std::optional<FolderVolumes::Place>()> FolderVolumes::placeLook(const Path& folder) const {
    return [disks = needs_.disks, folder] { return placeOf(*disks, folder); };
}

std::optional<FolderVolumes::Place> FolderVolumes::placeOf(Disks& disks, const Path& folder) {
    auto volume = disks.volumeOf(folder);
    if (!volume) return std::nullopt;
    const auto mount = disks.mountPath(folder);
    // An unreadable mount point does not discard the volume: sameVolume can still match it, while
    // atItsPlace then answers false.
    return Place{.volume = std::move(*volume), .mountPoint = mount ? std::optional(mount->string()) : std::nullopt};
}

bool FolderVolumes::holdsSomething(SystemCalls& calls, const Path& folder) {
    const auto names = calls.listNames(folder.string());
    // A folder that cannot be listed gives false, just as an empty one does.
    return names && anyVisible(*names);
}

void FolderVolumes::found(const Path& folder, const Place& place) {
    auto& known = places_[folder.string()];
    if (known == place) return;
    known = place;
    storedRecord::write(needs_.defaults, key, std::optional(places_));
}

std::optional<int64_t> FolderVolumes::itemsFound(const Path& folder) const {
    const auto found = items_.find(folder.string());
    return found == items_.end() ? std::nullopt : std::optional(found->second);
}

void FolderVolumes::counted(const Path& folder, int64_t items) {
    // try_emplace leaves an existing count untouched, so a first count is told from an equal one.
    // With 120 stored, another 120 writes nothing and 121 is written.
    auto [at, added] = items_.try_emplace(folder.string(), items);
    if (!added && at->second == items) return;
    at->second = items;
    storedRecord::write(needs_.defaults, itemsKey, std::optional(items_));
}

namespace json = larkspur::json;

void to_json(larkspur::Json& out, const FolderVolumes::Place& place) {
    VolumeFacts::to_json(out, place.volume);
    json::put(out, "mountPoint", place.mountPoint);
}

void from_json(const larkspur::Json& in, FolderVolumes::Place& place) {
    VolumeFacts::from_json(in, place.volume);
    place.mountPoint = json::optional<std::string>(in, "mountPoint");
}

}  // namespace orrery::hub
