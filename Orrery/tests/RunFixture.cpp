/*
 * Gives tests a BackupModel whose runs are scripted drivers, so a test decides what each run
 * reports and how it ends. The model is built on first use from services that record every driver
 * and writer they hand out. A test then starts a run, feeds it progress, and finishes it by
 * setting its report and running the queued jobs.
 */
#include "Orrery/tests/RunFixture.h"

#include "drive-and-files/HistoryStore.h"

#include <memory>

namespace orrery::test {

RunReport ScriptedDriver::run() {
    if (saysFirst) onProgress(*saysFirst);
    RunReport out = report;
    // A stop reason already in the scripted report wins over one passed to stop().
    if (!out.stop) out.stop = stopped;
    return out;
}

void ScriptedDriver::stop(StopReason reason) {
    calls.push_back("stop");
    // The first reason is kept; later calls are still recorded in calls.
    if (!stopped) stopped = std::move(reason);
}

RunFixture::RunFixture() : backup(folder("Backup")), photos(std::make_shared<ScriptedPhotoSource>()) {}

ModelServices RunFixture::runServices() {
    ModelServices all = services();
    all.calls = faulty;
    all.workers = runWorkers;
    all.awake = awake;
    if (steady) all.steady = steady;
    disks->opens = [this](const Path& folder) -> std::shared_ptr<DriveWriter> {
        auto writer = FileDriveWriter::open(folder.string(), FileDriveWriter::Options{.approval = &approval});
        writers.push_back(writer);
        return writer;
    };
    all.makeRun = [this](BackupDriver::Ports ports, RunSettings settings, BackupDriver::ProgressCallback onProgress) {
        drivers.push_back(std::make_shared<ScriptedDriver>(std::move(ports), std::move(settings), std::move(onProgress)));
        // Copied when the driver is made, so runsSay must be set before the run starts.
        drivers.back()->saysFirst = runsSay;
        return drivers.back();
    };
    return all;
}

BackupModel& RunFixture::model() {
    // Services are gathered only here, so a steady set after the first call never reaches the
    // model.
    if (!model_) {
        model_ = std::make_unique<BackupModel>(context, photos, runServices());
        model_->drive()->changeDestination(backup);
    }
    return *model_;
}

ScriptedDriver* RunFixture::backUpNow() {
    const size_t before = drivers.size();
    model().backUpNow();
    // With one earlier driver and no new one, the sizes are 1 and 1, giving null rather than the
    // old run.
    return drivers.size() > before ? drivers.back().get() : nullptr;
}

void RunFixture::report(ScriptedDriver& driver, const RunProgress& p) {
    driver.onProgress(p);
    scheduler->drain();
}

void RunFixture::finish(ScriptedDriver& driver, RunReport result) {
    // Must come before the jobs, because run() copies report.
    driver.report = std::move(result);
    workers->runJobs();
    scheduler->drain();
}

std::vector<Shortcuts::Answer> RunFixture::replyToBackUpNow(BackupModel& m) {
    // Shared: a run put off answers after this returns.
    auto answers = std::make_shared<std::vector<Shortcuts::Answer>>();
    const size_t before = drivers.size();
    Shortcuts::backUpNowReply(m, [answers](Shortcuts::Answer answer) { answers->push_back(std::move(answer)); });
    // A run that started without answering gets a first copying progress, which may bring the
    // answer.
    if (answers->empty() && drivers.size() > before) report(*drivers.back(), progress(1, RunProgress::Phase::copying, 0, 0));
    return *answers;
}

RunProgress RunFixture::progress(int64_t sequence, RunProgress::Phase phase, int64_t bytesDone, int64_t bytesTotal) {
    return RunProgress{.sequence = sequence, .phase = phase, .bytesDone = bytesDone, .bytesTotal = bytesTotal};
}

std::vector<HistoryEntry> RunFixture::savedHistory() const {
    return HistoryStore(stateFolder() / "history.json").load();
}

}  // namespace orrery::test
