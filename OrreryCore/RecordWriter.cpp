/*
 * Writes a backup's own records to the drive without overwriting a file whose content it cannot
 * account for. The two public forms, bytes at hand and streamed pieces, differ only in how they
 * place the content; both hand that step to the last write, which picks a name by comparing hashes
 * on the drive with those in the catalog's `own`. Failures don't reach the caller as exceptions:
 * the requested path joins the conflicts instead.
 */
#include "OrreryCore/RecordWriter.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/BackupFiles.h"
#include "OrreryCore/PathRules.h"

#include <optional>

namespace orrery {

// Drive, store, catalog and conflict list are held by reference, so they must outlive the writer.
RecordWriter::RecordWriter(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, bool adoptOwn,
                           std::vector<std::string>& conflicts)
    : drive_(drive), store_(store), catalog_(catalog), adoptOwn_(adoptOwn), conflicts_(conflicts) {}

bool RecordWriter::isFixedName(std::string_view path) {
    return path == BackupFiles::info || path == BackupFiles::catalog || path == "Backup info/checksums.sha256" ||
           path == BackupFiles::manifestName;
}

// The number goes before the last extension: "a/b.tar.gz" with n = 2 gives "a/b.tar (2).gz".
std::string RecordWriter::numberedPath(const std::string& path, int64_t n) {
    if (n <= 1) return path;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A name that only begins with a full stop has no extension.
    const bool hasExtension = dot != std::string::npos && dot > 0;
    std::string out = folder + PathRules::numbered(hasExtension ? name.substr(0, dot) : name, n);
    if (hasExtension) out += name.substr(dot);
    return out;
}

void RecordWriter::write(std::string_view bytes, const std::string& path) noexcept {
    std::string hash;
    try {
        hash = larkspur::Sha256::hexOf(bytes);
    } catch (...) {
        conflicts_.push_back(path);
        return;
    }
    write(hash, [&](const std::string& candidate, const std::optional<std::string>& expected) {
        drive_.write(asBytes(bytes), candidate, expected);
    }, path);
}

void RecordWriter::write(const std::string& sha256, const Producer& produce, const std::string& path) noexcept {
    write(sha256, [&](const std::string& candidate, const std::optional<std::string>& expected) {
        // What DriveWriter::write does for bytes at hand: a part, a full seal with read-back,
        // then the part takes the record's name.
        const PartHandle part = drive_.makePart();
        try {
            produce([&](ByteView piece) { part->write(piece); });
            // Checked before the part is placed, so content that doesn't match the announced hash
            // never takes the record's name.
            if (drive_.sealFully(part).sha256 != sha256)
                throw DriveError(DriveFailure::other("the record changed while it was written"));
            drive_.place(part, candidate, std::nullopt, expected, true);
        } catch (...) {
            drive_.discard(part);
            throw;
        }
    }, path);
}

void RecordWriter::write(const std::string& hash, const Put& put, const std::string& path) noexcept {
    try {
        std::map<std::string, std::string> own = catalog_.own.value_or(std::map<std::string, std::string>{});
        const int64_t attempts = isFixedName(path) ? 1 : 20;

        std::optional<std::string> target;
        std::optional<std::string> expected;
        bool recordOnly = false;
        for (int64_t n = 1; n <= attempts && !target; ++n) {
            const std::string candidate = numberedPath(path, n);
            std::optional<std::string> current;
            try {
                current = drive_.sha256(candidate, [] { return false; });
            } catch (...) {
                current.reset();  // unreadable counts as no file
            }
            // The content is already there, whoever wrote it, so only its hash needs recording.
            if (current == hash) {
                target = candidate;
                recordOnly = true;
                break;
            }
            std::optional<std::string> recorded;
            if (auto it = own.find(candidate); it != own.end()) recorded = it->second;
            // Adopting covers only the unnumbered name, and makes the file found there replaceable
            // as if it had been recorded.
            if (!recorded && n == 1 && adoptOwn_) recorded = current;
            if (!recorded) {
                // A recorded file may be replaced while missing or unchanged. If "r.txt" was
                // recorded as A but now holds B, it is left alone and "r (2).txt" is tried.
                if (!current) target = candidate;  // expecting no file
            } else if (!current || *current == *recorded) {
                target = candidate;
                expected = recorded;
            }
        }

        bool changed = false;
        if (!target) {
            conflicts_.push_back(path);
        } else if (recordOnly) {
            // A path not yet recorded yields an empty string here, which differs from the hash and
            // so counts as a change.
            changed = own[*target] != hash;
            own[*target] = hash;
        } else {
            try {
                put(*target, expected);
                own[*target] = hash;
                changed = true;
            } catch (...) {
                conflicts_.push_back(path);
            }
        }
        // Must come before the store call, which reads the map from the catalog.
        catalog_.own = std::move(own);
        if (changed) {
            try {
                store_.putOwn(*catalog_.own);
            } catch (...) {
                // The run saves `own` again at its end; a store that fails here is no reason
                // to give up the record, which is on the drive already.
            }
        }
    } catch (...) {
        conflicts_.push_back(path);
    }
}

}  // namespace orrery
