#include "platform/photos/PicturesIndex.h"

#include <sqlite3.h>

#include <system_error>

namespace platform::photos {

namespace {

constexpr int schemaVersion = 2;

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK) handle = nullptr;
    }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return handle != nullptr; }
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void bindOptional(sqlite3_stmt* statement, int at, const std::optional<double>& value) {
    if (value)
        sqlite3_bind_double(statement, at, *value);
    else
        sqlite3_bind_null(statement, at);
}

std::optional<double> columnOptional(sqlite3_stmt* statement, int at) {
    if (sqlite3_column_type(statement, at) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(statement, at);
}

}  // namespace

PicturesIndex::PicturesIndex(std::filesystem::path file, std::string root)
    : file_(std::move(file)), root_(std::move(root)) {
    openOrReplace();
}

PicturesIndex::~PicturesIndex() { close(); }

void PicturesIndex::close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PicturesIndex::openOrReplace() {
    if (open(false)) return;
    close();
    if (!open(true)) close();  // no index can be kept: every file is read every time
}

bool PicturesIndex::open(bool fresh) {
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    if (fresh)
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::filesystem::remove(file_.string() + suffix, ignored);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 5000);
    int found = 0;
    {
        // Damage shows here: a file that is no database fails the first read of its header.
        Statement version(db_, "PRAGMA user_version");
        if (!version || sqlite3_step(version.handle) != SQLITE_ROW) return false;
        found = sqlite3_column_int(version.handle, 0);
    }
    if (found != 0 && found != schemaVersion) return false;
    // A cache: what the last snapshots found, lost with the power, is only read again, so no
    // snapshot waits for its changes to reach the disk; the log keeps the file whole.
    if (!exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL")) return false;
    if (!exec(db_,
              "PRAGMA user_version = 2;"
              "CREATE TABLE IF NOT EXISTS folder (root TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS files (id TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL,"
              " modified INTEGER NOT NULL, inode INTEGER NOT NULL, date REAL, latitude REAL, longitude REAL,"
              " failed INTEGER NOT NULL) WITHOUT ROWID;"))
        return false;
    // Entries read from another folder say nothing of this one.
    Statement root(db_, "SELECT root FROM folder");
    if (!root) return false;
    const int step = sqlite3_step(root.handle);
    if (step == SQLITE_ROW &&
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(root.handle, 0))) == root_)
        return true;
    if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
    Statement set(db_, "INSERT INTO folder (root) VALUES (?)");
    if (!set || !exec(db_, "BEGIN; DELETE FROM files; DELETE FROM folder;")) return false;
    sqlite3_bind_text(set.handle, 1, root_.data(), static_cast<int>(root_.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(set.handle) != SQLITE_DONE) {
        exec(db_, "ROLLBACK");
        return false;
    }
    return exec(db_, "COMMIT");
}

namespace {

constexpr const char* selectText = "SELECT id, size, modified, inode, date, latitude, longitude, failed FROM files";

// The entry of the row `select` stands on, filed under its identifier.
void fileRow(sqlite3_stmt* select, std::unordered_map<std::string, PicturesIndex::Entry>& out) {
    PicturesIndex::Entry entry{.size = sqlite3_column_int64(select, 1),
                               .modifiedNs = sqlite3_column_int64(select, 2),
                               .inode = static_cast<uint64_t>(sqlite3_column_int64(select, 3)),
                               .metadata = {.date = columnOptional(select, 4), .failed = sqlite3_column_int(select, 7) != 0}};
    const auto latitude = columnOptional(select, 5);
    const auto longitude = columnOptional(select, 6);
    if (latitude && longitude) entry.metadata.location = Coordinate{*latitude, *longitude};
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    const int bytes = sqlite3_column_bytes(select, 0);
    out.insert_or_assign(std::string(id ? id : "", static_cast<size_t>(bytes)), entry);
}

}  // namespace

std::unordered_map<std::string, PicturesIndex::Entry> PicturesIndex::load(const std::vector<std::string>& ids) {
    std::unordered_map<std::string, Entry> out;
    if (!db_) return out;
    Statement select(db_, (std::string(selectText) + " WHERE id = ?").c_str());
    if (!select) return out;
    for (const std::string& id : ids) {
        sqlite3_reset(select.handle);
        sqlite3_bind_text(select.handle, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        // A row that cannot be read is a file not known: it is read again.
        if (sqlite3_step(select.handle) == SQLITE_ROW) fileRow(select.handle, out);
    }
    return out;
}

std::unordered_map<std::string, PicturesIndex::Entry> PicturesIndex::load() {
    std::unordered_map<std::string, Entry> out;
    for (int attempt = 0; attempt < 2 && db_; ++attempt) {
        Statement select(db_, selectText);
        int step = SQLITE_ERROR;
        if (select) {
            while ((step = sqlite3_step(select.handle)) == SQLITE_ROW) fileRow(select.handle, out);
        }
        if (step == SQLITE_DONE) return out;
        // Damage found while reading: the index starts again, empty.
        out.clear();
        close();
        if (!open(true)) close();
    }
    return out;
}

void PicturesIndex::update(const std::vector<std::pair<std::string, Entry>>& changed,
                           const std::vector<std::string>& gone) {
    if (!db_ || (changed.empty() && gone.empty())) return;
    Statement put(db_,
                  "INSERT OR REPLACE INTO files (id, size, modified, inode, date, latitude, longitude, failed)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement forget(db_, "DELETE FROM files WHERE id = ?");
    if (!put || !forget || !exec(db_, "BEGIN")) return;
    bool ok = true;
    for (const auto& [id, entry] : changed) {
        sqlite3_reset(put.handle);
        sqlite3_bind_text(put.handle, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        sqlite3_bind_int64(put.handle, 2, entry.size);
        sqlite3_bind_int64(put.handle, 3, entry.modifiedNs);
        sqlite3_bind_int64(put.handle, 4, static_cast<sqlite3_int64>(entry.inode));
        bindOptional(put.handle, 5, entry.metadata.date);
        const auto& location = entry.metadata.location;
        bindOptional(put.handle, 6, location ? std::optional<double>(location->latitude) : std::nullopt);
        bindOptional(put.handle, 7, location ? std::optional<double>(location->longitude) : std::nullopt);
        sqlite3_bind_int(put.handle, 8, entry.metadata.failed ? 1 : 0);
        ok = ok && sqlite3_step(put.handle) == SQLITE_DONE;
    }
    for (const std::string& id : gone) {
        sqlite3_reset(forget.handle);
        sqlite3_bind_text(forget.handle, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        ok = ok && sqlite3_step(forget.handle) == SQLITE_DONE;
    }
    // What could not be recorded is read again next time.
    exec(db_, ok ? "COMMIT" : "ROLLBACK");
}

}  // namespace platform::photos
