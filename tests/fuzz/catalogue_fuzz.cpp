// The device catalogue and the layout loader, from config.xml to the keyboard
// views, through the real files of a scratch program folder.
//
// Input: config.xml, then "\0LAYOUT\0", then one layout file, which is written
// under the layout name of every model that can name one.
//
// Checked: no rectangle or size that reaches a keyboard view is negative or
// wrapped around, the grid counts stay inside the grid, and no layout name
// leads out of the layout folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/device_catalogue.h"
#include "files/layout_database.h"
#include "files/layout_loader.h"
#include "files/layout_view.h"
#include "fuzz/fuzz_check.h"
#include "ui/text.h"

namespace {

using namespace Orvane;
namespace fs = std::filesystem;

constexpr std::string_view kSeparator("\0LAYOUT\0", 8);
constexpr size_t kMaxModels = 4;  // models whose layouts are loaded per input

void CheckRect(const Velum::CRect& rect) {
  FUZZ_CHECK(rect.left >= 0 && rect.top >= 0);
  FUZZ_CHECK(rect.right >= rect.left && rect.bottom >= rect.top);
  FUZZ_CHECK(rect.right <= 2 * kMaxLayoutCoordinate && rect.bottom <= 2 * kMaxLayoutCoordinate);
}

class CheckingView final : public LayoutView {
 public:
  void AddDevice(const std::u16string&, int32_t, int32_t, int32_t, bool) override {}
  void ShowSoftwareVersion(const std::u16string&) override {}
  void ShowCopyright(const std::u16string&) override {}
  void SetTabVisible(int position, bool) override { FUZZ_CHECK(position >= 1 && position <= 3); }
  void SetFirmwareButtonVisible(bool) override {}
  void ClearKeys(KeyboardViewSlot) override {}
  void SetViewRect(KeyboardViewSlot, const Velum::CRect& rect) override { CheckRect(rect); }
  void SetKeyboardImage(KeyboardViewSlot, const std::u16string&) override {}
  void SetWidthAndHeight(KeyboardViewSlot, int32_t width, int32_t height) override {
    FUZZ_CHECK(width >= 0 && width <= kMaxLayoutCoordinate && height >= 0 && height <= kMaxLayoutCoordinate);
  }
  void AddKeyItem(KeyboardViewSlot, const std::u16string&, const std::u16string&, uint32_t, const Velum::CRect& rect,
                  const std::u16string&) override {
    CheckRect(rect);
  }
};

class NullFinder final : public DeviceFinder {
 public:
  void AddCatalogEntry(uint16_t, uint16_t, const std::u16string&, int32_t, int32_t, const std::u16string&) override {}
};

class NullDatabase final : public LayoutDatabase {
 public:
  bool IsOpened() const override { return opened; }
  bool Close() override { return !(opened = false); }
  bool OpenForModel(const std::u16string&) override { return opened = true; }
  void SetDeviceType(int32_t) override {}
  bool opened = false;
};

// The scratch program folder, in memory where the system offers it; removed at exit.
class ProgramFolder {
 public:
  ProgramFolder() {
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/orvane-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
    fs::create_directory(path_ / "layouts");
  }
  ~ProgramFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  // Empties the layout folder; a layout name that led out of it would have left a file elsewhere.
  void Clear() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(path_ / "layouts", ignored)) fs::remove(entry.path(), ignored);
  }

 private:
  fs::path path_;
};

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ProgramFolder folder;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find(kSeparator);
  const std::string_view config = input.substr(0, split);
  const std::string_view layout = split == std::string_view::npos ? std::string_view() : input.substr(split + kSeparator.size());

  folder.Clear();
  Write(folder.path() / "config.xml", config);
  CheckingView view;
  NullFinder finder;
  NullDatabase database;
  DeviceCatalogue catalogue(Velum::Utf8ToUtf16(folder.path().string() + "/"), view, finder, database);
  catalogue.ReadCatalogueFile();

  std::vector<int32_t> types = {DeviceCatalogue::kDefaultDeviceType};
  for (const ModelEntry& model : catalogue.Models()) {
    if (types.size() > kMaxModels) break;
    types.push_back(model.device_type);
    if (!IsLayoutFileName(model.layout_name)) continue;
    const fs::path file = folder.path() / "layouts" / (Velum::Utf16ToUtf8(model.layout_name) + ".xml");
    FUZZ_CHECK(file.parent_path() == folder.path() / "layouts");
    Write(file, layout);
  }
  for (int32_t type : types) {
    catalogue.LoadLayout(type);
    const LayoutModel& model = catalogue.Layout();
    FUZZ_CHECK(model.row_count >= 0 && model.row_count <= kKeyGridRows);
    FUZZ_CHECK(model.col_count >= 0 && model.col_count <= kKeyGridColumns);
  }
  return 0;
}
