#include "LarkspurKit/Log.h"
#include "OrreryCore/Canonical.h"
#include "OrreryCore/model/DriveStop.h"
#include "OrreryCore/model/FileError.h"
#include "OrreryCore/files/FilesBackup.h"
#include "OrreryCore/plan/ListedFolders.h"
#include "OrreryCore/Saturating.h"
#include "OrreryCore/files/SourceNames.h"

#include <set>
#include <system_error>

namespace orrery::FilesBackup {

namespace {

// A stop seen as a read attempt begins: the file is skipped, the stop itself taken at the
// next item or file.
struct StopAtAttempt {};

// Whether the entry records the file at `path`: by its path, or by the repaired, composed
// text that an older listing gave a name now spelled by its bytes (drive paths give the
// file such an entry's key only when no listed path is spelled so).
bool records(const FilesCatalog::Entry& entry, const std::string& path) {
    return canonicallyEqual(entry.sourcePath, path) ||
           (SourceNames::isEscaped(path) && entry.sourcePath == SourceNames::shown(path));
}

// Whether a failure is the source's: an error of the platform's file services (its system
// calls, the generic file-read error) or one of the engine's source failures. Such a
// failure refuses one file, one item or the listing; it says nothing of the run.
bool isSourceFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error&) {
        return true;
    } catch (const FileError&) {
        return true;
    } catch (const SourceError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// One run over one source. Every member function leaves failures in the report.
class FilesRun {
public:
    FilesRun(FileSource& source, DriveWriter& drive, FilesCatalog& catalog, PulledLedger& ledger,
             const std::function<int64_t()>& startupFree, const std::function<bool()>& stopped,
             const std::function<void(const PulledLedger&)>& saveLedger, const Placing& placing, std::stop_token stop)
        : source_(source), name_(source.name()), drive_(drive), catalog_(catalog), ledger_(ledger),
          startupFree_(startupFree), stopped_(stopped), saveLedger_(saveLedger), placing_(placing),
          stop_(std::move(stop)), listed_(drive) {}

    SourceRun run() {
        try {
            steps();
        } catch (...) {
            if (!report_.stop) report_.stop = stopOfError(std::current_exception());
        }
        report_.left = listedFiles_ - decided_;
        return SourceRun{.report = std::move(report_), .listed = sourceListed_};
    }

private:
    void steps() {
        report_.evicted = evictLeftovers(source_, ledger_);
        save();
        SourceListing listing;
        try {
            listing = source_.list(stop_);
        } catch (const Cancelled&) {
            report_.stop = StopReason::user();
            return;
        } catch (const std::exception& e) {
            if (!isSourceFailure(std::current_exception())) throw;
            // The report names the source as refused; why is for the log.
            sourceListed_ = false;
            logError(name_ + " could not be listed: " + e.what());
            return;
        }
        plan(listing);
        for (const auto& [item, files] : groups_) {
            if (isStopped()) report_.stop = StopReason::user();
            if (report_.stop) break;
            backUpItem(files);
        }
        if (!report_.stop && listing.complete) markGone();
        countGone();
    }

    void plan(const SourceListing& listing) {
        std::vector<std::string> paths;
        paths.reserve(listing.files.size());
        for (const SourceFile& file : listing.files) paths.push_back(file.path);
        listedFiles_ = static_cast<int64_t>(listing.files.size());
        drivePaths_ = drivePaths(paths, name_, catalog_, drive_.nameLimit());
        groups_ = filesByItem(listing.files);
    }

    bool isStopped() const { return stop_.stop_requested() || stopped_(); }

    bool ownSource(const FilesCatalog::Entry& entry) const { return canonicallyEqual(entry.source, name_); }

    void save() {
        try {
            if (saveLedger_) saveLedger_(ledger_);
        } catch (...) {
            // Invisible to the run: the next save carries the same paths.
        }
    }

    void backUpItem(const std::vector<SourceFile>& files) {
        const std::vector<SourceFile> toDo = notThere(files);
        if (report_.stop || toDo.empty()) return;
        const std::string& item = files.front().item;
        const bool local = source_.isLocal(item);
        if (!local) {
            int64_t need = 0;
            for (const SourceFile& file : files) need = Saturating::add(need, std::max<int64_t>(file.size, 0));
            if (Saturating::add(startupFree_(), -need) < floor) {
                ++report_.waiting;
                return;
            }
            if (!download(item)) {
                // A download that failed skips the item's files; one that a stop cut leaves them.
                if (!report_.stop) decided_ += static_cast<int64_t>(toDo.size());
                return;
            }
        }
        for (const SourceFile& file : toDo) {
            if (isStopped()) report_.stop = StopReason::user();
            if (report_.stop) break;
            copy(file);
        }
        if (!local) handBack(item);
    }

    // The files of the item that are not already in the backup, in listing order. A later
    // file with the path of one before it (two names that are one under canonical
    // equivalence) is skipped: the two would replace each other's copy run after run.
    std::vector<SourceFile> notThere(const std::vector<SourceFile>& files) {
        std::vector<SourceFile> toDo;
        for (const SourceFile& file : files) {
            if (!firstOfPath_.insert(canonical(file.path)).second) {
                report_.skipped.push_back(file.path);
                ++decided_;
                continue;
            }
            const std::string drivePath(drivePaths_.at(file.path));
            seen_.insert(drivePath);
            bool there = false;
            try {
                there = isThere(file, drivePath);
            } catch (const DriveError&) {
                report_.stop = StopReason::driveLeft();  // whatever the drive's failure
                return {};
            }
            if (there) {
                ++report_.alreadyThere;
                ++decided_;
            } else {
                toDo.push_back(file);
            }
        }
        return toDo;
    }

    // Asks the drive only about files whose entry matches. An entry recorded under the text
    // an older listing gave the file's name is taken over under the name's spelling.
    bool isThere(const SourceFile& file, const std::string& drivePath) {
        const auto found = catalog_.entries.find(drivePath);
        if (found == catalog_.entries.end()) return false;
        FilesCatalog::Entry& entry = found->second;
        const bool there = !entry.gone && records(entry, file.path) && entry.size == file.size &&
                           entry.modified == file.modified && listed_.exists(drivePath);
        if (there && entry.sourcePath != file.path) entry.sourcePath = file.path;
        return there;
    }

    bool download(const std::string& item) {
        ledger_.append(item, name_);
        save();
        try {
            source_.download(item, stop_);
            ++report_.downloaded;
            return true;
        } catch (...) {
            sort(std::current_exception(), item);
        }
        // Whatever arrived goes back; the ledger keeps the item when that fails too.
        try {
            source_.evict(item);
        } catch (...) {
            return false;
        }
        ledger_.remove(item, name_);
        save();
        return false;
    }

    void handBack(const std::string& item) {
        try {
            source_.evict(item);
        } catch (...) {
            return;  // the ledger keeps it for the next run or launch
        }
        ++report_.evicted;
        ledger_.remove(item, name_);
        save();
    }

    void copy(const SourceFile& file) {
        const std::string drivePath(drivePaths_.at(file.path));
        PartHandle part;
        try {
            copyAttempts(file, drivePath, part);
        } catch (...) {
            if (part) drive_.discard(part);
            sort(std::current_exception(), file.path);
        }
        // Copied or skipped; a file whose copy a stop cut is left.
        if (!report_.stop) ++decided_;
    }

    // Sorts the failure of one file's copy or one item's download: the path is skipped, or
    // the run stops with a reason.
    void sort(const std::exception_ptr& error, const std::string& path) {
        try {
            std::rethrow_exception(error);
        } catch (const DriveError& e) {
            if (std::optional<StopReason> stop = driveStop(e.failure())) report_.stop = std::move(stop);
            else skip(path, e.what());
        } catch (const Cancelled&) {
            // The task was stopped inside a wait: a stop, not a failure of the file.
            report_.stop = StopReason::user();
        } catch (const StopAtAttempt&) {
            skip(path, "the backup was stopped before it was read");
        } catch (const std::exception& e) {
            if (isSourceFailure(error)) skip(path, e.what());
            else report_.stop = stopOfError(error);
        } catch (...) {
            report_.stop = stopOfError(error);
        }
    }

    // A file left out of this run: in the report, and with its reason in the log, which the
    // report has no room for.
    void skip(const std::string& path, std::string_view why) {
        report_.skipped.push_back(path);
        logError(name_ + "/" + SourceNames::shown(path) + " was not copied: " + std::string(why));
    }

    static void logError(std::string_view line) { larkspur::Log(ORRERY_APP_ID, "files").error(line); }

    // Reads the file into a part until a read reports the date it was expected to have (at
    // most three reads), then makes the part durable and places it. `part` holds the part
    // while it still needs discarding.
    void copyAttempts(const SourceFile& file, const std::string& drivePath, PartHandle& part) {
        SourceFile expected = file;
        for (int attempt = 0;; ++attempt) {
            if (stop_.stop_requested()) throw Cancelled{};
            if (stopped_()) throw StopAtAttempt{};
            part = drive_.makePart();
            const Date found = source_.read(expected, [&](ByteView bytes) { part->write(bytes); }, stop_);
            if (found == expected.modified) break;
            drive_.discard(std::exchange(part, nullptr));
            expected.modified = found;
            if (attempt == 2) throw FileError::readUnknown();
        }
        const Sealed sealed = drive_.seal(part);
        drive_.fullSync();
        drive_.verify(part, sealed);
        const FilesCatalog::Entry entry{.source = name_,
                                        .sourcePath = file.path,
                                        .size = sealed.size,
                                        .modified = expected.modified,
                                        .sha256 = sealed.sha256,
                                        .gone = false};
        if (placing_) placing_(drivePath, entry);
        place(drivePath, part, sealed, expected.modified, replacingHash(file, drivePath));
        part = nullptr;
        catalog_.entries.insert_or_assign(drivePath, entry);
        ++report_.copied;
    }

    // The hash a drive file at the path may have and still be replaced: the one of this
    // file's own live entry.
    std::optional<std::string> replacingHash(const SourceFile& file, const std::string& drivePath) const {
        const auto found = catalog_.entries.find(drivePath);
        if (found == catalog_.entries.end() || found->second.gone || !records(found->second, file.path))
            return std::nullopt;
        return found->second.sha256;
    }

    // Places the part; a file already there with the same content counts as placed.
    void place(const std::string& drivePath, PartHandle& part, const Sealed& sealed, Date modified,
               const std::optional<std::string>& replacing) {
        try {
            drive_.place(part, drivePath, modified, replacing, true);
        } catch (const DriveError& error) {
            if (!error.failure().is<DriveFailure::Exists>()) throw;
            drive_.discard(std::exchange(part, nullptr));
            if (drive_.sha256(drivePath, [] { return false; }) != sealed.sha256) throw;
        }
    }

    void markGone() {
        for (auto& [key, entry] : catalog_.entries)
            if (!entry.gone && ownSource(entry) && !seen_.contains(key)) entry.gone = true;
    }

    void countGone() {
        report_.gone = 0;
        for (const auto& [key, entry] : catalog_.entries)
            if (entry.gone && ownSource(entry)) ++report_.gone;
    }

    FileSource& source_;
    const std::string name_;
    DriveWriter& drive_;
    FilesCatalog& catalog_;
    PulledLedger& ledger_;
    const std::function<int64_t()>& startupFree_;
    const std::function<bool()>& stopped_;
    const std::function<void(const PulledLedger&)>& saveLedger_;
    const Placing& placing_;
    const std::stop_token stop_;
    ListedFolders listed_;

    FilesReport report_;
    bool sourceListed_ = true;  // the listing did not fail
    int64_t listedFiles_ = 0;   // the files the listing gave
    int64_t decided_ = 0;       // of them, those found in the backup, copied or skipped
    DrivePaths drivePaths_;
    std::map<std::string, std::vector<SourceFile>> groups_;
    std::set<std::string> seen_;         // drive paths of the listed files looked at
    std::set<std::string> firstOfPath_;  // the composed forms of the paths looked at
};

}  // namespace

SourceRun run(FileSource& source, DriveWriter& drive, FilesCatalog& catalog, PulledLedger& ledger,
              const std::function<int64_t()>& startupFree, const std::function<bool()>& stopped,
              const std::function<void(const PulledLedger&)>& saveLedger, const Placing& placing,
              std::stop_token stop) {
    return FilesRun(source, drive, catalog, ledger, startupFree, stopped, saveLedger, placing, std::move(stop)).run();
}

}  // namespace orrery::FilesBackup
