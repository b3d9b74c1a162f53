// StoreTransaction: several store operations kept whole or not at all.
//
// Construction takes ConfigDatabase's lock and begins a transaction; Commit
// ends it. Leaving the scope without a successful Commit rolls back every
// change made in it, so a failure half-way leaves the database as it was.
// The lock is held for the object's whole life: no other thread's operation
// runs in between or sees the change before it is committed. Operations that
// run a transaction of their own (SaveKeyAssignment, AddMacroEvents,
// AddKeyLights) join this one (see SQLiteAutoTransaction).
// Threads: any thread; the object lives on one thread's stack.
#pragma once

#include <mutex>

namespace Orvane {

class ConfigDatabase;

class StoreTransaction {
 public:
  StoreTransaction();
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  // Whether the transaction began (false with a closed database).
  bool Active() const { return m_active; }
  // Keeps the changes; false (and everything rolled back) when that fails or
  // the transaction never began.
  bool Commit();

 private:
  ConfigDatabase& m_database;
  std::unique_lock<std::recursive_mutex> m_lock;
  bool m_active = false;  // BEGIN succeeded and neither COMMIT nor ROLLBACK ran yet
};

}  // namespace Orvane
