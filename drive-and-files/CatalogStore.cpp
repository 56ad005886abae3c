#include "drive-and-files/CatalogStore.h"

#include "drive-and-files/Sqlite.h"

#include "LarkspurKit/Json.h"
#include "OrreryCore/Failures.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <system_error>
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

template <class T>
std::string encoded(const T& value) {
    return json::dump(json::encode(value));
}

std::unique_ptr<sqlite::Connection> open(const std::filesystem::path& file, bool readOnly) {
    std::string name = file.filename().string();
    if (readOnly)
        return std::make_unique<sqlite::Connection>(file.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                                    "can't read " + name);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    auto db = std::make_unique<sqlite::Connection>(
        file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, "can't open " + name);
    db->execute("PRAGMA journal_mode=WAL");
    db->execute("PRAGMA synchronous=NORMAL");
    db->execute(std::string(schema));
    return db;
}

// The entries' texts read so far, back to back, with where each ends.
struct RowBatch {
    std::string bytes;
    std::vector<size_t> ends;

    std::string_view row(size_t n) const {
        size_t start = n == 0 ? 0 : ends[n - 1];
        return std::string_view(bytes).substr(start, ends[n] - start);
    }
};

// Rows read before their texts are decoded together: enough to keep every core busy,
// few enough that the texts of a large catalog are never all held at once.
constexpr size_t batchRows = 16384;
// Fewer rows than this a thread does not pay for.
constexpr size_t rowsPerThread = 512;

// Decodes rows [first, last) in order, stopping at the first that fails.
struct Chunk {
    size_t first = 0;
    size_t last = 0;
    std::vector<CatalogEntry> entries;
    std::exception_ptr failure;

    void decode(const RowBatch& batch) {
        try {
            entries.reserve(last - first);
            for (size_t n = first; n < last; ++n)
                entries.push_back(json::decodeTextForReading<CatalogEntry>(batch.row(n)));
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

// Decodes a batch on several threads and files its entries in row order, so that a later
// row with the same asset id wins as it would one row at a time. The first row that does
// not decode throws its own error, as reading the rows one by one would.
void fileBatch(const RowBatch& batch, std::map<std::string, CatalogEntry>& entries) {
    const size_t rows = batch.ends.size();
    if (rows == 0) return;
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t count = std::clamp<size_t>(rows / rowsPerThread, 1, cores);
    std::vector<Chunk> chunks(count);
    for (size_t c = 0; c < count; ++c) chunks[c] = Chunk{.first = rows * c / count, .last = rows * (c + 1) / count};
    {
        std::vector<std::jthread> workers;
        workers.reserve(count);
        for (size_t c = 1; c < count; ++c) {
            try {
                workers.emplace_back([&batch, &chunk = chunks[c]] { chunk.decode(batch); });
            } catch (const std::system_error&) {
                chunks[c].decode(batch);  // no thread to be had: decode it here instead
            }
        }
        chunks[0].decode(batch);
    }
    for (Chunk& chunk : chunks) {
        if (chunk.failure) std::rethrow_exception(chunk.failure);
        for (CatalogEntry& entry : chunk.entries) {
            std::string id = entry.asset.id;
            entries.insert_or_assign(std::move(id), std::move(entry));
        }
    }
}

}  // namespace

CatalogStore::CatalogStore(std::filesystem::path file, bool readOnly)
    : db_(open(file, readOnly)), file_(std::move(file)) {}

CatalogStore::~CatalogStore() = default;

std::optional<std::string> CatalogStore::value(std::string_view key) {
    sqlite::Statement read(*db_, "SELECT value FROM state WHERE key = ?");
    read.bindText(1, key);
    if (!read.step()) return std::nullopt;
    return read.blob(0);
}

void CatalogStore::putState(std::string_view key, std::string_view bytes) {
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

std::optional<Catalog> CatalogStore::load() {
    std::scoped_lock hold(lock_);
    auto kind = storedLayout();
    if (!kind) return std::nullopt;
    Catalog catalog{.layout = *kind};
    if (auto albums = value("albums")) catalog.albums = json::decodeText<std::map<std::string, CatalogAlbum>>(*albums);
    if (auto own = value("own")) catalog.own = json::decodeText<std::map<std::string, std::string>>(*own);
    sqlite::Statement rows(*db_, "SELECT json FROM entries");
    RowBatch batch;
    for (bool more = true; more;) {
        batch.bytes.clear();
        batch.ends.clear();
        // A step that fails after some rows of the batch were read fails the load once
        // those rows are decoded: a row before it that does not decode is the error.
        std::exception_ptr stepFailure;
        try {
            while (batch.ends.size() < batchRows && (more = rows.step())) {
                batch.bytes.append(rows.blobView(0));
                batch.ends.push_back(batch.bytes.size());
            }
        } catch (...) {
            stepFailure = std::current_exception();
        }
        fileBatch(batch, catalog.entries);
        if (stepFailure) std::rethrow_exception(stepFailure);
    }
    return catalog;
}

void CatalogStore::putEntry(const std::string& id, const std::string& body) {
    sqlite::Statement insert(*db_, "INSERT OR REPLACE INTO entries (id, json) VALUES (?, ?)");
    insert.bindText(1, id);
    insert.bindBlob(2, body);
    insert.run();
}

void CatalogStore::removeEntry(const std::string& id) {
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
        try {
            db_->execute("ROLLBACK");
        } catch (...) {
        }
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
    std::string body = encoded(own);
    std::scoped_lock hold(lock_);
    putState("own", body);
}

void CatalogStore::reset() {
    std::scoped_lock hold(lock_);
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
    if (!pragma.step()) throw DriveError(DriveFailure::other("no answer to " + std::string(text)));
    return pragma.integer(0);
}

// Ends the read transaction however the copy ends.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite::Connection& db) : db_(db) { db_.execute("BEGIN"); }
    ~ReadTransaction() {
        try {
            db_.execute("COMMIT");
        } catch (...) {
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
    if (image.empty()) throw DriveError(DriveFailure::other("can't copy " + file_.filename().string()));
    markRollbackJournal(image);
    return image;
}


void CatalogStore::streamSnapshot(const std::function<void(ByteView)>& piece) {
    {
        std::scoped_lock hold(lock_);
        int logFrames = 0;
        int copiedFrames = 0;
        const bool checkpointed = sqlite3_wal_checkpoint_v2(db_->handle(), "main", SQLITE_CHECKPOINT_TRUNCATE,
                                                            &logFrames, &copiedFrames) == SQLITE_OK &&
                                  logFrames == copiedFrames;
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
                        throw DriveError(DriveFailure::other("can't copy " + file_.filename().string()));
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

void CatalogStore::setCarry(const std::optional<JobCarry>& carry) {
    if (!carry) {
        std::scoped_lock hold(lock_);
        sqlite::Statement erase(*db_, "DELETE FROM state WHERE key = ?");
        erase.bindText(1, "carry");
        erase.run();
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

std::optional<LayoutKind> CatalogStore::layout() {
    std::scoped_lock hold(lock_);
    return storedLayout();
}

}  // namespace orrery
