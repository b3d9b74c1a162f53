// ConfigDatabase: the one per-model configuration database of the process.
//
// Holds the connection to "<data folder>db/<model>_data_v1.db" and the lock that
// makes each store operation (store/*_store.h) atomic: an operation holds it
// from prepare to the last row read, so no thread sees another's half-done
// multi-statement change. The lock is not held between operations; a caller
// that needs several operations to be atomic must arrange that itself.
// Threads: any thread (the window thread, the worker, the driver polling
// thread); every member takes the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "store/sqlite_db.h"

namespace Orvane {

class ConfigDatabase {
 public:
  // Receives the one-line diagnostics of the store (a damaged file moved aside);
  // standard error by default.
  using DiagnosticSink = std::function<void(std::string_view line)>;

  // The process-wide object, created on first use.
  static ConfigDatabase& Instance();

  ConfigDatabase(const ConfigDatabase&) = delete;
  ConfigDatabase& operator=(const ConfigDatabase&) = delete;
  ~ConfigDatabase();

  // Opens the model's database in `data_folder` (with its trailing '/'),
  // creating the file with every table and index when it does not exist. A
  // connection already open on the same file stays open (true). A file that is
  // not a database or is damaged is renamed "<file>.damaged-<timestamp>" and a
  // fresh database takes its place. The result is also IsOpened().
  bool OpenForModel(const std::u16string& data_folder, const std::u16string& model_name);
  // Opens the stored path with create rights and runs the schema statements.
  // True when a connection is already open; otherwise false when the open fails
  // or any schema statement failed (the others are still run).
  bool CreateDatabase();
  // Deletes the model's file, closing the connection first when it is on that
  // file. True when the file is gone.
  bool DeleteDatabaseFile(const std::u16string& data_folder, const std::u16string& model_name);
  // Closes the connection and clears the opened flag; false when SQLite refuses.
  bool Close();

  bool IsOpened() const;
  // The file the last OpenForModel named, UTF-8.
  std::string Path() const;
  // The file name of a model's database below a data folder, UTF-8.
  static std::string DatabasePath(const std::u16string& data_folder, const std::u16string& model_name);

  // The device type of the loaded layout (written by the layout loader).
  void SetDeviceType(int32_t device_type) { m_device_type = device_type; }
  int32_t GetDeviceType() const { return m_device_type; }

  void SetDiagnosticSink(DiagnosticSink sink);

  // For the store operations only: the lock that makes one operation atomic
  // (recursive, so an operation may be built from others) and the connection,
  // which is used only while the lock is held.
  // Taking it first puts the file back in place when it was removed.
  std::unique_lock<std::recursive_mutex> Lock();
  SQLiteDB& Connection() { return m_db; }

 private:
  ConfigDatabase() = default;

  // Opens the existing file at m_path; mends a damaged one. Lock held.
  bool OpenExisting();
  // Moves the damaged file at m_path aside and creates a new one. Lock held.
  bool ReplaceDamaged(int sqlite_result);
  // Runs every schema statement; true when all succeeded. Lock held.
  bool RunSchema();
  // Renames the file (and a journal beside it) to "<file>.damaged-<timestamp>".
  bool MoveAside(std::string& moved_to);
  void Diagnose(std::string_view line);
  // When the file under the connection was removed (its folder deleted while
  // the program runs), writes the database at its path again from the open
  // connection and moves the connection there: nothing stored is lost and
  // the next saves reach a file the next start finds. Lock held.
  void KeepFileInPlace();

  SQLiteDB m_db;                          // guarded by m_lock
  mutable std::recursive_mutex m_lock;    // one whole store operation at a time
  std::string m_path;                     // UTF-8; guarded by m_lock
  std::atomic<int32_t> m_device_type{0};  // from the layout loader
  bool m_opened = false;                  // guarded by m_lock; the last open or create succeeded
  std::string m_open_path;                // guarded by m_lock; the file the connection is on
  bool m_told_cannot_replace = false;     // guarded by m_lock; said once until a copy succeeds
  DiagnosticSink m_sink;                  // guarded by m_lock; empty: standard error
};

}  // namespace Orvane
