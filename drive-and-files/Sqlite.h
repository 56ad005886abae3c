#pragma once
// A thin owner of SQLite connections and statements. Every failure throws
// StoreError(SQLite's message); a step answers only "a row" or
// "done" and turns every other result into an error, so a damaged page or an I/O error
// can never pass for the end of the rows.
#include "OrreryCore/model/Failures.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orrery::sqlite {

// A database that could not be opened. what() is the opener's text, as callers show it;
// systemText() is SQLite's and the system's own account of why, for the log.
class OpenError : public StoreError {
public:
    OpenError(const std::string& text, std::string systemText)
        : StoreError(text), systemText_(std::move(systemText)) {}
    const std::string& systemText() const { return systemText_; }

private:
    std::string systemText_;
};

class Connection {
public:
    // Opens `path` with SQLite's open flags, in defensive mode and without trusting the
    // schema; on failure the handle is closed and StoreError carries `failureText`.
    Connection(const std::string& path, int flags, const std::string& failureText);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs every statement of a text that may hold several, separated by ";".
    void execute(const std::string& text);
    // The connection's last error message.
    std::string message() const;
    // A copy of the whole database "main"; empty when SQLite returned nothing.
    std::vector<std::byte> serialize();

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// One prepared statement, finalized when it goes.
class Statement {
public:
    // Prepares exactly one statement; a text with a second statement is a mistake of
    // the caller (SQLite would ignore it silently) and throws std::logic_error.
    Statement(Connection& connection, std::string_view text);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds to the parameter at `index` (from 1); SQLite copies the bytes at once.
    void bindText(int index, std::string_view text);
    void bindBlob(int index, std::string_view bytes);
    void bindInt(int index, int64_t value);
    // True with a row to read, false when done; any other result throws.
    bool step();
    // Steps once and expects done.
    void run();
    // Ready to run again with new bindings, without preparing the text again.
    void reset();
    // The integer value of a column of the current row.
    int64_t integer(int column) const;
    // The bytes of a column of the current row; empty for null or an empty blob.
    std::string blob(int column) const;
    // The same bytes without a copy, valid until the next step or the statement's end.
    std::string_view blobView(int column) const;

private:
    Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace orrery::sqlite
