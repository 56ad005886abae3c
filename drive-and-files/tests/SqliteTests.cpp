/*
 * Checks the SQLite wrapper against real database files, each in its test's own temporary folder.
 * A statement is prepared on an open connection and stepped while rows remain; its columns count
 * from 0, its binds from 1. Expected failures are mostly compared by the text they carry.
 */
#include "drive-and-files/Sqlite.h"

#include "OrreryCore/model/Failures.h"
#include "testing/OtherText.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orrery;

namespace {

constexpr int readWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

TEST(Sqlite, ExecuteRunsEveryStatementOfAText) {
    test::TempDir dir;
    sqlite::Connection db((dir / "a.sqlite").string(), readWrite, "can't open a.sqlite");
    db.execute("CREATE TABLE a (x TEXT); CREATE TABLE b (y TEXT); INSERT INTO b VALUES ('1')");
    sqlite::Statement count(db, "SELECT y FROM b");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.blob(0), "1");
    EXPECT_FALSE(count.step());
    // The first DELETE is valid, so this message can only come from the second statement.
    EXPECT_EQ(test::storeText([&] { db.execute("DELETE FROM a; DELETE FROM nowhere"); }), "no such table: nowhere");
}

TEST(Sqlite, StatementRefusesASecondStatementItWouldIgnore) {
    test::TempDir dir;
    sqlite::Connection db((dir / "a.sqlite").string(), readWrite, "can't open a.sqlite");
    db.execute("CREATE TABLE a (x TEXT)");
    // SQLite's prepare compiles just the first statement of a text, so the DROP would otherwise be
    // skipped silently.
    EXPECT_THROW(sqlite::Statement(db, "DELETE FROM a; DROP TABLE a"), std::logic_error);
    EXPECT_NO_THROW(sqlite::Statement(db, "DELETE FROM a; "));
}

TEST(Sqlite, AFailingStepIsAnErrorNotTheEndOfTheRows) {
    test::TempDir dir;
    sqlite::Connection db((dir / "a.sqlite").string(), readWrite, "can't open a.sqlite");
    db.execute("CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2), (3), (4)");
    // The third row's value overflows, so its step fails after two good rows.
    sqlite::Statement rows(db, "SELECT CASE WHEN n = 3 THEN abs(-9223372036854775807 - 1) ELSE n END FROM t");
    EXPECT_TRUE(rows.step());
    EXPECT_TRUE(rows.step());
    // The smallest 64-bit integer is -2^63, and abs would need 2^63, one more than the largest.
    EXPECT_EQ(test::storeText([&] { rows.step(); }), "integer overflow");
}

TEST(Sqlite, BindsAreCopiedAndBlobsKeepEveryByte) {
    test::TempDir dir;
    sqlite::Connection db((dir / "a.sqlite").string(), readWrite, "can't open a.sqlite");
    db.execute("CREATE TABLE t (k TEXT, v BLOB)");
    {
        std::string key = "k'); DROP TABLE t; --";
        // The length is given because a plain literal would end at the zero byte, leaving "a".
        std::string value("a\0b", 3);
        sqlite::Statement insert(db, "INSERT INTO t (k, v) VALUES (?, ?)");
        insert.bindText(1, key);
        insert.bindBlob(2, value);
        // Overwritten between bind and run at the same length: a bind that kept only a pointer
        // would store x's.
        key.assign(key.size(), 'x');
        value.assign(3, 'x');
        insert.run();
    }
    sqlite::Statement read(db, "SELECT k, v FROM t");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.blob(0), "k'); DROP TABLE t; --");
    EXPECT_EQ(read.blob(1), std::string("a\0b", 3));
}

TEST(Sqlite, OpenFailureCarriesTheGivenText) {
    test::TempDir dir;
    EXPECT_EQ(test::storeText([&] {
                  // Without the create flag a missing file fails to open instead of being made.
                  sqlite::Connection((dir / "missing.sqlite").string(), SQLITE_OPEN_READONLY, "can't read missing.sqlite");
              }),
              "can't read missing.sqlite");
}

}  // namespace
