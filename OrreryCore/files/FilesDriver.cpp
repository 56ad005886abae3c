#include "OrreryCore/files/FilesDriver.h"

#include "OrreryCore/model/DriveStop.h"
#include "OrreryCore/files/FilesBackup.h"

#include <utility>

namespace orrery {

FilesDriver::FilesDriver(Ports ports, Settings settings, ProgressCallback onProgress)
    : ports_(std::move(ports)), settings_(std::move(settings)), onProgress_(std::move(onProgress)) {
    if (!settings_.stop) settings_.stop = std::make_shared<FilesStop>();
    // Free room that cannot be told: nothing is downloaded.
    if (!settings_.startupFree) settings_.startupFree = [] { return int64_t{0}; };
}

void FilesDriver::stop() { settings_.stop->stop(); }

bool FilesDriver::stopAsked() const { return settings_.stop->isStopped(); }

FilesDriver::Outcome FilesDriver::run(std::stop_token cancel) {
    std::optional<std::string> inHand;
    bool loaded = false;
    try {
        for (const std::shared_ptr<FileSource>& source : ports_.sources) {
            if (stopAsked()) {
                // Asked between two sources: the rest wait, as after a stop inside one.
                outcome_.total.stop = StopReason::user();
                break;
            }
            if (!std::exchange(loaded, true)) load();
            inHand = source->name();
            report(inHand);
            backUp(*source, cancel);
            inHand.reset();
            report(std::nullopt);
            if (outcome_.total.stop) break;
        }
    } catch (...) {
        if (!outcome_.total.stop) outcome_.total.stop = stopOfError(std::current_exception());
        if (inHand) report(std::nullopt);
    }
    return outcome_;
}

// Reads the state once, setting a damaged file aside so that the saves of this run cannot
// replace it, and takes back the files an unfinished run placed without saving its catalog.
void FilesDriver::load() {
    const FilesStateStoring& state = *ports_.state;
    catalog_ = state.catalogToSave(settings_.backupId);
    ledger_ = state.ledgerToSave();
    const auto placed = state.placed(settings_.backupId);
    if (placed.empty()) return;
    try {
        FilesBackup::adoptPlaced(placed, *ports_.drive, catalog_);
    } catch (const DriveError&) {
        return;  // the notes stay for a run that can read the drive
    }
    saveCatalog();
}

// Backs up one source; after a listed one, saves the catalog and the ledger.
void FilesDriver::backUp(FileSource& source, const std::stop_token& cancel) {
    const FilesStateStoring& state = *ports_.state;
    const std::string& id = settings_.backupId;
    const std::shared_ptr<FilesStop>& stop = settings_.stop;
    FilesBackup::SourceRun ran = FilesBackup::run(
        source, *ports_.drive, catalog_, ledger_, settings_.startupFree, [&stop] { return stop->isStopped(); },
        [&state](const PulledLedger& saved) { state.saveLedger(saved); },
        [&state, &id](const std::string& drivePath, const FilesCatalog::Entry& entry) {
            state.notePlacing(id, drivePath, entry);
        },
        cancel);
    if (!ran.listed) {
        // Not listable: refused, and nothing of it counts.
        outcome_.refused.insert(source.name());
        return;
    }
    saveCatalog();
    state.saveLedger(ledger_);
    outcome_.total.add(ran.report);
}

// The notes go only once the catalog that holds their files is in its file.
void FilesDriver::saveCatalog() {
    if (ports_.state->saveCatalog(settings_.backupId, catalog_)) ports_.state->clearPlaced(settings_.backupId);
}

void FilesDriver::report(std::optional<std::string> source) {
    if (onProgress_) onProgress_(Progress{.source = std::move(source), .done = outcome_});
}

}  // namespace orrery
