// ConfigLayoutDatabase: the process's ConfigDatabase as the layout loader's
// LayoutDatabase, opened in the user's data folder.
#pragma once

#include "app/folders.h"
#include "files/layout_database.h"
#include "store/config_database.h"

namespace Orvane {

class ConfigLayoutDatabase final : public LayoutDatabase {
 public:
  explicit ConfigLayoutDatabase(ConfigDatabase& database = ConfigDatabase::Instance()) : m_database(database) {}

  bool IsOpened() const override { return m_database.IsOpened(); }
  bool Close() override { return m_database.Close(); }
  // The data folder is read at each opening: the application name it holds is
  // settled at start-up, after this object may have been made.
  bool OpenForModel(const std::u16string& model_name) override {
    return m_database.OpenForModel(GetDataFolder(), model_name);
  }
  void SetDeviceType(int32_t device_type) override { m_database.SetDeviceType(device_type); }

 private:
  ConfigDatabase& m_database;
};

}  // namespace Orvane
