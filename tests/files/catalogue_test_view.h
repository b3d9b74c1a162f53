// Recording fakes of what the catalogue reader and the layout loader drive:
// the window (LayoutView), the device finder and the model database.
#pragma once

#include <string>
#include <vector>

#include "files/device_catalogue.h"
#include "files/layout_database.h"
#include "files/layout_view.h"

namespace OrvaneTest {

// One AddKeyItem call as received, so a test can check which view a key went to and with what
// code, rectangle and image.
struct RecordedKey {
  Orvane::KeyboardViewSlot view;
  std::u16string name;
  std::u16string label;
  uint32_t code = 0;
  Velum::CRect rect;
  std::u16string image;
};

// The arguments of one AddDevice call, field for field in the order they were passed.
struct RecordedDevice {
  std::u16string name;
  int32_t first_id = 0;
  int32_t second_id = 0;
  int32_t device_type = 0;
  bool listed = false;
};

// Stands in for the window: each override records its arguments, mostly as a short text line in
// calls, so a test can compare the whole sequence the reader drove against an expected list.
class RecordingLayoutView final : public Orvane::LayoutView {
 public:
  void AddDevice(const std::u16string& name, int32_t first_id, int32_t second_id, int32_t device_type,
                 bool listed) override {
    devices.push_back({name, first_id, second_id, device_type, listed});
    // The device is recorded twice, with all its fields in devices and by name in calls, so both
    // its content and its place in the sequence can be checked.
    calls.push_back(u"AddDevice " + name);
  }
  void ShowSoftwareVersion(const std::u16string& text) override { calls.push_back(u"Version " + text); }
  void ShowCopyright(const std::u16string& text) override { calls.push_back(u"Copyright " + text); }
  void SetTabVisible(int position, bool visible) override {
    // The position is added to '0' to make one character, so only positions 0 to 9 give a digit;
    // position 2 made visible, for example, gives "Tab 2 on".
    calls.push_back(u"Tab " + std::u16string(1, static_cast<char16_t>(u'0' + position)) + (visible ? u" on" : u" off"));
  }
  void SetFirmwareButtonVisible(bool visible) override { calls.push_back(visible ? u"Firmware on" : u"Firmware off"); }
  void ClearKeys(Orvane::KeyboardViewSlot view) override { calls.push_back(u"Clear " + Name(view)); }
  void SetViewRect(Orvane::KeyboardViewSlot view, const Velum::CRect& rect) override {
    // The rectangle goes to rects and only the view name to calls, so the n-th rectangle belongs
    // to the n-th "Rect" line.
    rects.push_back(rect);
    calls.push_back(u"Rect " + Name(view));
  }
  void SetKeyboardImage(Orvane::KeyboardViewSlot view, const std::u16string& file) override {
    calls.push_back(u"Image " + Name(view) + u" " + file);
  }
  void SetWidthAndHeight(Orvane::KeyboardViewSlot view, int32_t width, int32_t height) override {
    // Sizes pair up with "Size" lines in the same way the rectangles pair up with "Rect" lines.
    sizes.push_back({width, height});
    calls.push_back(u"Size " + Name(view));
  }
  void AddKeyItem(Orvane::KeyboardViewSlot view, const std::u16string& name, const std::u16string& label, uint32_t code,
                  const Velum::CRect& rect, const std::u16string& image) override {
    // Keys are kept only in keys and never in calls, so the order of the other calls can be
    // compared without listing every key.
    keys.push_back({view, name, label, code, rect, image});
  }

  // Gives the word a view is written as in calls; a value outside the three named slots yields
  // "?".
  static std::u16string Name(Orvane::KeyboardViewSlot view) {
    switch (view) {
      case Orvane::KeyboardViewSlot::CustomKey: return u"custom";
      case Orvane::KeyboardViewSlot::Light: return u"light";
      case Orvane::KeyboardViewSlot::Config: return u"config";
    }
    return u"?";
  }
  // Keeps the keys of one view in the order they arrived, so a test can check each view's keys on
  // their own.
  std::vector<RecordedKey> KeysOf(Orvane::KeyboardViewSlot view) const {
    std::vector<RecordedKey> found;
    for (const auto& key : keys) {
      if (key.view == view) found.push_back(key);
    }
    return found;
  }
  // Empties every record, so a single fake can serve several loads within one test.
  void Clear() {
    calls.clear();
    devices.clear();
    keys.clear();
    rects.clear();
    sizes.clear();
  }

  std::vector<std::u16string> calls;  // every call but AddKeyItem, in order
  std::vector<RecordedDevice> devices;
  std::vector<RecordedKey> keys;
  std::vector<Velum::CRect> rects;
  std::vector<std::pair<int32_t, int32_t>> sizes;
};

// Collects each catalogue entry passed to the device finder, fields in argument order, and does
// nothing else.
class RecordingFinder final : public Orvane::DeviceFinder {
 public:
  void AddCatalogEntry(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name, int32_t model,
                       int32_t mode, const std::u16string& interface_pattern) override {
    entries.push_back({vendor_id, product_id, product_name, model, mode, interface_pattern});
  }
  struct Entry {
    uint16_t vendor_id;
    uint16_t product_id;
    std::u16string product_name;
    int32_t model;
    int32_t mode;
    std::u16string interface_pattern;
  };
  std::vector<Entry> entries;
};

// Opening and closing always succeed and are logged in calls, while opened tells whether the last
// of them was an open.
class RecordingDatabase final : public Orvane::LayoutDatabase {
 public:
  bool IsOpened() const override { return opened; }
  bool Close() override {
    calls.push_back(u"Close");
    opened = false;
    return true;
  }
  bool OpenForModel(const std::u16string& model_name) override {
    calls.push_back(u"Open " + model_name);
    opened = true;
    return true;
  }
  // The device type is stored but not logged; only the last value set is kept, and tests read the
  // field directly.
  void SetDeviceType(int32_t device_type) override { this->device_type = device_type; }

  bool opened = false;
  int32_t device_type = 0;
  std::vector<std::u16string> calls;
};

}  // namespace OrvaneTest
