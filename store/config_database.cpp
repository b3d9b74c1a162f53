#include "store/config_database.h"

#include <algorithm>
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "store/database_schema.h"
#include "store/sqlite_statement.h"
#include "platform/system_folders.h"
#include "ui/text.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

constexpr int kOpenExisting = kSqliteOpenReadWrite | kSqliteOpenFullMutex;                     // 0x10002
constexpr int kOpenOrCreate = kSqliteOpenReadWrite | kSqliteOpenCreate | kSqliteOpenFullMutex;  // 0x10006

// Files SQLite may keep beside the database; they belong to the file they lie
// beside and move with it.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

std::string LocalTimestamp() {
  time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  struct tm local {};
  localtime_r(&now, &local);
  char text[32];
  strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

ConfigDatabase& ConfigDatabase::Instance() {
  static ConfigDatabase instance;
  return instance;
}

ConfigDatabase::~ConfigDatabase() {
  std::lock_guard lock(m_lock);
  if (m_opened) m_db.Close();
}

std::string ConfigDatabase::DatabasePath(const std::u16string& data_folder, const std::u16string& model_name) {
  return Velum::NativePath(data_folder + u"db\\" + model_name + u"_data_v1.db");
}

bool ConfigDatabase::OpenForModel(const std::u16string& data_folder, const std::u16string& model_name) {
  // The model's name comes from the catalogue file: it names a file in the
  // database folder and nothing else.
  const bool plain = model_name.find(u"..") == std::u16string::npos &&
                     std::none_of(model_name.begin(), model_name.end(),
                                  [](char16_t c) { return c == u'/' || c == u'\\' || c < u' '; });
  std::lock_guard lock(m_lock);
  if (!plain) {
    if (m_db.IsOpen()) m_db.Close();
    m_open_path.clear();
    m_path.clear();
    return m_opened = false;
  }
  m_path = DatabasePath(data_folder, model_name);
  if (m_db.IsOpen()) {
    if (m_open_path == m_path) return m_opened = true;
    // A connection left open on another model's file would send this model's
    // changes there; it is closed rather than kept.
    if (!m_db.Close()) return m_opened = false;
    m_open_path.clear();
  }
  if (FileExists(m_path)) {
    m_opened = OpenExisting();
  } else {
    MakeFolderPath(data_folder + u"db");
    m_opened = CreateDatabase();
  }
  return m_opened;
}

bool ConfigDatabase::OpenExisting() {
  if (!m_db.Open(m_path.c_str(), kOpenExisting)) return false;
  // SQLite opens any file lazily; the first statement that reads the schema
  // tells whether it is a database at all.
  int rc;
  {
    SQLiteStatement probe;
    rc = m_db.Prepare(probe, "SELECT count(*) FROM sqlite_master", -1);
    if (rc == kSqliteOk) rc = probe.Step();
  }
  if (rc == kSqliteNotADatabase || rc == kSqliteCorrupt) return ReplaceDamaged(rc);
  // Another process holding a lock for a moment is no reason to give up the file.
  if (rc != kSqliteRow && rc != kSqliteBusy && rc != kSqliteLocked) {
    m_db.Close();
    return false;
  }
  m_open_path = m_path;
  // A file whose creation was cut short (an empty file, a missing table) gets
  // its missing tables; on a complete file every statement is a no-op.
  RunSchema();
  return true;
}

bool ConfigDatabase::ReplaceDamaged(int rc) {
  // Left in place, the file would make every later save fail unseen. It is
  // kept beside the new one, for the user or for support to look at.
  m_db.Close();
  std::string moved_to;
  if (!MoveAside(moved_to)) {
    Diagnose("Orvane: the database " + m_path + " is damaged (" + sqlite3_errstr(rc) +
             ") and could not be moved aside; settings will not be saved");
    return false;
  }
  Diagnose("Orvane: the database " + m_path + " was damaged (" + sqlite3_errstr(rc) + "); moved to " + moved_to +
           " and replaced by a new one");
  return CreateDatabase();
}

bool ConfigDatabase::CreateDatabase() {
  std::lock_guard lock(m_lock);
  if (m_db.IsOpen()) return true;
  // SQLite would take an empty name for a private temporary database.
  if (m_path.empty() || !m_db.Open(m_path.c_str(), kOpenOrCreate)) return m_opened = false;
  m_open_path = m_path;
  return m_opened = RunSchema();
}

bool ConfigDatabase::RunSchema() {
  bool all = true;
  for (const char* statement : SchemaStatements()) {
    if (m_db.Execute(statement) != kSqliteOk) all = false;  // the rest still run
  }
  return all;
}

bool ConfigDatabase::MoveAside(std::string& moved_to) {
  std::string target = m_path + ".damaged-" + LocalTimestamp();
  for (int n = 2; FileExists(target); ++n) target = m_path + ".damaged-" + LocalTimestamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(fs::path(m_path), fs::path(target), ec);
  if (ec) return false;
  for (const char* suffix : kCompanionSuffixes) {
    if (FileExists(m_path + suffix)) fs::rename(fs::path(m_path + suffix), fs::path(target + suffix), ec);
  }
  moved_to = target;
  return true;
}

std::unique_lock<std::recursive_mutex> ConfigDatabase::Lock() {
  std::unique_lock lock(m_lock);
  KeepFileInPlace();
  return lock;
}

void ConfigDatabase::KeepFileInPlace() {
  // Inside a transaction, or with an outer operation's statement still alive,
  // the connection cannot move; the next operation does it.
  if (m_open_path.empty() || m_db.InTransaction() || m_db.HasLiveStatements() || !m_db.FileHasMoved()) return;
  std::error_code ec;
  const fs::path path(m_open_path);
  fs::create_directories(path.parent_path(), ec);
  // A file someone put at the path in the meantime is the database from now on.
  if (!FileExists(m_open_path)) {
    // Written beside and renamed into place: never a half copy under the real name.
    const std::string partial = m_open_path + ".partial";
    bool copied = m_db.CopyTo(partial.c_str());
    if (copied) fs::rename(fs::path(partial), path, ec);
    if (!copied || ec) {
      fs::remove(fs::path(partial), ec);
      if (!m_told_cannot_replace) {
        Diagnose("Orvane: the database " + m_open_path + " was removed and cannot be written again; " +
                 "settings will not be saved");
      }
      m_told_cannot_replace = true;
      return;
    }
    Diagnose("Orvane: the database " + m_open_path + " was removed while in use; written again in its place");
  }
  m_told_cannot_replace = false;
  const std::string reopen = m_open_path;
  m_open_path.clear();
  m_path = reopen;
  m_opened = OpenExisting();
}

bool ConfigDatabase::DeleteDatabaseFile(const std::u16string& data_folder, const std::u16string& model_name) {
  std::lock_guard lock(m_lock);
  std::string path = DatabasePath(data_folder, model_name);
  // Unlinking a file SQLite still writes to would send every later save into
  // a file nobody can open again; the connection goes first.
  if (m_db.IsOpen() && m_open_path == path) {
    if (!m_db.Close()) return false;
    m_opened = false;
    m_open_path.clear();
  }
  std::error_code ec;
  fs::remove(fs::path(path), ec);
  // A journal left behind would be played into the next database of that name.
  fs::remove(fs::path(path + "-journal"), ec);
  return !FileExists(path);
}

bool ConfigDatabase::Close() {
  std::lock_guard lock(m_lock);
  if (!m_db.Close()) return false;
  m_opened = false;
  m_open_path.clear();
  return true;
}

bool ConfigDatabase::IsOpened() const {
  std::lock_guard lock(m_lock);
  return m_opened;
}

std::string ConfigDatabase::Path() const {
  std::lock_guard lock(m_lock);
  return m_path;
}

void ConfigDatabase::SetDiagnosticSink(DiagnosticSink sink) {
  std::lock_guard lock(m_lock);
  m_sink = std::move(sink);
}

void ConfigDatabase::Diagnose(std::string_view line) {
  if (m_sink) {
    m_sink(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace Orvane
