// ConfigLayoutDatabase: the process's ConfigDatabase as the layout loader's
// LayoutDatabase. Header-only, so that only a target that uses it links the store.
#pragma once

#include "files/layout_database.h"
#include "store/config_database.h"

namespace Orvane {

class ConfigLayoutDatabase final : public LayoutDatabase {
 public:
  explicit ConfigLayoutDatabase(ConfigDatabase& database = ConfigDatabase::Instance()) : m_database(database) {}

  bool IsOpened() const override { return m_database.IsOpened(); }
  bool Close() override { return m_database.Close(); }
  bool OpenForModel(const std::u16string& model_name) override { return m_database.OpenForModel(model_name); }
  void SetDeviceType(int32_t device_type) override { m_database.SetDeviceType(device_type); }

 private:
  ConfigDatabase& m_database;
};

}  // namespace Orvane
