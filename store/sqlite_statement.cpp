#include "store/sqlite_statement.h"

#include <sqlite3.h>

namespace Orvane {

SQLiteStatement::~SQLiteStatement() { Finalize(); }

int SQLiteStatement::Finalize() {
  if (!m_stmt) return SQLITE_OK;
  int rc = sqlite3_finalize(m_stmt);
  // sqlite3_finalize releases the statement whatever it answers (the answer
  // repeats the last step's error), so the handle is gone in every case.
  m_stmt = nullptr;
  m_done = 1;
  return rc;
}

int SQLiteStatement::BindInt(int index, int32_t value) {
  if (!m_stmt) return SQLITE_MISUSE;
  return sqlite3_bind_int(m_stmt, index, value);
}

int SQLiteStatement::BindText(int index, const char* utf8, int byte_length) {
  if (!m_stmt) return SQLITE_MISUSE;
  return sqlite3_bind_text(m_stmt, index, utf8, byte_length, SQLITE_STATIC);
}

int SQLiteStatement::Step() {
  if (!m_stmt) return SQLITE_MISUSE;
  int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_DONE) m_done = 1;
  return rc;
}

int32_t SQLiteStatement::ColumnInt(int index) const {
  return m_stmt ? sqlite3_column_int(m_stmt, index) : 0;
}

const char* SQLiteStatement::ColumnText(int index) const {
  if (!m_stmt) return nullptr;
  return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
}

}  // namespace Orvane
