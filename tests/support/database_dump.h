// Every row of every table of the process's configuration database as text,
// table by table in name order and rows in id order, with the id counters
// (sqlite_sequence) included: two dumps are equal exactly when the databases
// hold the same rows under the same ids and would hand out the same ids next.
#pragma once

#include <string>
#include <vector>

#include "store/config_database.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"

namespace OrvaneTest {

inline std::string DumpDatabase() {
  Orvane::ConfigDatabase& db = Orvane::ConfigDatabase::Instance();
  auto lock = db.Lock();
  std::vector<std::string> tables;
  {
    Orvane::SQLiteStatement names;
    db.Connection().Prepare(names, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1);
    while (names.Step() == Orvane::kSqliteRow) tables.emplace_back(names.ColumnText(0));
  }
  std::string out;
  for (const std::string& table : tables) {
    out += "[" + table + "]\n";
    int columns = 0;
    {
      Orvane::SQLiteStatement info;
      db.Connection().Prepare(info, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1);
      while (info.Step() == Orvane::kSqliteRow) ++columns;
    }
    Orvane::SQLiteStatement rows;
    db.Connection().Prepare(rows, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1);
    while (rows.Step() == Orvane::kSqliteRow) {
      for (int column = 0; column < columns; ++column) {
        const char* text = rows.ColumnText(column);
        out += (column > 0 ? "|" : "") + std::string(text != nullptr ? text : "NULL");
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace OrvaneTest
