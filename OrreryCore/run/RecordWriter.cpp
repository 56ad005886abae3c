#include "OrreryCore/run/RecordWriter.h"

#include "LarkspurKit/BestEffort.h"
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/model/DriveStop.h"
#include "OrreryCore/model/PathRules.h"

#include <optional>
#include <utility>

namespace orrery {

RecordWriter::RecordWriter(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, bool adoptOwn,
                           std::vector<std::string>& conflicts)
    : drive_(drive), store_(store), catalog_(catalog), adoptOwn_(adoptOwn), conflicts_(conflicts) {}

bool RecordWriter::isFixedName(std::string_view path) {
    return path == BackupFiles::info || path == BackupFiles::catalog || path == BackupFiles::checksumsName ||
           path == BackupFiles::manifestName;
}

std::string RecordWriter::numberedPath(const std::string& path, int64_t n, int64_t nameLimit) {
    if (n <= 1) return path;
    const std::string name(PathRules::lastComponent(path));
    const std::string folder = path.substr(0, path.size() - name.size());  // with its "/"
    const size_t dot = name.rfind('.');
    // A name that only begins with a full stop has no extension.
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    return folder +
           PathRules::fitBefore(hasExtension ? name.substr(0, dot) : name, PathRules::counter(n) + extension, nameLimit);
}

namespace {

// The SHA-256 of what `produce` hands over; none when it fails or hands over nothing.
std::optional<std::string> hashOf(const RecordWriter::Producer& produce) noexcept {
    try {
        larkspur::Sha256 sha;
        int64_t size = 0;
        produce([&](ByteView piece) {
            sha.update(piece);
            size += static_cast<int64_t>(piece.size());
        });
        if (size == 0) return std::nullopt;
        return larkspur::Sha256::hex(sha.finish());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A record the drive did not take, as the run's stop.
StopReason stopFor(const DriveFailure& failure, const std::string& path) {
    if (std::optional<StopReason> stop = driveStop(failure)) return *stop;
    const std::string why =
        failure.is<DriveFailure::ReadBack>() ? "it did not read back as written" : failure.description();
    return StopReason::failed("can't write " + path + ": " + why);
}

}  // namespace

void RecordWriter::write(std::string_view bytes, const std::string& path) noexcept {
    std::optional<Choice> choice;
    std::string hash;
    try {
        hash = larkspur::Sha256::hexOf(bytes);
        std::vector<std::optional<std::string>> current;
        choice = choose(hash, path, current);
    } catch (const std::exception&) {
        conflicts_.push_back(path);
        return;
    }
    settle(hash, choice, [&](const Choice& chosen) {
        drive_.write(asBytes(bytes), chosen.candidate, chosen.expected);
    }, path);
}

bool RecordWriter::write(const Producer& produce, const std::string& path) noexcept {
    std::vector<std::optional<std::string>> current;
    std::optional<Choice> writable;
    try {
        writable = choose(std::nullopt, path, current);
    } catch (const std::exception&) {
        conflicts_.push_back(path);
        return true;
    }

    // The file at the name is the one the backup wrote there last: the new bytes are most
    // often the same (a run that changed nothing), so they are hashed first, and the drive
    // is neither written nor read back when they are.
    if (writable && writable->ours) {
        const std::optional<std::string> hash = hashOf(produce);
        if (!hash) return false;
        std::optional<Choice> same;
        try {
            same = choose(hash, path, current);
        } catch (const std::exception&) {
            conflicts_.push_back(path);
            return true;
        }
        if (same && same->recordOnly) {
            settle(*hash, same, [](const Choice&) {}, path);
            return true;
        }
    }

    // With a name free to write, the bytes go to a part at once and are hashed on the way,
    // so that a large record is produced and hashed once rather than twice. The part's own
    // full flush and read-back stand as they would for bytes at hand.
    PartHandle part;
    std::optional<Sealed> sealed;
    std::exception_ptr failed;  // the drive's failure to take the part
    if (writable) {
        try {
            part = drive_.makeReadBackPart();
            int64_t size = 0;
            bool sinkFailed = false;
            try {
                produce([&](ByteView piece) {
                    try {
                        part->write(piece);
                    } catch (...) {
                        sinkFailed = true;
                        throw;
                    }
                    size += static_cast<int64_t>(piece.size());
                });
            } catch (const std::exception&) {
                if (!sinkFailed) {
                    drive_.discard(part);
                    return false;  // nothing to record
                }
                throw;
            }
            if (size == 0) {
                drive_.discard(part);
                return false;
            }
            sealed = drive_.sealFully(part);
        } catch (...) {
            failed = std::current_exception();
            if (part) drive_.discard(part);
        }
    }

    std::string hash;
    if (sealed) {
        hash = sealed->sha256;
    } else if (auto produced = hashOf(produce)) {
        hash = std::move(*produced);
    } else {
        return false;
    }
    std::optional<Choice> choice;
    try {
        choice = choose(hash, path, current);
    } catch (const std::exception&) {
        if (sealed) drive_.discard(part);
        conflicts_.push_back(path);
        return true;
    }
    bool placed = false;
    settle(hash, choice, [&](const Choice& chosen) {
        if (!sealed) std::rethrow_exception(failed);
        drive_.place(part, chosen.candidate, std::nullopt, chosen.expected, true);
        placed = true;
    }, path);
    if (sealed && !placed) drive_.discard(part);
    return true;
}

void RecordWriter::keepFound(const std::string& path, const std::string& sha256) noexcept {
    settle(sha256, Choice{.candidate = path, .expected = std::nullopt, .recordOnly = true}, [](const Choice&) {},
           path);
}

std::optional<RecordWriter::Choice> RecordWriter::choose(const std::optional<std::string>& hash,
                                                         const std::string& path,
                                                         std::vector<std::optional<std::string>>& current) const {
    static const std::map<std::string, std::string> none;
    const std::map<std::string, std::string>& own = catalog_.own ? *catalog_.own : none;
    const int64_t attempts = isFixedName(path) ? 1 : 20;
    for (int64_t n = 1; n <= attempts; ++n) {
        const std::string candidate = numberedPath(path, n, drive_.nameLimit());
        if (std::cmp_less(current.size(), n)) {
            std::optional<std::string> found;
            try {
                found = drive_.currentSha256(candidate);
            } catch (const DriveError&) {
                found.reset();  // unreadable counts as no file
            }
            current.push_back(std::move(found));
        }
        const std::optional<std::string>& now = current[static_cast<size_t>(n - 1)];
        if (hash && now == hash) return Choice{.candidate = candidate, .expected = std::nullopt, .recordOnly = true};
        std::optional<std::string> recorded;
        if (auto it = own.find(candidate); it != own.end()) recorded = it->second;
        if (!recorded && n == 1 && adoptOwn_) recorded = now;
        if (!recorded) {
            if (!now) return Choice{.candidate = candidate, .expected = std::nullopt};  // expecting no file
        } else if (!now || *now == *recorded) {
            return Choice{.candidate = candidate, .expected = recorded, .ours = now.has_value()};
        }
    }
    return std::nullopt;
}

void RecordWriter::settle(const std::string& hash, const std::optional<Choice>& choice, const Put& put,
                          const std::string& path) noexcept {
    try {
        std::map<std::string, std::string> own = catalog_.own.value_or(std::map<std::string, std::string>{});
        bool changed = false;
        bool settled = false;  // written or found
        if (!choice) {
            conflicts_.push_back(path);
        } else if (choice->recordOnly) {
            changed = own[choice->candidate] != hash;
            own[choice->candidate] = hash;
            settled = true;
        } else {
            try {
                // Noted first: killed between the placing and the saving of `own`, the
                // process leaves a file that the next run still knows for the backup's.
                store_.notePlacing(choice->candidate, hash);
                put(*choice);
                own[choice->candidate] = hash;
                changed = true;
                settled = true;
            } catch (const DriveError& error) {
                conflicts_.push_back(path);
                if (!failure_ && !error.failure().is<DriveFailure::Exists>())
                    failure_ = stopFor(error.failure(), choice->candidate);
            } catch (const std::exception&) {
                conflicts_.push_back(path);
            }
        }
        catalog_.own = std::move(own);
        // The run saves `own` again at its end; a store that fails here is no reason to give
        // up the record, which is on the drive already.
        if (changed) larkspur::bestEffort([&] { store_.putOwn(*catalog_.own); });
        if (settled && choice->candidate == path) larkspur::bestEffort([&] { settledAtOwnName_[path] = hash; });
    } catch (const std::exception&) {
        conflicts_.push_back(path);
    }
}

}  // namespace orrery
