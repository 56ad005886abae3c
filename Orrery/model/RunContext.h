#pragma once
// What one photos run carries from its start to its end, held by the run's task rather
// than by the model.
#include "LarkspurKit/Clock.h"
#include "Orrery/model/RunDriver.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/run/RunSettings.h"
#include "Orrery/model/FolderVolumes.h"

#include <memory>
#include <optional>

namespace orrery {

struct RunContext {
    std::shared_ptr<RunDriver> driver;
    // Kept to learn at the end whether the drive was released for an eject.
    std::shared_ptr<DriveWriter> writer;
    // As built at the start; its `info` names the backup at the end.
    RunSettings settings;
    // The run is the one chained on to the second drive.
    bool wasChained = false;
    // At the start, the finished check's Copy Again was queued for this run.
    bool queued = false;
    // When the run was asked for, on the model's steady clock: the run's end line says how long it took.
    larkspur::Clock::Instant started{};
    // Where the library's folder lay as the run started; none without a folder.
    std::optional<hub::FolderVolumes::Place> libraryPlace;
};

}  // namespace orrery
