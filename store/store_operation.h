// StoreOperation: the one calling pattern of every store operation.
//
// Construction takes ConfigDatabase's lock; each call prepares its fixed SQL
// text, binds the parameters (texts converted from UTF-16 to UTF-8 and kept
// alive until the step), steps, maps the result and finalizes the statement.
// The lock is released by the destructor, on every path. Several calls on one
// StoreOperation form one atomic operation.
// Threads: any thread; the object itself lives on one thread's stack.
// Used inside store/ only; the rest of the program calls the named operations.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "store/sqlite_statement.h"

namespace Orvane {

class ConfigDatabase;
class SQLiteDB;

// One parameter of a fixed SQL text: a 32-bit integer or a text.
class SqlParam {
 public:
  SqlParam(int32_t number) : m_number(number) {}
  SqlParam(std::u16string_view text) : m_text(text), m_is_text(true) {}
  SqlParam(const std::u16string& text) : m_text(text), m_is_text(true) {}
  SqlParam(const char16_t* text) : m_text(text), m_is_text(true) {}

  bool IsText() const { return m_is_text; }
  int32_t Number() const { return m_number; }
  std::u16string_view Text() const { return m_text; }

 private:
  int32_t m_number = 0;
  std::u16string_view m_text;  // not owned: the caller's text outlives the call
  bool m_is_text = false;
};

// The row a query's statement sits on.
class StoreRow {
 public:
  explicit StoreRow(const SQLiteStatement& statement) : m_statement(statement) {}
  int32_t Int(int column) const { return m_statement.ColumnInt(column); }
  // UTF-16; NULL reads as empty.
  std::u16string Text(int column) const;

 private:
  const SQLiteStatement& m_statement;
};

class StoreOperation {
 public:
  // Locks the process-wide database for the lifetime of the object.
  StoreOperation();
  StoreOperation(const StoreOperation&) = delete;
  StoreOperation& operator=(const StoreOperation&) = delete;

  // A statement without rows; true for the results 0, 100 and 101.
  bool Run(const char* sql, std::initializer_list<SqlParam> params);
  // An insert; the new row id, or 0 when it failed.
  int64_t Insert(const char* sql, std::initializer_list<SqlParam> params);
  // A query: calls on_row(const StoreRow&) for each row and returns the number
  // of rows read (those read before a failure, when one happens).
  template <typename OnRow>
  int Query(const char* sql, std::initializer_list<SqlParam> params, OnRow&& on_row) {
    SQLiteStatement statement;
    std::vector<std::string> texts;
    if (!Prepare(statement, sql, params, texts)) return 0;
    int count = 0;
    StoreRow row(statement);
    while (statement.Step() == kRow) {
      on_row(row);
      ++count;
    }
    return count;
  }

  // The connection, for transactions; valid while this object lives.
  SQLiteDB& Connection();

 private:
  static constexpr int kRow = 100;

  // Prepares and binds; false when the SQL did not compile. `texts` holds the
  // UTF-8 copies the statement points to.
  bool Prepare(SQLiteStatement& statement, const char* sql, std::initializer_list<SqlParam> params,
               std::vector<std::string>& texts);
  int Step(const char* sql, std::initializer_list<SqlParam> params);

  ConfigDatabase& m_database;
  std::unique_lock<std::recursive_mutex> m_lock;
};

}  // namespace Orvane
