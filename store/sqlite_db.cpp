#include "store/sqlite_db.h"

#include <sqlite3.h>

#include <cstring>

#include "store/sqlite_statement.h"

namespace Orvane {

static_assert(kSqliteOk == SQLITE_OK && kSqliteError == SQLITE_ERROR);
static_assert(kSqliteBusy == SQLITE_BUSY && kSqliteLocked == SQLITE_LOCKED);
static_assert(kSqliteCorrupt == SQLITE_CORRUPT && kSqliteNotADatabase == SQLITE_NOTADB);
static_assert(kSqliteMisuse == SQLITE_MISUSE && kSqliteRow == SQLITE_ROW && kSqliteDone == SQLITE_DONE);
static_assert(kSqliteOpenReadOnly == SQLITE_OPEN_READONLY && kSqliteOpenReadWrite == SQLITE_OPEN_READWRITE && kSqliteOpenCreate == SQLITE_OPEN_CREATE &&
              kSqliteOpenFullMutex == SQLITE_OPEN_FULLMUTEX);

SQLiteDB::~SQLiteDB() { CloseHandle(); }

bool SQLiteDB::CloseHandle() {
  if (!m_db) return true;
  sqlite3_interrupt(m_db);
  if (sqlite3_close(m_db) != SQLITE_OK) return false;
  m_db = nullptr;
  return true;
}

bool SQLiteDB::Open(const char* path, int flags) {
  CloseHandle();
  if (!path) return false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path, &db, flags, nullptr);
  m_db = db;  // SQLite may hand out a handle even on failure; it must be closed
  if (rc != SQLITE_OK) {
    CloseHandle();
    return false;
  }
  // Durability against power loss is traded for speed: saves follow the user's
  // clicks and must not wait for the disk.
  Execute("PRAGMA synchronous = OFF; ");
  // The rollback journal is kept between transactions instead of being made
  // and deleted by each one: a key save costs half as much.
  Execute("PRAGMA journal_mode = PERSIST;");
  return true;
}

bool SQLiteDB::Close() { return CloseHandle(); }

int SQLiteDB::Execute(const char* sql, RowCallback callback, void* context) {
  if (!m_db || !sql) return SQLITE_MISUSE;
  return sqlite3_exec(m_db, sql, callback, context, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
  if (statement.m_stmt) statement.Finalize();
  if (!m_db || !sql) return SQLITE_MISUSE;
  if (length < 0) length = static_cast<int>(std::strlen(sql)) + 1;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(m_db, sql, length, &stmt, nullptr);
  statement.m_stmt = stmt;  // null when the SQL did not compile
  if (stmt) statement.m_done = 0;
  return rc;
}

int64_t SQLiteDB::LastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : -1; }

bool SQLiteDB::FileHasMoved() const {
  if (!m_db) return false;
  int moved = 0;
  if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
  return moved != 0;
}

bool SQLiteDB::HasLiveStatements() const { return m_db != nullptr && sqlite3_next_stmt(m_db, nullptr) != nullptr; }

bool SQLiteDB::CopyTo(const char* path) const {
  if (!m_db || !path) return false;
  sqlite3* target = nullptr;
  int rc = sqlite3_open_v2(path, &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_db, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(target);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      const int finished = sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = finished;
    }
  }
  sqlite3_close(target);
  return rc == SQLITE_OK;
}

bool SQLiteDB::InTransaction() const { return m_db != nullptr && sqlite3_get_autocommit(m_db) == 0; }

}  // namespace Orvane
