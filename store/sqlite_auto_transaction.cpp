#include "store/sqlite_auto_transaction.h"

#include "store/sqlite_db.h"

namespace Orvane {

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : m_db(db) {
  if (!m_db) return;
  if (m_db->IsOpen()) {
    if (m_db->InTransaction()) {
      m_joined = true;
    } else {
      m_db->Execute("BEGIN");
    }
  }
  m_active = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
  if (m_active) End();
}

bool SQLiteAutoTransaction::End() {
  if (!m_db || !m_db->IsOpen()) return false;
  if (m_joined) {
    // Its rows belong to the enclosing transaction, which ends them.
    m_joined = false;
    return true;
  }
  if (m_db->Execute("END") == kSqliteOk) return true;
  // A transaction left open would swallow every later change of the
  // connection and lose them all when it closes; it is rolled back instead.
  m_db->Execute("ROLLBACK");
  return false;
}

bool SQLiteAutoTransaction::Begin() {
  if (!m_db || m_active) return false;
  m_active = true;
  if (!m_db->IsOpen()) return false;
  if (m_db->InTransaction()) {
    m_joined = true;
    return true;
  }
  return m_db->Execute("BEGIN") == kSqliteOk;
}

bool SQLiteAutoTransaction::Commit() {
  bool ok = End();
  m_active = false;
  return ok;
}

bool SQLiteAutoTransaction::Rollback() {
  if (!m_active) return false;
  m_active = false;
  if (!m_db || !m_db->IsOpen()) return false;
  m_db->Execute("ROLLBACK");  // fails harmlessly when SQLite ended the transaction itself
  return true;
}

}  // namespace Orvane
