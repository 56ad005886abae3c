#pragma once
// Hand-made runs for the driver's tests: photos in a scripted library and the plan that
// copies each of them to its spots.
#include "OrreryCore/run/BackupDriver.h"
#include "testing/BackupDriverProbe.h"
#include "testing/ScriptedPhotoSource.h"

#include <string>
#include <vector>

namespace orrery::test {

// One photo to copy: its asset, its original's file name and bytes, and where it goes.
struct PlannedPhoto {
    std::string id;
    std::string filename;
    std::string bytes;
    std::vector<Spot> spots;  // one original spot at "2024/05/<filename>" when empty
    std::optional<Date> created = Date{737'000'000};  // 2024-05-10
    bool inCloud = false;
};

// Adds the photos to the library and returns a planner that plans to copy every photo to
// its spots (new entries for assets `catalog` lacks), whatever the run hands it. A test
// that starts from a catalog stores it in the run's store itself.
BackupDriverProbe::Planner planPhotos(ScriptedPhotoSource& source, const std::vector<PlannedPhoto>& photos,
                                 const Catalog& catalog = {});

// `count` photos "P0".."P<n-1>" of a few hundred distinct bytes each.
std::vector<PlannedPhoto> somePhotos(int count);

// Settings for a test run: default layout in UTC, floor 0.
RunSettings testSettings();

}  // namespace orrery::test
