// SQLiteDB: one SQLite connection, owned for its whole life.
//
// The wrapper keeps SQLite's own result codes (0 ok, 21 misuse, 100 row, 101
// done, ...) as its answers, so callers compare against the constants below.
// Threads: the connection is opened with SQLite's full-mutex flag, so any thread
// may call it; ConfigDatabase adds its own lock around whole operations.
#pragma once

#include <cstdint>

struct sqlite3;

namespace Orvane {

class SQLiteStatement;

// SQLite result codes the store acts on (checked against sqlite3.h in the .cpp).
constexpr int kSqliteOk = 0;
constexpr int kSqliteError = 1;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteMisuse = 21;
constexpr int kSqliteNotADatabase = 26;
constexpr int kSqliteRow = 100;
constexpr int kSqliteDone = 101;

// Open flags, as SQLite numbers them.
constexpr int kSqliteOpenReadOnly = 0x00000001;
constexpr int kSqliteOpenReadWrite = 0x00000002;
constexpr int kSqliteOpenCreate = 0x00000004;
constexpr int kSqliteOpenFullMutex = 0x00010000;

class SQLiteDB {
 public:
  // The row callback of Execute: context, column count, values, names (UTF-8).
  using RowCallback = int (*)(void* context, int columns, char** values, char** names);

  SQLiteDB() = default;
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;
  // Interrupts whatever runs on the connection, then closes it.
  virtual ~SQLiteDB();

  // Closes any previous connection and opens `path` (UTF-8) with the given open
  // flags; then switches synchronous writes off. False when SQLite refuses.
  bool Open(const char* path, int flags);
  // False when SQLite refuses (a statement is still alive); the connection then
  // stays open. True otherwise, also when nothing was open.
  bool Close();
  bool IsOpen() const { return m_db != nullptr; }
  // Whether a transaction is open on the connection (it is not in autocommit mode).
  bool InTransaction() const;

  // Runs one or more SQL statements; 21 when closed or `sql` is null.
  int Execute(const char* sql, RowCallback callback = nullptr, void* context = nullptr);
  // Finalizes the statement's previous handle and prepares `sql` (UTF-8) into it.
  // A negative length means the whole text up to its terminator. 21 when closed
  // or `sql` is null.
  int Prepare(SQLiteStatement& statement, const char* sql, int length = -1);
  // The row id of the connection's last insert; -1 when closed.
  int64_t LastInsertRowId() const;

  // Whether the file the connection is on was removed or replaced since it
  // was opened (SQLite then refuses every write). False when closed.
  bool FileHasMoved() const;
  // Whether any statement prepared on the connection is not finalized yet.
  bool HasLiveStatements() const;
  // Writes the whole database as it stands into a new file at `path` (UTF-8);
  // false when the file cannot be made or the copy fails (the partial file is
  // then removed by the caller).
  bool CopyTo(const char* path) const;

 private:
  // Interrupt, then close; keeps the handle when SQLite refuses.
  bool CloseHandle();

  sqlite3* m_db = nullptr;  // null while closed
};

}  // namespace Orvane
