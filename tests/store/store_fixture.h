// A configuration database in a temporary data folder, fresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/config_database.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "ui/text.h"

namespace Orvane::Test {

// A fresh folder below the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-store-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // As a data folder: UTF-16 with its trailing '/'.
  std::u16string DataFolder() const { return Velum::Utf8ToUtf16(m_path) + u"/"; }

 private:
  std::string m_path;
};

// Runs a one-value query on the store's own connection, under its lock; -1
// when the query gives no row.
inline int64_t QueryInt(const std::string& sql) {
  ConfigDatabase& db = ConfigDatabase::Instance();
  auto lock = db.Lock();
  SQLiteStatement statement;
  db.Connection().Prepare(statement, sql.c_str(), -1);
  return statement.Step() == kSqliteRow ? statement.ColumnInt(0) : -1;
}

inline int64_t CountRows(const std::string& table) { return QueryInt("SELECT count(*) FROM " + table); }

class StoreTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kModel = u"TestModel";

  void SetUp() override {
    ASSERT_FALSE(m_folder.Path().empty());
    ConfigDatabase::Instance().Close();
    ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  }
  void TearDown() override { ConfigDatabase::Instance().Close(); }

  std::string DbPath() const { return m_folder.Path() + "/db/TestModel_data_v1.db"; }

  TempFolder m_folder;
};

}  // namespace Orvane::Test
