#include "drive-and-files/CatalogStore.h"

#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/BestEffort.h"
#include "LarkspurKit/Workers.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "drive-and-files/CatalogLoadShelf.h"
#include "drive-and-files/CatalogRows.h"
#include "drive-and-files/SettledStatus.h"
#include "drive-and-files/Sqlite.h"

#include "LarkspurKit/Json.h"
#include "OrreryCore/model/Failures.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <system_error>
#include <set>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace orrery {

namespace json = larkspur::json;

namespace {

constexpr std::string_view schema =
    "CREATE TABLE IF NOT EXISTS entries (id TEXT PRIMARY KEY, json BLOB NOT NULL); "
    "CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value BLOB NOT NULL)";
constexpr std::string_view resetText =
    "DELETE FROM entries; DELETE FROM state WHERE key IN ('albums', 'carry', 'recent')";
constexpr std::string_view putStateText = "INSERT OR REPLACE INTO state (key, value) VALUES (?, ?)";
constexpr std::string_view putEntryText = "INSERT OR REPLACE INTO entries (id, json) VALUES (?, ?)";

template <class T>
std::string encoded(const T& value) {
    return json::dump(json::encode(value));
}

// How long a statement waits for a lock another connection holds for a moment (a write
// under way, the log's index while a closing connection folds the log into the file)
// before it fails: a run's store, the preview's reader and the range readers of a load
// share the file, and a load that failed on such a moment would end the run as if the
// catalog were damaged.
constexpr int lockWaitMilliseconds = 5000;

std::unique_ptr<sqlite::Connection> open(const std::filesystem::path& file, bool readOnly) {
    std::string name = file.filename().string();
    if (readOnly) {
        auto db = std::make_unique<sqlite::Connection>(file.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                                       "can't read " + name);
        sqlite3_busy_timeout(db->handle(), lockWaitMilliseconds);
        return db;
    }
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    auto db = std::make_unique<sqlite::Connection>(
        file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, "can't open " + name);
    sqlite3_busy_timeout(db->handle(), lockWaitMilliseconds);
    db->execute("PRAGMA journal_mode=WAL");
    db->execute("PRAGMA synchronous=NORMAL");
    db->execute(std::string(schema));
    return db;
}

// The changes made or tried in this process, by database path. A count only grows: a token
// that holds it differs from every token taken after a change.
class ChangeCounts {
public:
    static ChangeCounts& shared() {
        static ChangeCounts counts;
        return counts;
    }
    void add(const std::string& file) {
        std::scoped_lock hold(lock_);
        ++counts_[file];
    }
    uint64_t of(const std::string& file) {
        std::scoped_lock hold(lock_);
        const auto it = counts_.find(file);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    std::mutex lock_;
    std::map<std::string, uint64_t> counts_;  // guarded by lock_
};

std::string writesKeyOf(const std::filesystem::path& file) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(file, failed);
    return (failed ? file : absolute).lexically_normal().string();
}

using Entries = std::map<std::string, CatalogEntry>;

// The entries are read in ranges of rowids, each range on whichever thread takes it next
// with a connection of its own, and filed in rowid order: the order of a plain scan of
// the table. A range stops at its first row that does not decode or its first failed
// step, and the load fails with the failure of the first range that has one, so that
// the error is the one reading the rows one by one would meet first.
constexpr std::string_view rangeText = "SELECT json FROM entries WHERE rowid BETWEEN ? AND ?";
// About this many ranges per thread, so that a thread that finds dense rows does not
// hold up the others.
constexpr uint64_t rangesPerThread = 8;
// Fewer rowids than this in all a second thread does not pay for.
constexpr uint64_t rowidsPerThread = 512;

struct Range {
    int64_t first = 0;  // rowids, both included
    int64_t last = 0;
    // Decoded and filed by asset id, a later row with the same id replacing an earlier
    // one; the map's nodes are made by the reading thread, so that filing them into the
    // catalog only links them in.
    Entries entries;
    std::exception_ptr failure;
};

void readRange(sqlite::Connection& db, CatalogRowReader& reader, Range& range) {
    try {
        sqlite::Statement rows(db, rangeText);
        rows.bindInt(1, range.first);
        rows.bindInt(2, range.last);
        while (rows.step()) {
            CatalogEntry entry = reader.entry(rows.blobView(0));
            std::string id = entry.asset.id;
            range.entries.insert_or_assign(std::move(id), std::move(entry));
        }
    } catch (...) {
        range.failure = std::current_exception();
    }
}

// The ranges of one load and the threads that read them. The loading thread reads
// ranges too while it waits for the next one in order, so the load finishes even
// when no thread or no further connection can be had.
class RangeReading {
public:
    RangeReading(const std::filesystem::path& file, int64_t lowest, int64_t highest) {
        // Unsigned, so that even the span of every int64_t rowid fits.
        const uint64_t span = static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest);
        const uint64_t cores = std::max<uint64_t>(std::thread::hardware_concurrency(), 1);
        const uint64_t threads = std::clamp<uint64_t>(span / rowidsPerThread, 1, cores);
        const uint64_t count = threads == 1 ? 1 : threads * rangesPerThread;
        const uint64_t step = span / count;
        ranges_.resize(count);
        for (uint64_t r = 0; r < count; ++r) {
            auto at = [&](uint64_t k) { return static_cast<int64_t>(static_cast<uint64_t>(lowest) + step * k); };
            ranges_[r].first = at(r);
            ranges_[r].last = r + 1 == count ? highest : at(r + 1) - 1;
        }
        done_.assign(ranges_.size(), false);
        for (uint64_t t = 1; t < threads; ++t) {
            try {
                workers_.emplace_back([this, file] { work(file); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the others and the loading thread share the work
            }
        }
    }
    ~RangeReading() {
        stop_ = true;
        workers_.clear();
    }
    RangeReading(const RangeReading&) = delete;
    RangeReading& operator=(const RangeReading&) = delete;

    // Files every range's entries in order; `db` reads ranges no other thread has taken.
    void fileInto(sqlite::Connection& db, Entries& entries) {
        CatalogRowReader reader;
        for (size_t r = 0; r < ranges_.size(); ++r) {
            while (!isDone(r)) {
                const size_t mine = next_++;
                if (mine < ranges_.size()) {
                    readRange(db, reader, ranges_[mine]);
                    markDone(mine);
                } else {
                    std::unique_lock wait(lock_);
                    changed_.wait(wait, [&] { return done_[r]; });
                }
            }
            Range& range = ranges_[r];
            if (range.failure) {
                stop_ = true;
                std::rethrow_exception(range.failure);
            }
            entries.merge(range.entries);
            // What is left had an entry already: the later row's replaces it.
            for (auto& [id, entry] : range.entries) entries.find(id)->second = std::move(entry);
            range.entries.clear();
        }
    }

private:
    void work(const std::filesystem::path& file) {
        std::optional<sqlite::Connection> db;
        try {
            db.emplace(file.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                       "can't read " + file.filename().string());
            // Another connection may hold the log's index for a moment as this one starts reading.
            sqlite3_busy_timeout(db->handle(), lockWaitMilliseconds);
            // Each page is read once: a large cache of its own would only add to the memory.
            db->execute("PRAGMA cache_size=-256");
        } catch (const std::exception&) {
            return;  // the loading thread reads with its own connection what is left
        }
        CatalogRowReader reader;
        for (size_t mine = next_++; mine < ranges_.size() && !stop_; mine = next_++) {
            readRange(*db, reader, ranges_[mine]);
            markDone(mine);
        }
    }

    bool isDone(size_t r) {
        std::scoped_lock hold(lock_);
        return done_[r];
    }

    void markDone(size_t r) {
        {
            std::scoped_lock hold(lock_);
            done_[r] = true;
        }
        changed_.notify_all();
    }

    std::vector<Range> ranges_;
    std::atomic<size_t> next_ = 0;
    std::atomic<bool> stop_ = false;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<bool> done_;  // guarded by lock_
    std::vector<larkspur::WorkerTask> workers_;  // declared last: joined before the rest goes
};

}  // namespace

CatalogStore::CatalogStore(std::filesystem::path file, bool readOnly)
    : db_(open(file, readOnly)), file_(std::move(file)), writesKey_(writesKeyOf(file_)) {}

CatalogStore::~CatalogStore() { unlock(); }

std::optional<std::string> CatalogStore::value(std::string_view key) {
    sqlite::Statement read(*db_, "SELECT value FROM state WHERE key = ?");
    read.bindText(1, key);
    if (!read.step()) return std::nullopt;
    return read.blob(0);
}

void CatalogStore::putState(std::string_view key, std::string_view bytes) {
    // A value stored as it already stands changes no page of the file: a run that changed
    // nothing leaves the database, and so its copy on the drive, byte for byte as it was.
    if (value(key) == bytes) return;
    changing();
    sqlite::Statement insert(*db_, putStateText);
    insert.bindText(1, key);
    insert.bindBlob(2, bytes);
    insert.run();
}

std::optional<LayoutKind> CatalogStore::storedLayout() {
    auto raw = value("layout");
    if (!raw) return std::nullopt;
    return layoutKind(*raw);  // the raw texts are ASCII: ill-formed bytes match neither
}

std::optional<std::map<std::string, std::string>> CatalogStore::ownHeld() {
    std::optional<std::map<std::string, std::string>> own;
    if (auto stored = value("own")) own = Catalog::checkedOwn(json::decodeText<std::map<std::string, std::string>>(*stored));
    if (auto copy = copyRecord()) {
        if (!own) own.emplace();
        (*own)[std::string(BackupFiles::catalog)] = *copy;
    }
    return own;
}

Catalog CatalogStore::readRows(LayoutKind layout) {
    Catalog catalog{.layout = layout};
    int64_t lowest = 0;
    int64_t highest = -1;
    {
        sqlite::Statement bounds(*db_, "SELECT coalesce(min(rowid), 0), coalesce(max(rowid), -1) FROM entries");
        if (bounds.step()) {
            lowest = bounds.integer(0);
            highest = bounds.integer(1);
        }
    }
    // The entries' threads start reading first, and the albums and the own map are decoded
    // meanwhile.
    std::optional<RangeReading> reading;
    if (lowest <= highest) reading.emplace(file_, lowest, highest);
    // Read as a document that finds members by search: an object of thousands of albums
    // costs a comparison of every key with every other in the default document.
    if (auto albums = value("albums"))
        catalog.albums = json::decodeTextForReading<std::map<std::string, CatalogAlbum>>(*albums);
    catalog.own = ownHeld();
    catalog.placing = placingNotes();
    if (reading) reading->fileInto(*db_, catalog.entries);
    return catalog;
}

std::shared_ptr<const Catalog> CatalogStore::keptOrRead(LayoutKind layout, const std::optional<SettledState>& state) {
    if (state)
        if (auto kept = CatalogLoadShelf::shared().find(writesKey_, state->version)) return kept;
    Catalog read = readRows(layout);
    if (!state) return std::make_shared<const Catalog>(std::move(read));
    return CatalogLoadShelf::shared().put(writesKey_, state->version, std::move(read));
}

std::optional<Catalog> CatalogStore::load() {
    std::scoped_lock hold(lock_);
    auto kind = storedLayout();
    if (!kind) return std::nullopt;
    Catalog catalog = *keptOrRead(*kind, settledStateHeld());
    catalog.own = ownHeld();
    catalog.placing = placingNotes();
    return catalog;
}

std::shared_ptr<const Catalog> CatalogStore::loadShared() {
    std::scoped_lock hold(lock_);
    auto kind = storedLayout();
    if (!kind) return nullptr;
    std::shared_ptr<const Catalog> catalog = keptOrRead(*kind, settledStateHeld());
    auto own = ownHeld();
    auto placing = placingNotes();
    if (catalog->own == own && catalog->placing == placing) return catalog;
    // The own map and the notes are kept beside the database too: one changed there alone
    // is read anew.
    auto changed = std::make_shared<Catalog>(*catalog);
    changed->own = std::move(own);
    changed->placing = std::move(placing);
    return changed;
}

std::optional<Catalog> CatalogStore::take() {
    std::scoped_lock hold(lock_);
    auto kind = storedLayout();
    if (!kind) return std::nullopt;
    const std::optional<SettledState> state = settledStateHeld();
    std::optional<Catalog> catalog;
    if (state) catalog = CatalogLoadShelf::shared().take(writesKey_, state->version);
    // Read anew, it is not kept: the run hands it back when it can.
    if (!catalog) return readRows(*kind);
    catalog->layout = *kind;
    catalog->own = ownHeld();
    catalog->placing = placingNotes();
    return catalog;
}

void CatalogStore::keep(Catalog catalog, const SettledState& state) {
    std::scoped_lock hold(lock_);
    if (state.catalog != writesKey_ || settledStateHeld() != state) return;
    CatalogLoadShelf::shared().put(writesKey_, state.version, std::move(catalog));
}

void CatalogStore::changing() const { ChangeCounts::shared().add(writesKey_); }

std::optional<CatalogStoring::SettledState> CatalogStore::settledState() {
    std::scoped_lock hold(lock_);  // this store's changes wait
    return settledStateHeld();
}

std::optional<CatalogStoring::SettledState> CatalogStore::settledStateHeld() const {
    // The count is taken first.
    const uint64_t changes = ChangeCounts::shared().of(writesKey_);
    struct ::stat status {};
    if (::stat(file_.c_str(), &status) != 0) return std::nullopt;
    const std::optional<std::string> settled = settledStatus(status);
    if (!settled) return std::nullopt;
    // A log with frames holds changes the file does not show; an empty one holds none.
    std::filesystem::path log = file_;
    log += "-wal";
    struct ::stat logStatus {};
    if (::stat(log.c_str(), &logStatus) == 0) {
        if (logStatus.st_size != 0) return std::nullopt;
    } else if (errno != ENOENT) {
        return std::nullopt;
    }
    return SettledState{.catalog = writesKey_, .version = std::to_string(changes) + "/" + *settled};
}

void CatalogStore::putEntry(const std::string& id, const std::string& body) {
    sqlite::Statement insert(*db_, putEntryText);
    putEntry(insert, id, body);
}

void CatalogStore::putEntry(sqlite::Statement& insert, const std::string& id, const std::string& body) {
    changing();
    insert.bindText(1, id);
    insert.bindBlob(2, body);
    insert.run();
    insert.reset();
}

void CatalogStore::removeEntry(const std::string& id) {
    changing();
    sqlite::Statement erase(*db_, "DELETE FROM entries WHERE id = ?");
    erase.bindText(1, id);
    erase.run();
}

void CatalogStore::put(const CatalogEntry& entry) {
    std::string body = encoded(entry);
    std::scoped_lock hold(lock_);
    putEntry(entry.asset.id, body);
}

void CatalogStore::remove(const std::string& assetId) {
    std::scoped_lock hold(lock_);
    removeEntry(assetId);
}

void CatalogStore::moveEntry(const std::string& oldId, const CatalogEntry& entry) {
    std::string body = encoded(entry);
    std::scoped_lock hold(lock_);
    db_->execute("BEGIN IMMEDIATE");
    try {
        putEntry(entry.asset.id, body);
        if (oldId != entry.asset.id) removeEntry(oldId);
        db_->execute("COMMIT");
    } catch (...) {
        larkspur::bestEffort([&] { db_->execute("ROLLBACK"); });
        throw;
    }
}

void CatalogStore::putBatch(const std::vector<const CatalogEntry*>& entries, const std::optional<JobCarry>& carry) {
    // Encoded before the database is taken, as put does.
    std::vector<std::string> bodies;
    bodies.reserve(entries.size());
    for (const CatalogEntry* entry : entries) bodies.push_back(encoded(*entry));
    std::optional<std::string> carried;
    if (carry) larkspur::bestEffort([&] { carried = encoded(*carry); });
    std::scoped_lock hold(lock_);
    db_->execute("BEGIN IMMEDIATE");
    try {
        // A commit batch holds dozens of entries: the insert is prepared once for them all.
        sqlite::Statement insert(*db_, putEntryText);
        for (size_t i = 0; i < entries.size(); ++i) putEntry(insert, entries[i]->asset.id, bodies[i]);
        if (carried) larkspur::bestEffort([&] { putState("carry", *carried); });
        db_->execute("COMMIT");
    } catch (...) {
        larkspur::bestEffort([&] { db_->execute("ROLLBACK"); });
        throw;
    }
}

void CatalogStore::putAlbums(const std::map<std::string, CatalogAlbum>& albums) {
    std::string body = encoded(albums);
    std::scoped_lock hold(lock_);
    putState("albums", body);
}

void CatalogStore::setLayout(LayoutKind layout) {
    std::scoped_lock hold(lock_);
    putState("layout", rawValue(layout));
}

void CatalogStore::putOwn(const std::map<std::string, std::string>& own) {
    std::map<std::string, std::string> stored = own;
    std::optional<std::string> copy;
    if (auto it = stored.find(std::string(BackupFiles::catalog)); it != stored.end()) {
        copy = std::move(it->second);
        stored.erase(it);
    }
    std::string body = encoded(stored);
    std::scoped_lock hold(lock_);
    // A read-only store fails as SQLite fails it, with nothing written beside it either.
    if (sqlite3_db_readonly(db_->handle(), "main") > 0) putState("own", body);
    // The record of the copy first: a failure between the two leaves the database's own map
    // as it was, and the copy's record is only ever replaced, never lost.
    putCopyRecord(copy);
    putState("own", body);
}

namespace {

// Where the record of the catalog's own copy on the drive is kept: beside the database.
std::filesystem::path copyRecordFile(const std::filesystem::path& file) {
    std::filesystem::path beside = file;
    beside += "-own";
    return beside;
}

// Where the notes of records about to be placed are kept: beside the database as well, for
// a note of the catalog's copy is written after the copy was taken, and must not change
// the database the copy is the image of.
std::filesystem::path placingFile(const std::filesystem::path& file) {
    std::filesystem::path beside = file;
    beside += "-placing";
    return beside;
}

}  // namespace

std::optional<std::string> CatalogStore::copyRecord() const {
    std::ifstream in(copyRecordFile(file_), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DriveError(DriveFailure::other("can't read " + copyRecordFile(file_).filename().string()));
    const auto own = Catalog::checkedOwn(json::decodeText<std::map<std::string, std::string>>(text));
    const auto it = own.find(std::string(BackupFiles::catalog));
    if (it == own.end()) return std::nullopt;
    return it->second;
}

void CatalogStore::putCopyRecord(const std::optional<std::string>& sha256) {
    // A record that cannot be read is written anew.
    std::optional<std::string> now;
    if (larkspur::bestEffort([&] { now = copyRecord(); }) && now == sha256) return;
    changing();
    const std::filesystem::path beside = copyRecordFile(file_);
    try {
        if (!sha256) {
            std::filesystem::remove(beside);
            return;
        }
        larkspur::writeAtomically(beside, encoded(std::map<std::string, std::string>{
                                              {std::string(BackupFiles::catalog), *sha256}}));
    } catch (const std::exception& error) {
        throw DriveError(DriveFailure::other("can't write " + beside.filename().string() + ": " + error.what()));
    }
}

std::map<std::string, std::string> CatalogStore::placingNotes() const {
    // Notes that cannot be read are none: they only ever widen what counts as the backup's.
    std::map<std::string, std::string> notes;
    larkspur::bestEffort([&] {
        std::ifstream in(placingFile(file_), std::ios::binary);
        if (!in) return;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) notes = Catalog::checkedOwn(json::decodeText<std::map<std::string, std::string>>(text));
    });
    return notes;
}

void CatalogStore::notePlacing(const std::string& path, const std::string& sha256) {
    std::scoped_lock hold(lock_);
    const std::filesystem::path beside = placingFile(file_);
    if (sqlite3_db_readonly(db_->handle(), "main") > 0)
        throw DriveError(DriveFailure::other("can't write " + beside.filename().string() + ": the catalog is read-only"));
    std::map<std::string, std::string> notes = placingNotes();
    if (const auto it = notes.find(path); it != notes.end() && it->second == sha256) return;
    notes[path] = sha256;
    try {
        // Flushed, and its folder too, before the record is placed.
        larkspur::writeAtomically(beside, encoded(notes));
    } catch (const std::exception& error) {
        throw DriveError(DriveFailure::other("can't write " + beside.filename().string() + ": " + error.what()));
    }
}

void CatalogStore::forgetOwn() {
    // The copy's record first, as putOwn writes it: a failure between the two leaves a map
    // without the copy, which the next run takes as it finds it anyway. The notes go with
    // them: whatever the drive holds is taken as found.
    putCopyRecord(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove(placingFile(file_), ignored);
    std::scoped_lock hold(lock_);
    eraseState("own");
}

void CatalogStore::reset() {
    std::scoped_lock hold(lock_);
    changing();
    db_->execute(std::string(resetText));
}

namespace {

constexpr size_t snapshotPiece = size_t{1} << 20;

// The header's file format write and read versions: 1 is a rollback journal, so that the
// copy opens without the live file's write-ahead log.
void markRollbackJournal(std::span<std::byte> image) {
    if (image.size() < 20) return;
    image[18] = std::byte{1};
    image[19] = std::byte{1};
}

int64_t pragmaNumber(sqlite::Connection& db, std::string_view text) {
    sqlite::Statement pragma(db, text);
    if (!pragma.step()) throw StoreError("no answer to " + std::string(text));
    return pragma.integer(0);
}

// Ends the read transaction however the copy ends.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite::Connection& db) : db_(db) { db_.execute("BEGIN"); }
    ~ReadTransaction() {
        try {
            db_.execute("COMMIT");
        } catch (const std::exception&) {
            // Nothing was changed: a read that cannot end cleanly ends with the connection.
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite::Connection& db_;
};

}  // namespace

std::vector<std::byte> CatalogStore::snapshot() {
    std::vector<std::byte> image;
    {
        std::scoped_lock hold(lock_);
        image = db_->serialize();
    }
    if (image.empty()) throw StoreError("can't copy " + file_.filename().string());
    markRollbackJournal(image);
    return image;
}


void CatalogStore::streamSnapshot(const std::function<void(ByteView)>& piece) {
    {
        std::scoped_lock hold(lock_);
        int logFrames = 0;
        int copiedFrames = 0;
        // A reader of an older state keeps the checkpoint from finishing: it is not waited
        // for, the image in memory serves instead.
        sqlite3_busy_timeout(db_->handle(), 0);
        const bool checkpointed = sqlite3_wal_checkpoint_v2(db_->handle(), "main", SQLITE_CHECKPOINT_TRUNCATE,
                                                            &logFrames, &copiedFrames) == SQLITE_OK &&
                                  logFrames == copiedFrames;
        sqlite3_busy_timeout(db_->handle(), lockWaitMilliseconds);
        if (checkpointed) {
            ReadTransaction reading(*db_);
            // The first read fixes what this transaction sees: the file as the checkpoint left
            // it, as long as no other connection has written to the log since.
            const int64_t pageSize = pragmaNumber(*db_, "PRAGMA page_size");
            const int64_t pages = pragmaNumber(*db_, "PRAGMA page_count");
            std::filesystem::path log = file_;
            log += "-wal";
            std::error_code noLog;
            const auto logSize = std::filesystem::file_size(log, noLog);
            const bool logEmpty = noLog == std::errc::no_such_file_or_directory || (!noLog && logSize == 0);
            std::error_code noFile;
            const auto fileSize = std::filesystem::file_size(file_, noFile);
            const int64_t total = pageSize * pages;
            std::ifstream in(file_, std::ios::binary);
            if (logEmpty && !noFile && pages > 0 && in && std::cmp_greater_equal(fileSize, total)) {
                std::vector<std::byte> buffer(snapshotPiece);
                int64_t done = 0;
                while (done < total) {
                    const auto want = static_cast<std::streamsize>(std::min<int64_t>(total - done, snapshotPiece));
                    if (!in.read(reinterpret_cast<char*>(buffer.data()), want))
                        throw StoreError("can't copy " + file_.filename().string());
                    std::span<std::byte> part(buffer.data(), static_cast<size_t>(want));
                    if (done == 0) markRollbackJournal(part);
                    piece(part);
                    done += want;
                }
                return;
            }
        }
    }
    // The file could not be read as it stands: the whole image in memory, in pieces.
    const std::vector<std::byte> image = snapshot();
    for (size_t done = 0; done < image.size(); done += snapshotPiece)
        piece(ByteView(image).subspan(done, std::min(snapshotPiece, image.size() - done)));
}

std::optional<JobCarry> CatalogStore::carry() {
    std::scoped_lock hold(lock_);
    auto bytes = value("carry");
    if (!bytes) return std::nullopt;
    return json::decodeText<JobCarry>(*bytes);
}

void CatalogStore::eraseState(std::string_view key) {
    if (!value(key)) return;  // nothing to delete
    changing();
    sqlite::Statement erase(*db_, "DELETE FROM state WHERE key = ?");
    erase.bindText(1, key);
    erase.run();
}

void CatalogStore::setCarry(const std::optional<JobCarry>& carry) {
    if (!carry) {
        std::scoped_lock hold(lock_);
        eraseState("carry");
        return;
    }
    std::string body = encoded(*carry);
    std::scoped_lock hold(lock_);
    putState("carry", body);
}

std::vector<std::string> CatalogStore::recent() {
    std::scoped_lock hold(lock_);
    auto bytes = value("recent");
    if (!bytes) return {};
    return json::decodeText<std::vector<std::string>>(*bytes);
}

void CatalogStore::setRecent(const std::vector<std::string>& assetIds) {
    std::string body = encoded(assetIds);
    std::scoped_lock hold(lock_);
    putState("recent", body);
}

std::vector<std::string> CatalogStore::peek(int64_t limit) {
    std::scoped_lock hold(lock_);
    sqlite::Statement rows(*db_, "SELECT json FROM entries LIMIT ?");
    rows.bindInt(1, std::max<int64_t>(limit, 1));
    std::vector<std::string> paths;
    while (rows.step()) {
        auto entry = json::decodeTextForReading<CatalogEntry>(rows.blob(0));
        for (const CatalogFile& file : entry.files) paths.push_back(file.path);
    }
    return paths;
}

bool CatalogStore::empty() {
    std::scoped_lock hold(lock_);
    sqlite::Statement rows(*db_, "SELECT 1 FROM entries LIMIT 1");
    return !rows.step();
}

std::optional<LayoutKind> CatalogStore::layout() {
    std::scoped_lock hold(lock_);
    return storedLayout();
}

bool CatalogStore::holdsOnlyCatalog() {
    static const std::set<std::string> expected = {
        "index sqlite_autoindex_entries_1 entries ",
        "index sqlite_autoindex_state_1 state ",
        "table entries entries CREATE TABLE entries (id TEXT PRIMARY KEY, json BLOB NOT NULL)",
        "table state state CREATE TABLE state (key TEXT PRIMARY KEY, value BLOB NOT NULL)",
    };
    std::scoped_lock hold(lock_);
    sqlite::Statement rows(*db_, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
    std::set<std::string> found;
    while (rows.step()) found.insert(rows.blob(0) + " " + rows.blob(1) + " " + rows.blob(2) + " " + rows.blob(3));
    return found == expected;
}

bool CatalogStore::foldLog(const std::filesystem::path& file) {
    ChangeCounts::shared().add(writesKeyOf(file));
    try {
        sqlite::Connection db(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                              "can't open " + file.filename().string());
        int logFrames = 0;
        int folded = 0;
        return sqlite3_wal_checkpoint_v2(db.handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &folded) ==
               SQLITE_OK;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace orrery
