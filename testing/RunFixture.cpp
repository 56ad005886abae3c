/*
 * Builds the inputs of a driver run. One loop in planPhotos() fills both the scripted source and
 * the plan, so the two agree on resource rows and sizes.
 */
#include "testing/RunFixture.h"

namespace orrery::test {

BackupDriverProbe::Planner planPhotos(ScriptedPhotoSource& source, const std::vector<PlannedPhoto>& photos,
                                 const Catalog& catalog) {
    struct {
        Plan plan;
    } planned;
    for (const PlannedPhoto& photo : photos) {
        const AssetRow row{.id = photo.id, .created = photo.created};
        ScriptedResource resource = ScriptedResource::of(1, photo.filename, photo.bytes, photo.inCloud);
        source.add(row, {resource});
        std::vector<Spot> spots = photo.spots;
        if (spots.empty()) spots.push_back(Spot{.path = "2024/05/" + photo.filename, .role = Role::original()});
        const auto count = static_cast<int64_t>(spots.size());
        planned.plan.actions.push_back(Action{Action::Copy{photo.id, resource.row, spots}});
        // Totals are per spot, not per photo: 300 bytes going to two spots add 2 copies and 600
        // bytes.
        planned.plan.copyCount += count;
        planned.plan.knownBytes += static_cast<int64_t>(photo.bytes.size()) * count;
        if (!catalog.entries.contains(photo.id)) {
            // "IMG_0.JPG" gives "IMG_0"; a name without a dot is kept whole, since substr()
            // accepts npos as its length.
            const std::string stem = photo.filename.substr(0, photo.filename.rfind('.'));
            planned.plan.newEntries[photo.id] = NewEntry{.base = stem, .original = photo.filename};
        }
    }
    // The planner owns the plan and returns a copy, so it can be called repeatedly.
    return [plan = std::move(planned.plan)](const LibrarySnapshot&, const std::map<std::string, std::vector<ResourceRow>>&,
                                            const Catalog&, const PlanOptions&) { return plan; };
}

std::vector<PlannedPhoto> somePhotos(int count) {
    std::vector<PlannedPhoto> photos;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        std::string bytes;
        // Photo 1 has 301 bytes starting "bi"; the length differs for every photo even where the
        // letters start alike.
        for (int k = 0; k < 300 + i; ++k) bytes += static_cast<char>('a' + (k * 7 + i) % 26);
        photos.push_back(PlannedPhoto{.id = "P" + n, .filename = "IMG_" + n + ".JPG", .bytes = bytes});
    }
    return photos;
}

RunSettings testSettings() {
    RunSettings settings(Layout{}, Date{737'000'000});
    settings.floor = 0;
    return settings;
}

}  // namespace orrery::test
