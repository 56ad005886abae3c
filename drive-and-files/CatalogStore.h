#pragma once
// The catalog of a backup in one SQLite database file.
//
// Two tables: `entries` (id TEXT PRIMARY KEY, json BLOB) holds one CatalogEntry as JSON
// per asset; `state` (key TEXT PRIMARY KEY, value BLOB) holds "layout" (the raw text),
// "albums", "own", "carry" and "recent" (JSON). A value written as it already stands is
// not written again.
//
// The own map's record of the catalog's copy on the drive ("Backup info/catalog.sqlite")
// is kept beside the database, in "<file>-own" (a JSON object of that one path and its
// hash), not in it: the copy is the database's image, and an image that recorded its own
// hash would differ from the copy before it on every run, so that even a run that changed
// nothing would write the whole copy again. The copy holds every other record's hash; only
// this store, which writes the copy, needs the copy's. load() puts it back into `own`.
// The notes of records about to be placed are kept beside it, in "<file>-placing", for the
// same reason. The connection runs in write-ahead-log
// mode with the NORMAL synchronous level and without SQLite's own mutex: one lock
// serialises each operation's whole database work, decoding included. Every statement
// commits on its own.
//
// The last catalog loaded is kept in the process with the settled state it was read in
// (CatalogLoadShelf.h); a load that finds the catalog still in that state takes it from
// there instead of reading the rows again: a copy for load(), the one kept for readers
// (loadShared) and for a run that hands it back (take, keep).
//
// Every step of a statement answers a row or the end of the rows; any other result (an
// I/O error, a damaged page) is an error of the store, never a short catalog.
#include "OrreryCore/catalog/CatalogStoring.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

namespace sqlite {
class Connection;
class Statement;
}

class CatalogStore final : public CatalogStoring {
public:
    // Opens the database at `file`. Read-only opens an existing file as it is ("can't read
    // <name>" when that fails); read-write makes the parent folders and the file when
    // missing ("can't open <name>"), then sets the journal mode and the schema.
    CatalogStore(std::filesystem::path file, bool readOnly);
    // Lets the catalog go when it holds it.
    ~CatalogStore() override;
    CatalogStore(const CatalogStore&) = delete;
    CatalogStore& operator=(const CatalogStore&) = delete;

    std::optional<Catalog> load() override;
    // The stored catalog for readers, shared with the store's keeping and with other readers;
    // none when no layout was ever stored.
    std::shared_ptr<const Catalog> loadShared();
    std::optional<Catalog> take() override;
    void keep(Catalog catalog, const SettledState& state) override;
    void put(const CatalogEntry& entry) override;
    void remove(const std::string& assetId) override;
    // The put and the delete in one transaction.
    void moveEntry(const std::string& oldId, const CatalogEntry& entry) override;
    // Every entry and the carry in one transaction.
    void putBatch(const std::vector<const CatalogEntry*>& entries, const std::optional<JobCarry>& carry) override;
    void putAlbums(const std::map<std::string, CatalogAlbum>& albums) override;
    void setLayout(LayoutKind layout) override;
    void putOwn(const std::map<std::string, std::string>& own) override;
    // Kept in "<file>-placing" (a JSON object of paths and hashes), written atomically.
    void notePlacing(const std::string& path, const std::string& sha256) override;
    // Forgets which record files the backup wrote itself, the copy's record beside the
    // database too: the next run takes those it finds on the drive as its own.
    void forgetOwn();
    void reset() override;
    // The database image with its header's write and read versions set to 1 (a rollback
    // journal), so that the copy opens without the live file's write-ahead log.
    std::vector<std::byte> snapshot() override;
    // The same image in pieces of at most 1 MiB. After a full checkpoint the database file
    // itself holds every page, so it is read from the file while a read transaction keeps it
    // from changing; when the checkpoint cannot finish (another connection still reads an
    // older state), or anything else is not as expected, the image is taken as snapshot()
    // takes it.
    void streamSnapshot(const std::function<void(ByteView)>& piece) override;
    // The database file's settled status (SettledStatus) with the count of changes this
    // process made or tried through any store of the same path; none while the write-ahead
    // log holds a change.
    std::optional<SettledState> settledState() override;
    std::optional<JobCarry> carry() override;
    void setCarry(const std::optional<JobCarry>& carry) override;
    std::vector<std::string> recent() override;
    void setRecent(const std::vector<std::string>& assetIds) override;
    // An exclusive flock on "<file>-lock" beside the database, made when missing (the
    // database file itself is left to SQLite's own locks). On a file system without locks
    // the catalog is used without one. Fails with other "can't open <name>-lock: <system
    // text>" when the file cannot be opened.
    void lock() override;
    void unlock() noexcept override;

    // The paths of the files of the first entries (at least one entry is read), in file
    // order, for a quick test whether a folder holds this backup.
    std::vector<std::string> peek(int64_t limit);
    // Whether the catalog lists no asset, read without decoding any entry.
    bool empty();
    // The stored layout; none when it is missing or not a layout's raw text.
    std::optional<LayoutKind> layout();
    // Whether the database holds exactly the catalog's two tables, as this store makes
    // them, and their keys' indexes: no trigger, view or other object whose code a later
    // statement could run.
    bool holdsOnlyCatalog();

    // Folds the write-ahead log of the existing database at `file` into the file itself and
    // empties the log (a truncating checkpoint), so that the file alone holds every
    // transaction. False when that could not finish: the file cannot be opened, or another
    // connection still reads an older state (busy).
    static bool foldLog(const std::filesystem::path& file);

private:
    // Each expects `lock_` to be held.
    std::optional<std::string> value(std::string_view key);
    void putState(std::string_view key, std::string_view bytes);
    // Deletes the state value `key` when there is one.
    void eraseState(std::string_view key);
    std::optional<LayoutKind> storedLayout();
    // The own map as stored, with the record of the catalog's copy kept beside the database.
    std::optional<std::map<std::string, std::string>> ownHeld();
    // The catalog read from every row.
    Catalog readRows(LayoutKind layout);
    // The catalog kept in the settled state `state` when the shelf holds it, else read from
    // every row and kept under that state (when there is one). The state is taken before
    // anything is read: a change while the rows are read moves it on, and what was read is
    // then kept under a state that no later load finds.
    std::shared_ptr<const Catalog> keptOrRead(LayoutKind layout, const std::optional<SettledState>& state);
    std::optional<SettledState> settledStateHeld() const;
    // The hash recorded for the catalog's copy on the drive, kept beside the database; none
    // when none was recorded.
    std::optional<std::string> copyRecord() const;
    // Replaces it, or forgets it for none; nothing when it stands so already.
    void putCopyRecord(const std::optional<std::string>& sha256);
    // The notes of records about to be placed (notePlacing); empty when none can be read.
    std::map<std::string, std::string> placingNotes() const;
    // Counts a change about to be made, before it is tried: see settledState.
    void changing() const;
    void putEntry(const std::string& id, const std::string& body);
    // The same with the insert prepared once for a batch of entries.
    void putEntry(sqlite::Statement& insert, const std::string& id, const std::string& body);
    void removeEntry(const std::string& id);

    std::mutex lock_;
    std::unique_ptr<sqlite::Connection> db_;  // guarded by lock_
    std::filesystem::path file_;
    std::string writesKey_;  // the file's absolute path: whose changes settledState counts
    std::mutex heldLock_;
    int lockFd_ = -1;  // the locked file while the catalog is held; guarded by heldLock_
};

}  // namespace orrery
