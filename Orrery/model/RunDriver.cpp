/*
 * Adapts the engine's two drivers to the interfaces the model drives. Each adapter owns its engine
 * driver by value and forwards every call to it, adding no state or locking, so blocking and
 * threading behave as the engine's driver has them. The two live() functions return factories, and
 * no driver exists until a factory is called.
 */
#include "Orrery/model/RunDriver.h"

namespace orrery {

namespace {

class EngineDriver final : public RunDriver {
public:
    // Ports, settings and callback are taken by value and moved on, so the driver holds its own
    // and a caller's later changes to its settings don't reach the run.
    EngineDriver(BackupDriver::Ports ports, RunSettings settings, BackupDriver::ProgressCallback onProgress)
        : driver_(std::move(ports), std::move(settings), std::move(onProgress)) {}

    RunReport run() override { return driver_.run(); }
    void stop(StopReason reason) override { driver_.stop(std::move(reason)); }
    void pause() override { driver_.pause(); }
    void resume() override { driver_.resume(); }

private:
    BackupDriver driver_;
};

class EngineFilesDriver final : public FilesRunDriver {
public:
    EngineFilesDriver(FilesDriver::Ports ports, FilesDriver::Settings settings,
                      FilesDriver::ProgressCallback onProgress)
        : driver_(std::move(ports), std::move(settings), std::move(onProgress)) {}

    // The token goes to the engine with the call, while stop() reaches the same driver separately,
    // so a run can be ended by either.
    FilesDriver::Outcome run(std::stop_token cancel) override { return driver_.run(std::move(cancel)); }
    void stop() override { driver_.stop(); }

private:
    FilesDriver driver_;
};

}  // namespace

RunDriver::Make RunDriver::live() {
    return [](BackupDriver::Ports ports, RunSettings settings, BackupDriver::ProgressCallback onProgress) {
        return std::make_shared<EngineDriver>(std::move(ports), std::move(settings), std::move(onProgress));
    };
}

FilesRunDriver::Make FilesRunDriver::live() {
    return [](FilesDriver::Ports ports, FilesDriver::Settings settings, FilesDriver::ProgressCallback onProgress) {
        return std::make_shared<EngineFilesDriver>(std::move(ports), std::move(settings), std::move(onProgress));
    };
}

}  // namespace orrery
