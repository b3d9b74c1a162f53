/*
 * Carries out every store statement: prepare the fixed SQL, bind the parameters, step, then let
 * the local SQLiteStatement finalize on return. Query calls Prepare directly; Run and Insert go
 * through Step.
 */
#include "store/store_operation.h"

#include "store/config_database.h"
#include "store/sqlite_db.h"
#include "ui/text.h"

namespace Orvane {

// Query compares against its own kRow of 100; this ties that number to SQLite's row code.
static_assert(kSqliteRow == 100);

std::u16string StoreRow::Text(int column) const {
  const char* utf8 = m_statement.ColumnText(column);
  return utf8 ? Velum::Utf8ToUtf16(utf8) : std::u16string();
}

// m_database is declared before m_lock, so the instance is fetched before its lock is taken.
StoreOperation::StoreOperation() : m_database(ConfigDatabase::Instance()), m_lock(m_database.Lock()) {}

SQLiteDB& StoreOperation::Connection() { return m_database.Connection(); }

bool StoreOperation::Prepare(SQLiteStatement& statement, const char* sql, std::initializer_list<SqlParam> params,
                             std::vector<std::string>& texts) {
  // A statement that did not compile stays empty: every bind and step on it
  // answers 21, so the failure carries through without further checks.
  bool compiled = Connection().Prepare(statement, sql, -1) == kSqliteOk;
  texts.reserve(params.size());  // no reallocation: the statement keeps pointers into it
  // Parameter indexes start at 1, in the order of the list.
  int index = 1;
  for (const SqlParam& param : params) {
    if (param.IsText()) {
      const std::string& utf8 = texts.emplace_back(Velum::Utf16ToUtf8(param.Text()));
      statement.BindText(index, utf8.c_str(), static_cast<int>(utf8.size()));
    } else {
      statement.BindInt(index, param.Number());
    }
    ++index;
  }
  return compiled;
}

int StoreOperation::Step(const char* sql, std::initializer_list<SqlParam> params) {
  SQLiteStatement statement;
  std::vector<std::string> texts;
  Prepare(statement, sql, params, texts);
  // texts lives until the function returns, after the step that reads the bound pointers.
  return statement.Step();
}

bool StoreOperation::Run(const char* sql, std::initializer_list<SqlParam> params) {
  int rc = Step(sql, params);
  return rc == kSqliteOk || rc == kSqliteRow || rc == kSqliteDone;
}

int64_t StoreOperation::Insert(const char* sql, std::initializer_list<SqlParam> params) {
  if (!Run(sql, params)) return 0;
  int64_t id = Connection().LastInsertRowId();
  // LastInsertRowId answers -1 when the connection is closed; any id not above 0 becomes 0, the
  // failure value.
  return id > 0 ? id : 0;
}

}  // namespace Orvane
