/*
 * Puts the engine's BackupDriver behind the RunDriver interface by passing each call straight on
 * to the one driver it holds.
 */
#include "Orrery/RunDriver.h"

namespace orrery {

namespace {

class EngineDriver final : public RunDriver {
public:
    EngineDriver(BackupDriver::Ports ports, RunSettings settings, BackupDriver::ProgressCallback onProgress)
        : driver_(std::move(ports), std::move(settings), std::move(onProgress)) {}

    RunReport run() override { return driver_.run(); }
    void stop(StopReason reason) override { driver_.stop(std::move(reason)); }
    void pause() override { driver_.pause(); }
    void resume() override { driver_.resume(); }

private:
    BackupDriver driver_;
};

}  // namespace

RunDriver::Make RunDriver::live() {
    return [](BackupDriver::Ports ports, RunSettings settings, BackupDriver::ProgressCallback onProgress) {
        // Each call of the maker gives a new driver that takes over the ports, settings and
        // callback; it lives as long as somebody holds the shared pointer.
        return std::make_shared<EngineDriver>(std::move(ports), std::move(settings), std::move(onProgress));
    };
}

}  // namespace orrery
