// LayoutDatabase: the per-model database as loading a layout needs it.
//
// Loading a model's layout closes the database of the previous model and opens
// the new model's; the files library reaches the store only through this, and
// ConfigLayoutDatabase (app/config_layout_database.h) puts ConfigDatabase behind it.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane {

class LayoutDatabase {
 public:
  virtual ~LayoutDatabase() = default;
  virtual bool IsOpened() const = 0;
  virtual bool Close() = 0;
  // Opens the database named after the model (created when missing).
  virtual bool OpenForModel(const std::u16string& model_name) = 0;
  // Remembers the loaded layout's device type in the database layer.
  virtual void SetDeviceType(int32_t device_type) = 0;
};

}  // namespace Orvane
