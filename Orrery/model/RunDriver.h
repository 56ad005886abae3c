#pragma once
// The two kinds of run as the model drives them. Each run() blocks its caller (a worker)
// until the run's end; stop returns at once and may be called from any thread.
//
// RunDriver is the photos run, with pause and resume; the live one is the engine's
// BackupDriver, and tests hand the model one they script. FilesRunDriver is the files run
// that follows a clean photos run; the live one is the engine's FilesDriver.
#include "OrreryCore/run/BackupDriver.h"
#include "OrreryCore/files/FilesDriver.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/run/RunSettings.h"
#include "OrreryCore/model/StopReason.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace orrery {

class RunDriver {
public:
    using Make = std::function<std::shared_ptr<RunDriver>(BackupDriver::Ports ports, RunSettings settings,
                                                          BackupDriver::ProgressCallback onProgress)>;

    virtual ~RunDriver() = default;
    virtual RunReport run() = 0;
    // The first reason asked for is the one the report carries.
    virtual void stop(StopReason reason) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

    // Makes the engine's driver.
    static Make live();
};

class FilesRunDriver {
public:
    using Make = std::function<std::shared_ptr<FilesRunDriver>(
        FilesDriver::Ports ports, FilesDriver::Settings settings, FilesDriver::ProgressCallback onProgress)>;

    virtual ~FilesRunDriver() = default;
    // `cancel` ends the sources' waits at once, as a stop.
    virtual FilesDriver::Outcome run(std::stop_token cancel) = 0;
    virtual void stop() = 0;

    // Makes the engine's driver.
    static Make live();
};

}  // namespace orrery
