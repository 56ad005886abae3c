/*
 * Keeps the files backup's state on disk: catalogs and a ledger, each replaced whole on saving,
 * and notes that grow by a line per file. Nothing read is kept in memory, so each call works on
 * the files as they are. A run starts from `catalogToSave`, calls `notePlacing` before each file
 * is placed, then `saveCatalog`, and `clearPlaced` only once that save has succeeded. After a run
 * cut short, `placed` gives back what the catalog lacks.
 */
#include "drive-and-files/FilesStateStore.h"

#include "LarkspurKit/AtomicWrite.h"
#include "OrreryCore/files/StateName.h"
#include "drive-and-files/WholeFile.h"

#include "LarkspurKit/StateFile.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <cerrno>
#include <system_error>

namespace orrery {

FilesStateStore::FilesStateStore(std::filesystem::path folder, std::shared_ptr<SystemCalls> calls,
                                 std::function<larkspur::Date()> now, std::function<void(const std::string&)> log)
    : files_(std::move(folder) / "files"), calls_(std::move(calls)), now_(std::move(now)), log_(std::move(log)) {}

namespace {

// Takes its error from `errno`, so a caller that closes a descriptor first must put the earlier
// value back.
[[noreturn]] void failed(const std::string& what, const std::filesystem::path& file) {
    throw std::system_error(errno, std::generic_category(), what + " " + file.string());
}

// Flags for appending to notes already there: a link in their place is not followed, and a
// pipe does not hold the run up (without a reader it fails at once, with ENXIO).
constexpr int appendFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

}  // namespace

std::filesystem::path FilesStateStore::catalogFile(const std::string& backupId) const {
    return files_ / (StateName::of(backupId) + ".json");
}

std::filesystem::path FilesStateStore::placedFile(const std::string& backupId) const {
    return files_ / (StateName::of(backupId) + ".placed");
}

std::filesystem::path FilesStateStore::ledgerFile() const { return files_ / "pulled.json"; }

FilesCatalog FilesStateStore::loadCatalog(const std::string& backupId) const { return readCatalog(backupId).value; }

bool FilesStateStore::saveCatalog(const std::string& backupId, const FilesCatalog& catalog) const {
    // Written as it is encoded: a large catalog's text is never whole in memory.
    return write(catalogFile(backupId), [&](const larkspur::AppendBytes& append) { catalog.encode(append); });
}

PulledLedger FilesStateStore::loadLedger() const { return readLedger().value; }

void FilesStateStore::saveLedger(const PulledLedger& ledger) const {
    write(ledgerFile(), [&](const larkspur::AppendBytes& append) { append(ledger.encoded()); });
}

// Only ENOENT counts as missing. Any other read error, the size bound included, means that
// something is there which a save would overwrite, so it counts as damaged.
template <class T>
FilesStateStore::Read<T> FilesStateStore::readFile(const std::filesystem::path& file, size_t limit) const {
    auto bytes = readWholeFile(*calls_, file.string(), limit);
    if (!bytes) {
        if (bytes.error() == ENOENT) return {.value = {}, .found = Found::missing};
        return {.value = {}, .found = Found::damaged, .why = larkspur::StateFile::describe(bytes.error(), limit)};
    }
    std::optional<T> value = T::decodedIfSound(*bytes);
    if (!value) return {.value = {}, .found = Found::damaged, .why = "it does not decode"};
    return {.value = std::move(*value), .found = Found::sound};
}

// A sound value, or the empty one of a missing file, passes straight through. A damaged file is
// moved aside and logged, and the caller starts from an empty value.
template <class T>
T FilesStateStore::toSave(const std::filesystem::path& file, size_t limit) const {
    Read<T> read = readFile<T>(file, limit);
    if (read.found != Found::damaged) return std::move(read.value);
    const std::string name = "files/" + file.filename().string();
    const std::optional<std::filesystem::path> aside = moveDamagedAside(*calls_, file, now_());
    // The log function is empty by default, and calling it then would throw.
    if (log_) log_(damagedLine(name, read.why, aside));
    return std::move(read.value);
}

FilesStateStore::Read<FilesCatalog> FilesStateStore::readCatalog(const std::string& backupId) const {
    return readFile<FilesCatalog>(catalogFile(backupId), maxCatalogBytes);
}

FilesStateStore::Read<PulledLedger> FilesStateStore::readLedger() const {
    return readFile<PulledLedger>(ledgerFile(), maxLedgerBytes);
}

FilesCatalog FilesStateStore::catalogToSave(const std::string& backupId) const {
    return toSave<FilesCatalog>(catalogFile(backupId), maxCatalogBytes);
}

PulledLedger FilesStateStore::ledgerToSave() const { return toSave<PulledLedger>(ledgerFile(), maxLedgerBytes); }

// Returns only once the line is flushed, and for a new notes file its folder too; the caller may
// place the file after that.
void FilesStateStore::notePlacing(const std::string& backupId, const std::string& drivePath,
                                  const FilesCatalog::Entry& entry) const {
    const auto file = placedFile(backupId);
    // A folder that could not be made shows up below, where opening the notes fails and throws.
    std::error_code ignored;
    std::filesystem::create_directories(files_, ignored);
    FilesCatalog one;
    one.entries.emplace(drivePath, entry);
    // `placed` splits the notes at line breaks, so the encoded catalog must hold none itself.
    const std::string line = one.encoded() + "\n";
    // A new file's name must reach the medium too: its folder is flushed after it.
    int fd = calls_->open(file.string(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    const bool created = fd >= 0;
    // Reached on any failure to create, not only when the notes exist; `openNotes` does not
    // create, so it throws the error that stands in the way.
    if (!created) fd = openNotes(file);
    if (!writeAll(*calls_, fd, line)) {
        // Closing may change `errno`, so the write's own error is kept across it for `failed`.
        const int error = errno;
        calls_->close(fd);
        errno = error;
        failed("cannot write", file);
    }
    if (calls_->fsync(fd) != 0) {
        const int error = errno;
        calls_->close(fd);
        errno = error;
        failed("cannot flush", file);
    }
    calls_->close(fd);
    // Notes that were there before have their name in the folder already, so flushing their
    // content is enough.
    if (!created) return;
    const int folder = calls_->open(files_.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) failed("cannot open", files_);
    const int synced = calls_->fsync(folder);
    const int error = errno;
    calls_->close(folder);
    errno = error;
    if (synced != 0) failed("cannot flush", files_);
}

int FilesStateStore::openNotes(const std::filesystem::path& file) const {
    const int fd = calls_->open(file.string(), appendFlags);
    // A pipe without a reader is no regular file either.
    struct ::stat status {};
    // ENXIO, a pipe without a reader, is turned into EINVAL so that the text describes a wrong
    // kind of file. The bound is the one `placed` reads with, so notes too large to read back are
    // not added to.
    const int refused = fd < 0 ? (errno == ENXIO ? EINVAL : errno) : refusalOf(*calls_, fd, maxCatalogBytes, status);
    if (refused == 0) return fd;
    if (fd >= 0) calls_->close(fd);
    // Notes that could not be read back would not take back what they note: nothing is
    // placed unnoted, and the run's end says why.
    const std::string why = larkspur::StateFile::describe(refused, maxCatalogBytes);
    throw std::system_error(refused, std::generic_category(), "cannot write the notes " + file.string() + " (" + why + ")");
}

std::vector<std::pair<std::string, FilesCatalog::Entry>> FilesStateStore::placed(const std::string& backupId) const {
    std::vector<std::pair<std::string, FilesCatalog::Entry>> out;
    // As many notes as a catalog holds entries, at most; a larger file is no notes of ours.
    const auto bytes = read(placedFile(backupId), maxCatalogBytes);
    if (!bytes) return out;
    size_t at = 0;
    while (at < bytes->size()) {
        // Without a last line break `find` gives npos, cut here to the size. For "A\nB" the lines
        // are 0 to 1 and 2 to 3, and `at` = 4 ends the loop.
        const size_t end = std::min(bytes->find('\n', at), bytes->size());
        FilesCatalog one = FilesCatalog::decoded(std::string_view(*bytes).substr(at, end - at));
        // A blank or cut line does not give exactly one entry and is skipped; the lines after it
        // still count.
        if (one.entries.size() == 1) out.emplace_back(std::move(*one.entries.begin()));
        at = end + 1;
    }
    return out;
}

void FilesStateStore::clearPlaced(const std::string& backupId) const {
    // The result is dropped, since a backup without notes has nothing to remove.
    calls_->unlink(placedFile(backupId).string());
}

std::optional<std::string> FilesStateStore::read(const std::filesystem::path& file, size_t limit) const {
    auto bytes = readWholeFile(*calls_, file.string(), limit);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

// An exception from `produce` also ends as false, so a catalog that fails while being encoded
// leaves the old file in place.
bool FilesStateStore::write(const std::filesystem::path& file,
                            const std::function<void(const larkspur::AppendBytes&)>& produce) {
    try {
        larkspur::writeAtomically(file, produce);
        return true;
    } catch (const std::exception&) {
        // The old file stays; the next save tries again.
        return false;
    }
}

}  // namespace orrery
