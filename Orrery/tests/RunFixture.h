#pragma once
// The model fixture for photos runs: a backup folder on the fixture's volume as the
// destination, real drive writers and catalogs in temporary folders, and a scripted driver
// in place of the engine, whose progress and report the test chooses. Everything runs in
// virtual time on the manual scheduler and workers.
#include "Orrery/model/RunDriver.h"
#include "Orrery/shell/Shortcuts.h"
#include "Orrery/system/RunAwake.h"
#include "Orrery/tests/DriveFixture.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FileDriveWriter.h"
#include "testing/RecordingUnmountWarnings.h"
#include "testing/ScriptedPhotoSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery::test {

// The asset identifiers and spans of time the model's run tests share.
inline constexpr const char* idA = "AAAAAAAA-0000-4000-8000-000000000001";
inline constexpr const char* idB = "BBBBBBBB-0000-4000-8000-000000000002";
inline constexpr double hour = 3600;
inline constexpr double day = 24 * hour;

// A run that copied the one photo it planned.
inline RunReport clean() {
    RunReport report;
    report.planned = report.copied = 1;
    return report;
}

class ScriptedDriver final : public RunDriver {
public:
    ScriptedDriver(BackupDriver::Ports ports, RunSettings settings, BackupDriver::ProgressCallback onProgress)
        : ports(std::move(ports)), settings(std::move(settings)), onProgress(std::move(onProgress)) {}

    // The report, with the first stop asked for when the report has none.
    RunReport run() override;
    void stop(StopReason reason) override;
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }

    BackupDriver::Ports ports;
    RunSettings settings;
    BackupDriver::ProgressCallback onProgress;
    RunReport report;
    // Said through the progress callback as the run runs, before it ends, as the engine says
    // that it copies once it has passed its checks; none: the run ends without a word.
    std::optional<RunProgress> saysFirst;
    std::optional<StopReason> stopped;
    std::vector<std::string> calls;
};

class CountingAwake final : public RunAwake {
public:
    void hold() override { ++held; }
    void release() override { ++released; }
    int held = 0;
    int released = 0;
};

class RunFixture : public DriveFixture {
protected:
    RunFixture();

    // The services of a run: the fixture's seams, this fixture's writers and drivers.
    ModelServices runServices();
    // The model over runServices(), made on first use with `backup` as its destination.
    BackupModel& model();
    // A manual Back Up Now; the driver it made, or none when no run started.
    ScriptedDriver* backUpNow();
    // The driver's progress callback with `p`, then the main thread's posts.
    void report(ScriptedDriver& driver, const RunProgress& p);
    // Ends the run with `result` and lets its end reach the main thread.
    void finish(ScriptedDriver& driver, RunReport result);
    // Back Up Now's decision over the model as it is, a run it starts passing its checks (its
    // first progress says it copies): the answers given by then.
    std::vector<Shortcuts::Answer> replyToBackUpNow(BackupModel& m);
    // A progress report with these counts.
    static RunProgress progress(int64_t sequence, RunProgress::Phase phase, int64_t bytesDone, int64_t bytesTotal);
    // The history file's entries.
    std::vector<HistoryEntry> savedHistory() const;

    Path backup;
    EjectApproval approval{std::make_unique<platform::RecordingUnmountWarnings>()};
    std::vector<std::shared_ptr<ScriptedDriver>> drivers;
    std::vector<std::shared_ptr<FileDriveWriter>> writers;
    std::shared_ptr<CountingAwake> awake = std::make_shared<CountingAwake>();
    std::shared_ptr<Workers> runWorkers = workers;
    // What each driver made from now on says as it runs (ScriptedDriver::saysFirst).
    std::optional<RunProgress> runsSay;
    std::shared_ptr<ScriptedPhotoSource> photos;
    // The model's steady clock, when a test sets one before the model is made.
    std::shared_ptr<larkspur::Clock> steady;

private:
    std::unique_ptr<BackupModel> model_;
};

}  // namespace orrery::test
