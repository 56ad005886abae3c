#include "Orrery/model/Checking.h"
#include "Orrery/model/ModelFacts.h"

#include "LarkspurKit/Uuid.h"
#include "Orrery/model/CatalogFailure.h"
#include "Orrery/model/Destination.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/model/Published.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/model/Drive.h"
#include "drive-and-files/CatalogStore.h"

#include <exception>

namespace orrery::hub {

namespace {

// The shortest wait between two progress reports that reach the main thread.
constexpr larkspur::Clock::Duration progressPace{0.25};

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

const orrery::Check::Done* done(const std::optional<orrery::Check>& check) {
    return check ? std::get_if<orrery::Check::Done>(&check->value) : nullptr;
}

}  // namespace

Checking::Checking(Needs needs, QObject* parent)
    : QObject(parent), needs_(std::move(needs)), id_(larkspur::Uuid::make()) {
    lastCheck_ = storedRecord::read<LastCheck>(needs_.defaults, "lastCheck");
    // Written back as read: a malformed record is stored as none.
    storedRecord::write(needs_.defaults, "lastCheck", lastCheck_);
}

int64_t Checking::looks(const BackupCheck::Report& report) {
    return static_cast<int64_t>(report.missing.size() + report.changed.size());
}

std::set<std::string> Checking::checkFindings() const {
    const auto* found = done(check_);
    if (!found || found->queued) return {};
    std::set<std::string> paths(found->report.missing.begin(), found->report.missing.end());
    for (const auto& changed : found->report.changed) paths.insert(changed.path);
    return paths;
}

bool Checking::offersCopyAgain() const { return hub::offersCopyAgain(check_); }

void Checking::fill(ModelFacts& facts) const {
    facts.check = &check_;
    facts.lastCheck = &lastCheck_;
}

bool Checking::queued() const {
    const auto* found = done(check_);
    return found && found->queued;
}

void Checking::checkBackup() {
    if (needs_.photos.ending() || !needs_.rules.canCheck()) return;
    // The check decides on what the drive answers now: it is looked at again first.
    if (!lookFirst_.ready(lookAtDrive(), weakly(this, [](Checking& checking) { checking.checkBackup(); }))) return;
    openInputs([](Checking& checking, Inputs inputs) { checking.startCheck(std::move(inputs)); });
}

void Checking::startCheck(Inputs inputs) {
    if (needs_.photos.ending() || !needs_.rules.canCheck()) return;
    needs_.photos.clearReport();
    const std::string id = larkspur::Uuid::make();
    auto flag = std::make_shared<FilesStop>();
    id_ = id;
    stop_ = flag;
    setCheck(orrery::Check::running(0, 0));
    needs_.workers->start(
        [reader = std::move(inputs.reader), catalogFile = std::move(inputs.catalog), flag,
         progress = progress(id)](std::stop_token) -> Result {
            // A job must not throw: any failure of the store or the drive is a failed job.
            auto opened = openCatalog(catalogFile);
            if (!opened) return std::unexpected(std::move(opened.error()));
            try {
                const Catalog& catalog = opened->second;
                BackupCheck::Report report =
                    BackupCheck::run(catalog, *reader, progress, [&flag] { return flag->isStopped(); });
                const int64_t copyable = BackupCheck::missingCount(report, catalog);
                // A run may put the missing files back: what Copy Again then has left.
                int64_t copyableChanged = 0;
                if (report.missing.empty()) copyableChanged = copyable;
                else if (!report.changed.empty())
                    copyableChanged = BackupCheck::missingCount(BackupCheck::Report{.changed = report.changed}, catalog);
                return Counted{.report = std::move(report), .copyable = copyable, .copyableChanged = copyableChanged};
            } catch (const std::exception& e) {
                return std::unexpected("reading the backup back failed: " + std::string(e.what()));
            } catch (...) {
                return std::unexpected(std::string("reading the backup back failed"));
            }
        },
        weakly(this, [id, checked = backupId()](Checking& concern, Result result) {
            if (!result) concern.needs_.log.failed("Check My Backup: " + result.error());
            concern.checkFinished(std::move(result), id, checked);
        }));
}

BackupCheck::Progress Checking::progress(const std::string& id) {
    // Made here on the main thread; the worker only shares it and posts it back.
    using Arrive = std::function<void(int64_t, int64_t)>;
    auto arrive = std::make_shared<Arrive>(weakly(this, [id](Checking& concern, int64_t done, int64_t total) {
        if (concern.id_ != id || !concern.isRunning()) return;
        concern.setCheck(orrery::Check::running(done, total));
    }));
    // Touched only by the worker's thread; none until the first report, which always passes.
    auto lastSent = std::make_shared<std::optional<larkspur::Clock::Instant>>();
    return [main = needs_.scheduler, clock = needs_.steady, arrive, lastSent](int64_t done, int64_t total) {
        const auto now = clock->now();
        if (*lastSent && now - **lastSent < progressPace && done != total) return;
        *lastSent = now;
        main->post([arrive, done, total] { (*arrive)(done, total); });
    };
}

std::optional<std::string> Checking::backupId() const {
    const auto& info = needs_.drive.facts().info;
    return info ? std::optional(info->id) : std::nullopt;
}

void Checking::checkFinished(Result result, const std::string& id, const std::optional<std::string>& backupId) {
    if (id_ != id || !check_) return;
    const bool returned = result.has_value();
    BackupCheck::Report report = returned ? std::move(result->report) : BackupCheck::Report{.stopped = true};
    setCheck(orrery::Check::done(report, returned ? result->copyable : 0, false, returned ? result->copyableChanged : 0));
    setChecksDone(checksDone_ + 1);
    if (returned && !report.stopped && backupId) {
        saveLastCheck(
            LastCheck{.date = needs_.clock.now(), .ok = report.ok, .look = looks(report), .backupId = *backupId});
    }
    needs_.ended(report, returned);
}

void Checking::copyAgain() {
    const auto* found = done(check_);
    if (!found || found->queued || found->copyable <= 0) return;
    if (!lookFirst_.ready(lookAtDrive(), weakly(this, [](Checking& checking) { checking.copyAgain(); }))) return;
    openInputs([](Checking& checking, Inputs inputs) { checking.markAgain(std::move(inputs.catalog)); });
}

void Checking::markAgain(const std::filesystem::path& catalogFile) {
    // The check shown may have changed while the drive was opened.
    const auto* found = done(check_);
    if (!found || found->queued || found->copyable <= 0) return;
    // Only the local catalog is written: the drive has gone already.
    needs_.workers->start(
        [catalogFile, report = found->report](std::stop_token) -> std::expected<void, std::string> {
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
        weakly(this, [id = id_, shown = *found](Checking& concern, std::expected<void, std::string> marked) {
            if (!marked) concern.needs_.log.failed("Copy Again: " + marked.error());
            // A check cleared meanwhile (another destination) is not shown again.
            if (!marked || concern.id_ != id || !concern.check_ || concern.isRunning()) return;
            concern.setCheck(orrery::Check::done(shown.report, shown.copyable, true, shown.copyableChanged));
        }));
}

void Checking::stop() {
    if (stop_) stop_->stop();
}

void Checking::forgetFinished() {
    if (check_ && !check_->isRunning()) setCheck(std::nullopt);
}

void Checking::runStarting() {
    if (!offersCopyAgain()) setCheck(std::nullopt);
}

void Checking::runPutBack(int64_t putBack) {
    const auto* found = done(check_);
    if (putBack < 1 || !found || found->queued) return;
    if (putBack < static_cast<int64_t>(found->report.missing.size())) return;
    if (found->report.changed.empty()) {
        setCheck(std::nullopt);
        if (lastCheck_ && lastCheck_->look > 0) saveLastCheck(std::nullopt);
        return;
    }
    if (found->report.missing.empty()) return;
    // The missing files are back; the changed ones are still to look at and to copy again.
    BackupCheck::Report left = found->report;
    left.missing.clear();
    const int64_t copyable = found->copyableChanged;
    setCheck(orrery::Check::done(left, copyable, false, copyable));
    if (lastCheck_ && lastCheck_->look > 0) {
        LastCheck last = *lastCheck_;
        last.look = looks(left);
        saveLastCheck(std::move(last));
    }
}

void Checking::settleFindings() {
    if (lastCheck_ && lastCheck_->look >= 1) saveLastCheck(std::nullopt);
}

QVariant Checking::checkValue() const { return qml::toQml(check_); }
QVariant Checking::lastCheckValue() const { return qml::toQml(lastCheck_); }

void Checking::setCheck(std::optional<orrery::Check> value) {
    publish(*this, check_, std::move(value), &Checking::checkChanged, needs_.assigned);
}

void Checking::setChecksDone(int64_t value) {
    publish(*this, checksDone_, value, &Checking::checksDoneChanged, needs_.assigned);
}

void Checking::saveLastCheck(std::optional<LastCheck> value) {
    publish(*this, lastCheck_, std::move(value), &Checking::lastCheckChanged, needs_.assigned);
    storedRecord::write(needs_.defaults, "lastCheck", lastCheck_);
}

LookFirst::Look Checking::lookAtDrive() {
    return [this](std::function<void()> then) {
        needs_.drive.refresh();
        needs_.drive.whenLooked(std::move(then));
    };
}

void Checking::openInputs(std::function<void(Checking&, Inputs)> then) {
    Destination& drive = needs_.drive;
    // One opening at a time: a check, Copy Again or a run waits for its drive already.
    if (drive.opening()) return;
    if (!drive.destination() || !drive.facts().info || !drive.facts().catalog) return;
    const std::filesystem::path folder = *drive.destination();
    // A check of whatever lies at the drive's place would find every copy missing.
    if (!drive.stillOwnDrive(folder)) {
        needs_.log.failed("Check My Backup: " + folder.string() + " is not the drive its backup is on");
        drive.refresh();
        return;
    }
    // Opened on a worker; the check starts on the main thread once it has opened, unless
    // the application ends or the destination moves meanwhile.
    drive.openWriter(folder, weakly(this, [folder, catalog = *drive.facts().catalog, then = std::move(then)](
                                              Checking& checking, DriveOpen::Opened opened) {
                         if (opened.failure) checking.needs_.log.failed("Check My Backup: " + *opened.failure);
                         const auto& now = checking.needs_.drive.destination();
                         if (!opened.writer || checking.needs_.photos.ending() || !now ||
                             now->string() != folder.string())
                             return;
                         then(checking, Inputs{.reader = std::move(opened.writer), .catalog = catalog});
                     }));
}

}  // namespace orrery::hub
