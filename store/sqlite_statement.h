// SQLiteStatement: one prepared statement, finalized by its destructor.
//
// Created empty on the stack and filled by SQLiteDB::Prepare. Every call on an
// empty statement (no SQL prepared, or the SQL did not compile) answers 21, so
// an operation whose SQL failed fails at each later step without special cases.
// Threads: one thread at a time; the store uses it under ConfigDatabase's lock.
#pragma once

#include <cstdint>

struct sqlite3_stmt;

namespace Orvane {

class SQLiteStatement {
 public:
  SQLiteStatement() = default;
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;
  virtual ~SQLiteStatement();

  // Parameter indexes start at 1. BindText does not copy: the caller keeps
  // `utf8` alive until the statement has been stepped. A negative length means
  // up to the terminator.
  int BindInt(int index, int32_t value);
  int BindText(int index, const char* utf8, int byte_length);
  // 101 (done) sets the done flag; 21 when there is no statement.
  int Step();
  // Column indexes start at 0.
  int32_t ColumnInt(int index) const;
  // UTF-8, valid until the next Step or finalize; null for NULL or no statement.
  const char* ColumnText(int index) const;

  bool IsPrepared() const { return m_stmt != nullptr; }
  // 1 before anything was prepared and after stepping to completion.
  int32_t Done() const { return m_done; }

 private:
  friend class SQLiteDB;
  // Finalizes the handle, clears it and sets the done flag. SQLite frees the
  // statement whatever finalize answers, so the handle never outlives it.
  int Finalize();

  int32_t m_done = 1;               // 1: no step pending (fresh, finished or finalized)
  sqlite3_stmt* m_stmt = nullptr;  // null when there is no statement
};

}  // namespace Orvane
