/*
 * Holds the configuration database's lock for the object's whole life and wraps the work done
 * meanwhile in one SQLite transaction: BEGIN when built, COMMIT in Commit, ROLLBACK if destroyed
 * still active.
 */
#include "store/store_transaction.h"

#include "store/config_database.h"
#include "store/sqlite_db.h"

namespace Orvane {

StoreTransaction::StoreTransaction() : m_database(ConfigDatabase::Instance()), m_lock(m_database.Lock()) {
  SQLiteDB& db = m_database.Connection();
  m_active = db.IsOpen() && db.Execute("BEGIN") == kSqliteOk;
}

StoreTransaction::~StoreTransaction() {
  if (m_active) m_database.Connection().Execute("ROLLBACK");
}

bool StoreTransaction::Commit() {
  if (!m_active) return false;
  SQLiteDB& db = m_database.Connection();
  bool committed = db.Execute("COMMIT") == kSqliteOk;
  // A failed COMMIT can leave SQLite's transaction open, so it is rolled back before m_active is
  // cleared.
  if (!committed) db.Execute("ROLLBACK");
  m_active = false;
  return committed;
}

}  // namespace Orvane
