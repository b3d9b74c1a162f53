// The SQLite wrappers: result codes on misuse, the done flag, transactions.
#include <gtest/gtest.h>

#include <string>

#include "store/sqlite_auto_transaction.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store_fixture.h"

namespace Orvane::Test {
namespace {

// Opens the file read-write and creates it when missing, with full-mutex locking.
constexpr int kCreate = kSqliteOpenReadWrite | kSqliteOpenCreate | kSqliteOpenFullMutex;

// This fixture works on a plain file in its own temporary folder with one autoincrement table. It
// uses the wrappers directly, without the store singleton.
class SqliteWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_folder.Path().empty());
    m_path = m_folder.Path() + "/plain.db";
    ASSERT_TRUE(m_db.Open(m_path.c_str(), kCreate));
    ASSERT_EQ(m_db.Execute("CREATE TABLE t_item(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"), kSqliteOk);
  }

  // Gives -1 when stepping yields no row, for example when the prepare failed and the statement is
  // empty.
  int64_t Count(SQLiteDB& db) {
    SQLiteStatement statement;
    db.Prepare(statement, "SELECT count(*) FROM t_item");
    return statement.Step() == kSqliteRow ? statement.ColumnInt(0) : -1;
  }

  TempFolder m_folder;
  std::string m_path;
  SQLiteDB m_db;
};

// A connection that was never opened answers misuse (21) to Execute and Prepare and -1 for the
// last row id. Closing it still succeeds.
TEST(SqliteClosedTest, ClosedConnectionAnswersMisuse) {
  SQLiteDB db;
  SQLiteStatement statement;
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(db.Execute("SELECT 1"), kSqliteMisuse);
  EXPECT_EQ(db.Prepare(statement, "SELECT 1"), kSqliteMisuse);
  EXPECT_EQ(db.LastInsertRowId(), -1);
  EXPECT_TRUE(db.Close());
  // Opening fails when the folder is missing, even with the create flag, and the connection stays
  // closed.
  EXPECT_FALSE(db.Open("/nonexistent-folder/x/y.db", kCreate));
  EXPECT_FALSE(db.IsOpen());
  // An empty statement answers 21 everywhere and reads as nothing.
  EXPECT_EQ(statement.BindInt(1, 5), kSqliteMisuse);
  EXPECT_EQ(statement.BindText(1, "x", 1), kSqliteMisuse);
  EXPECT_EQ(statement.Step(), kSqliteMisuse);
  // Reads on an empty statement give 0 for an integer and nullptr for text.
  EXPECT_EQ(statement.ColumnInt(0), 0);
  EXPECT_EQ(statement.ColumnText(0), nullptr);
}

// Passing null SQL to Execute or Prepare is misuse. A connection opened through the wrapper
// reports synchronous as 0.
TEST_F(SqliteWrapperTest, NullSqlIsMisuseAndSynchronousIsOff) {
  SQLiteStatement statement;
  EXPECT_EQ(m_db.Execute(nullptr), kSqliteMisuse);
  EXPECT_EQ(m_db.Prepare(statement, nullptr), kSqliteMisuse);
  ASSERT_EQ(m_db.Prepare(statement, "PRAGMA synchronous"), kSqliteOk);
  ASSERT_EQ(statement.Step(), kSqliteRow);
  EXPECT_EQ(statement.ColumnInt(0), 0);  // OFF
}

// A failed prepare leaves the statement unprepared, so later binds and steps answer misuse instead
// of running.
TEST_F(SqliteWrapperTest, MissingTableMakesBindsAndStepsAnswerMisuse) {
  SQLiteStatement statement;
  EXPECT_EQ(m_db.Prepare(statement, "SELECT * FROM t_missing WHERE id = ? AND name = ?"), kSqliteError);
  EXPECT_FALSE(statement.IsPrepared());
  EXPECT_EQ(statement.BindInt(1, 1), kSqliteMisuse);
  EXPECT_EQ(statement.BindText(2, "a", 1), kSqliteMisuse);
  EXPECT_EQ(statement.Step(), kSqliteMisuse);
}

// Done is 1 before any prepare, 0 once a statement is prepared or a step returns a row, and 1
// again after a step reaches the end.
TEST_F(SqliteWrapperTest, StatementStepsBindsAndSetsDoneFlag) {
  SQLiteStatement statement;
  EXPECT_EQ(statement.Done(), 1);
  ASSERT_EQ(m_db.Prepare(statement, "INSERT INTO t_item(name) VALUES (?);"), kSqliteOk);
  EXPECT_EQ(statement.Done(), 0);
  const std::string name = "first";
  EXPECT_EQ(statement.BindText(1, name.c_str(), static_cast<int>(name.size())), kSqliteOk);
  EXPECT_EQ(statement.Step(), kSqliteDone);
  EXPECT_EQ(statement.Done(), 1);
  // With AUTOINCREMENT on an empty table, the first row gets id 1.
  EXPECT_EQ(m_db.LastInsertRowId(), 1);

  // Preparing again replaces the previous statement.
  ASSERT_EQ(m_db.Prepare(statement, "SELECT name FROM t_item WHERE id = ?"), kSqliteOk);
  EXPECT_EQ(statement.BindInt(1, 1), kSqliteOk);
  ASSERT_EQ(statement.Step(), kSqliteRow);
  EXPECT_STREQ(statement.ColumnText(0), "first");
  EXPECT_EQ(statement.Done(), 0);
  EXPECT_EQ(statement.Step(), kSqliteDone);
  EXPECT_EQ(statement.Done(), 1);
}

// Close refuses while a prepared statement exists. Once the statement's scope ends it no longer
// counts, and Close succeeds.
TEST_F(SqliteWrapperTest, CloseRefusedWhileAStatementLives) {
  {
    SQLiteStatement statement;
    ASSERT_EQ(m_db.Prepare(statement, "SELECT 1"), kSqliteOk);
    EXPECT_FALSE(m_db.Close());
    EXPECT_TRUE(m_db.IsOpen());
  }
  EXPECT_TRUE(m_db.Close());
  EXPECT_FALSE(m_db.IsOpen());
}

// A second connection only sees committed rows, so its counts show when each transaction actually
// ended.
TEST_F(SqliteWrapperTest, TransactionEndsWithCommitOrScope) {
  SQLiteDB other;
  ASSERT_TRUE(other.Open(m_path.c_str(), kSqliteOpenReadWrite | kSqliteOpenFullMutex));
  {
    SQLiteAutoTransaction transaction(&m_db);
    EXPECT_TRUE(transaction.IsActive());
    // Begin returns false while the transaction is already active.
    EXPECT_FALSE(transaction.Begin());  // already begun
    m_db.Execute("INSERT INTO t_item(name) VALUES ('a');");
    EXPECT_EQ(Count(other), 0);  // not visible before the end
    EXPECT_TRUE(transaction.Commit());
    EXPECT_FALSE(transaction.IsActive());
    EXPECT_EQ(Count(other), 1);
    // After a commit, the same object can begin again.
    EXPECT_TRUE(transaction.Begin());
    m_db.Execute("INSERT INTO t_item(name) VALUES ('b');");
  }  // left without Commit: the destructor ends it and keeps the row
  EXPECT_EQ(Count(other), 2);
  // SQLite rejects a nested BEGIN, so this succeeding shows the destructor closed the second
  // transaction.
  EXPECT_EQ(m_db.Execute("BEGIN"), kSqliteOk);  // no transaction left open
  m_db.Execute("END");
}

// While the reader is mid-read it keeps a lock on the file, so m_db cannot commit and Commit
// reports false.
TEST_F(SqliteWrapperTest, CommitThatFailsLeavesNoTransactionOpen) {
  SQLiteDB reader;
  ASSERT_TRUE(reader.Open(m_path.c_str(), kSqliteOpenReadWrite | kSqliteOpenFullMutex));
  m_db.Execute("INSERT INTO t_item(name) VALUES ('a'), ('b');");
  SQLiteStatement reading;  // a read in progress holds the file's shared lock
  ASSERT_EQ(reader.Prepare(reading, "SELECT name FROM t_item"), kSqliteOk);
  ASSERT_EQ(reading.Step(), kSqliteRow);
  {
    SQLiteAutoTransaction transaction(&m_db);
    m_db.Execute("INSERT INTO t_item(name) VALUES ('c');");
    EXPECT_FALSE(transaction.Commit());  // busy: the reader keeps the file
  }
  // BEGIN works, so the failed transaction did not stay open after its scope.
  EXPECT_EQ(m_db.Execute("BEGIN"), kSqliteOk);  // the failed one was rolled back
  m_db.Execute("END");
  // Preparing with null SQL drops the reading statement and ends the read.
  reader.Prepare(reading, nullptr);  // finish the read
  // Only a and b remain; the c insert from the failed transaction is gone.
  EXPECT_EQ(Count(m_db), 2);
}

// When a transaction is already open on the connection, the auto transaction joins it. Its Commit
// succeeds but leaves the outer transaction open, and its scope end changes nothing.
TEST_F(SqliteWrapperTest, InsideAnOpenTransactionItJoinsIt) {
  SQLiteDB other;
  ASSERT_TRUE(other.Open(m_path.c_str(), kSqliteOpenReadWrite | kSqliteOpenFullMutex));
  ASSERT_EQ(m_db.Execute("BEGIN"), kSqliteOk);
  EXPECT_TRUE(m_db.InTransaction());
  {
    SQLiteAutoTransaction inner(&m_db);
    EXPECT_TRUE(inner.IsActive());
    m_db.Execute("INSERT INTO t_item(name) VALUES ('a');");
    EXPECT_TRUE(inner.Commit());
    EXPECT_TRUE(m_db.InTransaction()) << "the enclosing transaction is still open";
    EXPECT_TRUE(inner.Begin());
    m_db.Execute("INSERT INTO t_item(name) VALUES ('b');");
  }  // its scope ends nothing either
  EXPECT_TRUE(m_db.InTransaction());
  // The other connection sees nothing because the outer transaction is still open.
  EXPECT_EQ(Count(other), 0);
  ASSERT_EQ(m_db.Execute("ROLLBACK"), kSqliteOk);
  EXPECT_FALSE(m_db.InTransaction());
  // Rolling back the outer transaction also drops the rows written through the joined one.
  EXPECT_EQ(Count(m_db), 0) << "the enclosing transaction dropped the joined rows";
}

// With a null database, nothing is active and Begin and Commit fail.
TEST(SqliteTransactionTest, WithoutAnOpenDatabaseNothingRuns) {
  SQLiteAutoTransaction none(nullptr);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.Begin());
  EXPECT_FALSE(none.Commit());

  SQLiteDB closed;
  SQLiteAutoTransaction on_closed(&closed);
  // On a closed database the constructor still marks itself active. Begin fails because it is
  // already active, and Commit fails but clears the active flag.
  EXPECT_TRUE(on_closed.IsActive());
  EXPECT_FALSE(on_closed.Begin());
  EXPECT_FALSE(on_closed.Commit());
  EXPECT_FALSE(on_closed.IsActive());
  EXPECT_FALSE(on_closed.Begin());  // marks itself active, runs nothing
  EXPECT_TRUE(on_closed.IsActive());
}

}  // namespace
}  // namespace Orvane::Test
