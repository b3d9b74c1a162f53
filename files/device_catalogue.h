// DeviceCatalogue: the supported keyboards from config.xml and the layout of
// the loaded model.
//
// Reads config.xml into plain records (models, their connection modes, the
// application texts), registers every mode with the device finder, and loads a
// model's layout file, opening that model's database. What reading does to
// windows goes through LayoutView. Window thread only; the worker and other
// threads read copies of the records they need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/layout_model.h"

namespace Orvane {

class LayoutDatabase;
class LayoutView;

// One `keyboard` element.
struct ModelEntry {
  std::u16string name;
  int32_t device_type = 0;
  std::u16string layout_name;  // `device_info`: names layouts/<layout name>.xml
};

// One `mode` element: a USB identity of a keyboard.
struct ModelModeEntry {
  std::u16string product_name;       // empty matches any product string
  int32_t device_type = 0;           // of the enclosing keyboard
  std::u16string layout_name;        // of the enclosing keyboard
  int32_t mode = 0;                  // 0 cable, 1 and 2 wireless
  uint32_t vendor_id = 0;
  uint32_t product_id = 0;
  std::u16string description;
  std::u16string interface_pattern;  // matched inside device notification names
  uint32_t present = 0;              // 1 while the last rescan found this mode (the connected flag)
};

// The `software` element and its children.
struct ApplicationTexts {
  std::u16string name;      // application identity
  std::u16string version;   // software version, compared by the update check
  std::u16string website;   // opened by the website button
  std::u16string store;     // opened by the store link
  std::u16string update;    // the update address
  std::u16string copyright; // the home page's information text
};

// Receives every catalogued mode (the keyboard link's AddCatalogEntry).
class DeviceFinder {
 public:
  virtual ~DeviceFinder() = default;
  virtual void AddCatalogEntry(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name,
                               int32_t model, int32_t mode, const std::u16string& interface_pattern) = 0;
};

// Whether a model's `device_info` can name its layout file: a plain file name,
// without separators, "..", or control characters.
bool IsLayoutFileName(std::u16string_view name);

class DeviceCatalogue {
 public:
  // The model the program talks to, whose layout is loaded after the catalogue.
  static constexpr int32_t kDefaultDeviceType = 201;

  // program_folder: with its trailing '/'; config.xml and layouts/ are in it.
  // database: the per-model database that LoadLayout opens.
  DeviceCatalogue(std::u16string program_folder, LayoutView& view, DeviceFinder& finder, LayoutDatabase& database);

  // Reads config.xml (both lists are emptied first; a missing or ill-formed
  // file leaves them empty), then loads the layout of kDefaultDeviceType.
  void ReadCatalogue();
  // Only the config.xml part of ReadCatalogue; false when the file was skipped.
  bool ReadCatalogueFile();

  // Empties the firmware address, opens the database of the first model with
  // that device type and reads its layout file. False when the layout file was
  // missing or ill-formed, or the model's layout name is no plain file name
  // (the layout model is then unchanged but for the firmware address).
  bool LoadLayout(int32_t device_type);

  const std::vector<ModelEntry>& Models() const { return m_models; }
  std::vector<ModelModeEntry>& Modes() { return m_modes; }
  const std::vector<ModelModeEntry>& Modes() const { return m_modes; }
  const ApplicationTexts& Texts() const { return m_texts; }
  LayoutModel& Layout() { return m_layout; }
  const LayoutModel& Layout() const { return m_layout; }
  int32_t CurrentDeviceType() const { return m_device_type; }

  // Marks each mode present or not, from the rescan's flags in catalogue order.
  void MarkConnected(const std::vector<bool>& connected);

 private:
  std::u16string m_program_folder;
  LayoutView& m_view;
  DeviceFinder& m_finder;
  LayoutDatabase& m_database;

  std::vector<ModelEntry> m_models;     // catalogue order
  std::vector<ModelModeEntry> m_modes;  // catalogue order, the keyboard link's order too
  ApplicationTexts m_texts;
  LayoutModel m_layout;
  int32_t m_device_type = 0;            // of the last LoadLayout
};

}  // namespace Orvane
