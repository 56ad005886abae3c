#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Uuid.h"
#include "Orrery/model/CatalogFailure.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/texts/NoticePlan.h"
#include "drive-and-files/CatalogStore.h"

#include <chrono>
#include <exception>
#include <expected>
#include <mutex>

// Check My Backup: reading the backup back from the drive off the main thread, its progress
// and its end; and Copy Again at the Next Backup, which marks what the check found in the
// local catalog.

namespace orrery {

namespace {

// The shortest wait between two progress reports that reach the main thread.
constexpr larkspur::Clock::Duration progressPace{0.25};

int64_t lookCount(const BackupCheck::Report& report) {
    return static_cast<int64_t>(report.missing.size() + report.changed.size());
}

// The stored catalog at `file`, opened for reading and writing; else what failed, naming the
// catalog, with the system's text: it cannot be opened or read, or none was ever stored there.
std::expected<std::pair<std::unique_ptr<CatalogStore>, Catalog>, std::string> openCatalog(
    const std::filesystem::path& file) {
    try {
        auto store = std::make_unique<CatalogStore>(file, false);
        auto catalog = store->load();
        if (!catalog) return std::unexpected("the catalog " + file.string() + " holds no backup");
        return std::pair(std::move(store), std::move(*catalog));
    } catch (...) {
        return std::unexpected(catalogFailure(file, std::current_exception()));
    }
}

}  // namespace

bool BackupModel::canCheck() const {
    if (activity() != Activity::idle) return false;
    if (!facts_.info || !facts_.catalog) return false;
    if (!driveUse_) return false;
    if (std::holds_alternative<DriveUse::Usable>(driveUse_->value)) return true;
    const auto* unusable = std::get_if<DriveUse::Unusable>(&driveUse_->value);
    return unusable && unusable->reason == DriveUse::Reason::readOnly();
}

std::optional<std::pair<std::shared_ptr<DriveWriter>, BackupModel::Path>> BackupModel::checkInputs() {
    if (!destination_ || !facts_.info || !facts_.catalog) return std::nullopt;
    // A check of whatever lies at the drive's place would find every copy missing.
    if (!stillOwnDrive(*destination_)) {
        logFailure("Check My Backup: " + destination_->string() + " is not the drive its backup is on");
        refreshDrive();
        return std::nullopt;
    }
    try {
        auto writer = services_.makeDrive(*destination_);
        if (!writer) return std::nullopt;
        return std::pair(std::move(writer), *facts_.catalog);
    } catch (...) {
        logFailure("Check My Backup: " + driveFailure(*destination_, std::current_exception(), *services_.calls));
        return std::nullopt;
    }
}

void BackupModel::checkBackup() {
    if (ending || !canCheck()) return;
    auto inputs = checkInputs();
    if (!inputs) return;
    setReport(std::nullopt);
    const std::string id = larkspur::Uuid::make();
    auto flag = std::make_shared<StopFlag>();
    checkId = id;
    checkStop = flag;
    setCheck(Check::running(0, 0));
    const std::optional<std::string> captured = facts_.info ? std::optional(facts_.info->id) : std::nullopt;
    services_.workers->start(
        [reader = std::move(inputs->first), catalogFile = std::move(inputs->second), flag,
         progress = checkProgress(id)](std::stop_token) -> CheckResult {
            // A job must not throw: any failure of the store or the drive is a failed job.
            auto opened = openCatalog(catalogFile);
            if (!opened) return std::unexpected(std::move(opened.error()));
            try {
                const Catalog& catalog = opened->second;
                BackupCheck::Report report =
                    BackupCheck::run(catalog, *reader, progress, [&flag] { return flag->isStopped(); });
                const int64_t copyable = BackupCheck::missingCount(report, catalog);
                return std::pair(std::move(report), copyable);
            } catch (const std::exception& e) {
                return std::unexpected("reading the backup back failed: " + std::string(e.what()));
            } catch (...) {
                return std::unexpected(std::string("reading the backup back failed"));
            }
        },
        weakly(this, [id, captured](BackupModel& model, CheckResult result) {
            if (!result) model.logFailure("Check My Backup: " + result.error());
            model.checkFinished(std::move(result), id, captured);
        }));
}

BackupCheck::Progress BackupModel::checkProgress(const std::string& id) {
    // Made here on the main thread; the worker only shares it and posts it back.
    using Arrive = std::function<void(int64_t, int64_t)>;
    auto arrive = std::make_shared<Arrive>(weakly(this, [id](BackupModel& model, int64_t done, int64_t total) {
        if (model.checkId != id || !model.check_ || !model.check_->isRunning()) return;
        model.setCheck(Check::running(done, total));
    }));
    // Touched only by the worker's thread; none until the first report, which always passes.
    auto lastSent = std::make_shared<std::optional<larkspur::Clock::Instant>>();
    return [main = services_.scheduler, clock = services_.steady, arrive, lastSent](int64_t done, int64_t total) {
        const auto now = clock->now();
        if (*lastSent && now - **lastSent < progressPace && done != total) return;
        *lastSent = now;
        main->post([arrive, done, total] { (*arrive)(done, total); });
    };
}

void BackupModel::checkFinished(CheckResult result, const std::string& id,
                                const std::optional<std::string>& backupIdAtStart) {
    if (checkId != id || !check_) return;
    const bool returned = result.has_value();
    BackupCheck::Report report = returned ? std::move(result->first) : BackupCheck::Report{.stopped = true};
    const int64_t copyable = returned ? result->second : 0;
    setCheck(Check::done(report, copyable, false));
    setChecksDone(checksDone_ + 1);
    const int64_t look = lookCount(report);
    if (!report.stopped) {
        if (const auto current = backupId(backupRef_)) notices_->postNotice(NoticePlan::checkNotice(look, *current));
    }
    if (returned) {
        if (!report.stopped && backupIdAtStart) {
            setLastCheck(LastCheck{
                .date = services_.clock.now(), .ok = report.ok, .look = look, .backupId = *backupIdAtStart});
        }
        if (look >= 1) refreshPreview(true);
    }
    services_.announce(foot(true).line);
    if (onRunEnd) onRunEnd();
}

void BackupModel::copyAgain() {
    if (!check_) return;
    const auto* done = std::get_if<Check::Done>(&check_->value);
    if (!done || done->queued || done->copyable <= 0) return;
    auto inputs = checkInputs();
    if (!inputs) return;
    // Only the local catalog is written: the drive writer goes at once.
    const Path catalogFile = std::move(inputs->second);
    inputs.reset();
    services_.workers->start(
        [catalogFile, report = done->report](std::stop_token) -> std::expected<void, std::string> {
            auto opened = openCatalog(catalogFile);
            if (!opened) return std::unexpected(std::move(opened.error()));
            try {
                auto& [store, catalog] = *opened;
                for (const std::string& asset : catalog.match(report)) {
                    const auto entry = catalog.entries.find(asset);
                    if (entry != catalog.entries.end()) store->put(entry->second);
                }
                return {};
            } catch (const std::exception& e) {
                return std::unexpected("the files could not be marked in " + catalogFile.string() + ": " + e.what());
            } catch (...) {
                return std::unexpected("the files could not be marked in " + catalogFile.string());
            }
        },
        weakly(this, [id = checkId, shown = *done](BackupModel& model, std::expected<void, std::string> marked) {
            if (!marked) model.logFailure("Copy Again: " + marked.error());
            // A check cleared meanwhile (another destination) is not shown again.
            if (!marked || model.checkId != id || !model.check_ || model.check_->isRunning()) return;
            model.setCheck(Check::done(shown.report, shown.copyable, true));
        }));
}

}  // namespace orrery
