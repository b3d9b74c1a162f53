// SQLiteAutoTransaction: a transaction that ends with its scope.
//
// Construction begins the transaction; Commit or the destructor ends it with
// "END", so the rows written so far are kept even when the scope is left early
// (an exception, an early return). Inside a transaction that is already open
// on the connection (a StoreTransaction) it joins that one instead: it begins
// and ends nothing, and the enclosing transaction keeps or drops its rows.
// The destructor never throws.
// Threads: the thread that created it, under ConfigDatabase's lock.
#pragma once

namespace Orvane {

class SQLiteDB;

class SQLiteAutoTransaction {
 public:
  // `db` may be null; then nothing is ever executed.
  explicit SQLiteAutoTransaction(SQLiteDB* db);
  SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
  SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;
  virtual ~SQLiteAutoTransaction();

  // False with no database or when already active (the usual case right after
  // construction); with a closed connection it only marks itself active.
  bool Begin();
  // Executes "END" when the connection is open; true when that succeeded. When
  // it fails the transaction is rolled back, so none stays open.
  bool Commit();
  // Undoes everything since the BEGIN and ends the transaction (also when
  // SQLite already rolled it back itself); false with no open connection.
  bool Rollback();
  bool IsActive() const { return m_active; }

 private:
  bool End();

  SQLiteDB* m_db = nullptr;  // not owned; may be null
  bool m_active = false;     // a BEGIN is waiting for its END
  bool m_joined = false;     // active inside an enclosing transaction, which ends it
};

}  // namespace Orvane
