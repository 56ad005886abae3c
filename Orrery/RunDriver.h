#pragma once
// The photos run as the model drives it: run() blocks its caller until the report; stop,
// pause and resume return at once and may be called from any thread. The live driver is
// the engine's BackupDriver; tests hand the model one they script.
#include "OrreryCore/BackupDriver.h"
#include "OrreryCore/RunReport.h"
#include "OrreryCore/RunSettings.h"
#include "OrreryCore/StopReason.h"

#include <functional>
#include <memory>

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

}  // namespace orrery
