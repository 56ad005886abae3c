#pragma once
// The files backup's two state files in the application's state folder: "files/pulled.json"
// holds the ledger of downloaded cloud items, "files/<backup id>.json" the files catalog
// of that backup (the identifier's StateName, in fact).
//
// Beside each catalog, "files/<backup id>.placed" notes the files a run is about to place
// until the catalog that records them is saved: one line per file, each a one-entry
// catalog in the same JSON, flushed to the medium before the file is placed.
//
// A file that is missing, cannot be read, is larger than any the files backup writes or does
// not decode reads as empty; `readCatalog` and `readLedger` tell those cases apart, so that
// a damaged file can be moved aside, with a log line, before a save would replace it with
// less than it held. No file is read past its bound, whatever its size says: a file grown
// huge (a sparse one of many gigabytes) is set aside unread, and the application starts.
// Saving makes the "files" folder and replaces the file in one step; a failed save keeps
// the old file and is not reported.
#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/Date.h"
#include "OrreryCore/files/FilesCatalog.h"
#include "OrreryCore/files/FilesStateStoring.h"
#include "OrreryCore/files/PulledLedger.h"
#include "drive-and-files/SystemCalls.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orrery {

class FilesStateStore final : public FilesStateStoring {
public:
    // How a state file was found.
    enum class Found { sound, missing, damaged };
    // A state file's value (empty unless sound), how the file was found and, when damaged,
    // why, in words for a log line.
    template <class T>
    struct Read {
        T value;
        Found found = Found::sound;
        std::string why;
    };

    // The largest files read: a catalog of some millions of files, a ledger of some hundred
    // thousand downloads. A larger file is no file the store wrote and counts as damaged.
    static constexpr size_t maxCatalogBytes = size_t{1} << 30;
    static constexpr size_t maxLedgerBytes = size_t{64} << 20;

    // A store in the state folder `folder` (the application's private folder); `now` names
    // a damaged file moved aside when the first name for it is taken; `log` is given a line
    // for each file moved aside.
    explicit FilesStateStore(std::filesystem::path folder, std::shared_ptr<SystemCalls> calls = liveSystemCalls(),
                             std::function<larkspur::Date()> now = &larkspur::Date::now,
                             std::function<void(const std::string&)> log = {});

    // The catalog file of the backup with that identifier. The identifier comes from a
    // drive, so the file is named by StateName: no drive can make the store read or write
    // outside its folder, and a backup with an unusual identifier still has its file.
    std::filesystem::path catalogFile(const std::string& backupId) const;
    std::filesystem::path placedFile(const std::string& backupId) const;
    std::filesystem::path ledgerFile() const;

    FilesCatalog loadCatalog(const std::string& backupId) const;
    // Whether the catalog reached its file.
    bool saveCatalog(const std::string& backupId, const FilesCatalog& catalog) const override;
    PulledLedger loadLedger() const;
    void saveLedger(const PulledLedger& ledger) const override;

    // The file's value; `missing` only when there is no such file, `damaged` when it exists
    // but cannot be read or does not decode.
    Read<FilesCatalog> readCatalog(const std::string& backupId) const;
    Read<PulledLedger> readLedger() const;
    // The value to start saving from: a damaged file is first moved aside (see
    // moveDamagedAside), so that the save does not destroy what it held.
    FilesCatalog catalogToSave(const std::string& backupId) const override;
    PulledLedger ledgerToSave() const override;

    // Adds a file about to be placed to the backup's notes and flushes them to the medium.
    // Throws std::system_error when that fails, so that the file is not placed unnoted; so
    // are notes that are no regular file of at most maxCatalogBytes (a link, a pipe, a file
    // grown huge), which could not be read back, its text saying why.
    void notePlacing(const std::string& backupId, const std::string& drivePath,
                     const FilesCatalog::Entry& entry) const override;
    // The noted files, in the order noted; a line that does not decode (the last one, cut
    // by a crash) is left out.
    std::vector<std::pair<std::string, FilesCatalog::Entry>> placed(const std::string& backupId) const override;
    // Forgets the notes, once the catalog holding them is saved.
    void clearPlaced(const std::string& backupId) const override;

private:
    // The notes already at `file` opened for appending, as a state file is read
    // (larkspur::StateFile's rule); throws std::system_error when refused.
    int openNotes(const std::filesystem::path& file) const;
    // The whole file; none when it cannot be read or is larger than `limit` bytes.
    std::optional<std::string> read(const std::filesystem::path& file, size_t limit) const;
    template <class T>
    Read<T> readFile(const std::filesystem::path& file, size_t limit) const;
    template <class T>
    T toSave(const std::filesystem::path& file, size_t limit) const;
    static bool write(const std::filesystem::path& file, const std::function<void(const larkspur::AppendBytes&)>& produce);

    std::filesystem::path files_;
    std::shared_ptr<SystemCalls> calls_;
    std::function<larkspur::Date()> now_;
    std::function<void(const std::string&)> log_;
};

}  // namespace orrery
