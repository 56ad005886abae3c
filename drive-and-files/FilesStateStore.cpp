#include "drive-and-files/FilesStateStore.h"

#include "LarkspurKit/AtomicWrite.h"
#include "drive-and-files/WholeFile.h"

namespace orrery {

FilesStateStore::FilesStateStore(std::filesystem::path folder, std::shared_ptr<SystemCalls> calls)
    : files_(std::move(folder) / "files"), calls_(std::move(calls)) {}

std::optional<std::filesystem::path> FilesStateStore::catalogFile(const std::string& backupId) const {
    if (backupId.empty() || backupId == "." || backupId == ".." ||
        backupId.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return std::nullopt;
    return files_ / (backupId + ".json");
}

std::filesystem::path FilesStateStore::ledgerFile() const { return files_ / "pulled.json"; }

FilesCatalog FilesStateStore::loadCatalog(const std::string& backupId) const {
    const auto file = catalogFile(backupId);
    if (!file) return {};
    const auto bytes = read(*file);
    return bytes ? FilesCatalog::decoded(*bytes) : FilesCatalog{};
}

void FilesStateStore::saveCatalog(const std::string& backupId, const FilesCatalog& catalog) const {
    if (const auto file = catalogFile(backupId)) write(*file, catalog.encoded());
}

PulledLedger FilesStateStore::loadLedger() const {
    const auto bytes = read(ledgerFile());
    return bytes ? PulledLedger::decoded(*bytes) : PulledLedger{};
}

void FilesStateStore::saveLedger(const PulledLedger& ledger) const { write(ledgerFile(), ledger.encoded()); }

std::optional<std::string> FilesStateStore::read(const std::filesystem::path& file) const {
    auto bytes = readWholeFile(*calls_, file.string());
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

void FilesStateStore::write(const std::filesystem::path& file, const std::string& bytes) {
    try {
        larkspur::writeAtomically(file, bytes);
    } catch (const std::exception&) {
        // The old file stays; the next save tries again.
    }
}

}  // namespace orrery
