/*
 * Opens SQLite databases, prepares statements and hands back column values, turning failed result
 * codes into exceptions. A Statement keeps a reference to its Connection, which it asks for the
 * message of a later failure, so the Connection must outlive it. The usual course is prepare,
 * bind, step and read columns, then reset before binding again.
 */
#include "drive-and-files/Sqlite.h"

#include "OrreryCore/model/Failures.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace orrery::sqlite {

namespace {

[[noreturn]] void fail(const std::string& text) { throw StoreError(text); }

// SQLite takes lengths as int, and for text a negative one means "up to the first NUL". A size
// above 2147483647 could turn negative in the cast, so it is refused first.
int length(std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) fail("value too large for the catalog");
    return static_cast<int>(bytes.size());
}

}  // namespace

Connection::Connection(const std::string& path, int flags, const std::string& failureText) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied out before the close. SQLite leaves a
        // handle even after a failed open, except when it had no memory for one.
        std::string systemText = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        if (const int error = db_ != nullptr ? sqlite3_system_errno(db_) : 0; error != 0)
            systemText += " (" + std::string(std::strerror(error)) + ")";
        // The destructor does not run when the constructor throws, so the handle is released here.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw OpenError(failureText, std::move(systemText));
    }
    // A catalog may come from a drive anyone can write: its schema is never trusted to run
    // functions with side effects, and no statement can corrupt the file on purpose.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::execute(const std::string& text) {
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        fail(message);
    }
}

std::string Connection::message() const { return sqlite3_errmsg(db_); }

std::vector<std::byte> Connection::serialize() {
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db_, "main", &size, 0);
    if (!image) return {};
    std::vector<std::byte> out(reinterpret_cast<const std::byte*>(image),
                               reinterpret_cast<const std::byte*>(image) + size);
    sqlite3_free(image);
    return out;
}

Statement::Statement(Connection& connection, std::string_view text) : connection_(connection) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), text.data(), length(text), &statement_, &tail) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        fail(connection.message());
    }
    // The tail points just past the first statement: "SELECT 1; " leaves a blank and passes, while
    // "SELECT 1; SELECT 2" leaves " SELECT 2" and throws. A comment after the semicolon counts as
    // text too.
    std::string_view rest(tail, static_cast<size_t>(text.data() + text.size() - tail));
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(statement_);
        throw std::logic_error("one statement expected: " + std::string(text));
    }
}

Statement::~Statement() { sqlite3_finalize(statement_); }

void Statement::bindText(int index, std::string_view text) {
    if (sqlite3_bind_text(statement_, index, text.data(), length(text), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(connection_.message());
}

void Statement::bindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(statement_, index, bytes.data(), length(bytes), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(connection_.message());
}

void Statement::bindInt(int index, int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(connection_.message());
}

bool Statement::step() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail(connection_.message());
}

void Statement::run() {
    if (step()) fail("a statement that writes returned a row");
}

void Statement::reset() {
    // A failed step threw already: what reset repeats of it is not news.
    sqlite3_reset(statement_);
    // sqlite3_reset keeps the old bindings; clearing them makes a parameter that is not bound
    // again NULL instead of the last run's value.
    sqlite3_clear_bindings(statement_);
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::blob(int column) const {
    return std::string(blobView(column));
}

std::string_view Statement::blobView(int column) const {
    // The pointer is asked for before the size, since fetching the blob may convert the value and
    // change its byte count.
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    if (!bytes || size <= 0) return {};
    return {static_cast<const char*>(bytes), static_cast<size_t>(size)};
}

}  // namespace orrery::sqlite
