#include "keyview_support.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace KeyviewTest {

namespace {

const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/controls/data/keyview/";

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(Velum::InitWindowSystem("headless")); }
  void TearDown() override { Velum::ShutdownWindowSystem(); }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

// Largest difference of any channel between two ARGB32 surfaces of one size.
int MaxDifference(cairo_surface_t* a, cairo_surface_t* b, int* at_x, int* at_y) {
  int w = cairo_image_surface_get_width(a);
  int h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
    auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
    for (int x = 0; x < w; ++x) {
      for (int shift = 0; shift < 32; shift += 8) {
        int d = std::abs(static_cast<int>((ra[x] >> shift) & 0xFF) - static_cast<int>((rb[x] >> shift) & 0xFF));
        if (d > worst) {
          worst = d;
          *at_x = x;
          *at_y = y;
        }
      }
    }
  }
  return worst;
}

std::string Attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  std::regex re("\\b" + name + "=\"([^\"]*)\"");
  return std::regex_search(element, m, re) ? m[1].str() : std::string();
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{id " << n.id << ", code " << n.code << ", w " << n.w << ", l " << n.l << "}";
}

bool ViewDialog::Make(int width, int height) {
  return Create(nullptr, u"KeyView", Velum::WS_POPUP, 0, CRect(kScreenX, kScreenY, kScreenX + width, kScreenY + height)) !=
         nullptr;
}

bool ViewDialog::ShowAndPaint() {
  int before = Velum::Headless::PresentCount(GetSafeHwnd());
  ShowWindow(Velum::SW_SHOW);
  return Velum::Headless::PumpUntil([&] { return Velum::Headless::PresentCount(GetSafeHwnd()) > before; }, 2000);
}

bool ViewDialog::WaitForPaint() {
  int before = Velum::Headless::PresentCount(GetSafeHwnd());
  return Velum::Headless::PumpUntil([&] { return Velum::Headless::PresentCount(GetSafeHwnd()) > before; }, 2000);
}

Velum::MControl* ViewDialog::AddInPanel(const std::u16string& class_name, unsigned id, CRect rect, CRect inner) {
  auto* panel = static_cast<Velum::MPanel*>(
      manager_.AddControl(std::make_unique<Velum::MPanel>(this, id + 1000, rect, 1)));
  return panel->CreateControl(class_name, id, inner, u"", 1, 1);
}

int ViewDialog::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  notes.push_back({id, code, wParam, lParam});
  return 0;
}

Layout ReadLayout(const std::string& name) {
  Layout layout;
  std::ifstream in(ORVANE_SOURCE_DIR "/assets/layouts/" + name + ".xml");
  std::stringstream text;
  text << in.rdbuf();
  std::string xml = text.str();
  std::smatch m;
  if (std::regex_search(xml, m, std::regex("<Keyboard [^>]*>"))) {
    std::string k = m[0].str();
    int x = std::atoi(Attribute(k, "xpos").c_str());
    int y = std::atoi(Attribute(k, "ypos").c_str());
    layout.view = CRect(x, y, x + std::atoi(Attribute(k, "width").c_str()),
                        y + std::atoi(Attribute(k, "height").c_str()));
    layout.image = Velum::Utf8ToUtf16(Attribute(k, "image"));
  }
  std::regex key_re("<key [^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), key_re); it != std::sregex_iterator(); ++it) {
    std::string k = it->str();
    LayoutKey key;
    key.name = Velum::Utf8ToUtf16(Attribute(k, "name"));
    key.desc = Velum::Utf8ToUtf16(Attribute(k, "desc"));
    key.code = static_cast<uint32_t>(std::strtoul(Attribute(k, "code").c_str(), nullptr, 16));
    int l = 0, t = 0, w = 0, h = 0;
    std::sscanf(Attribute(k, "rect").c_str(), "%d#%d#%d#%d", &l, &t, &w, &h);
    key.rect = CRect(l, t, l + w, t + h);
    layout.keys.push_back(key);
  }
  return layout;
}

void FillView(Velum::KeyboardCtrl& view, const Layout& layout) {
  view.ClearItem();
  view.SetRect(layout.view);
  view.SetKeyboardImage(u"keyboard\\" + layout.image);
  view.SetWidthAndHeight(layout.view.Width(), layout.view.Height());
  for (const LayoutKey& key : layout.keys) view.AddKeyItem(key.name, key.desc, key.code, key.rect, u"");
}

void KeyviewTestBase::SetUp() { Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(ORVANE_PROGRAM_DIR "/")); }
void KeyviewTestBase::TearDown() { Velum::Manager::SetProgramFolder(u""); }

void ExpectGolden(HWND hwnd, const std::string& name) {
  std::string golden = kData + "golden/" + name;
  cairo_surface_t* frame = Velum::Headless::CopyFrame(hwnd);
  ASSERT_NE(frame, nullptr);
  if (std::getenv("VELUM_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(kData + "golden");
    ASSERT_EQ(cairo_surface_write_to_png(frame, golden.c_str()), CAIRO_STATUS_SUCCESS);
  }
  auto expected = Velum::Image::FromFile(golden);
  ASSERT_TRUE(expected) << golden << " is missing (run with VELUM_UPDATE_GOLDEN=1 to create it)";
  int x = 0, y = 0;
  int diff = MaxDifference(frame, expected->Surface(), &x, &y);
  if (diff > 2) {
    std::string actual = std::filesystem::temp_directory_path() / ("actual-" + name);
    cairo_surface_write_to_png(frame, actual.c_str());
    ADD_FAILURE() << name << " differs by " << diff << " at " << x << "," << y << "; the frame is in " << actual;
  }
  cairo_surface_destroy(frame);
}

uint32_t Pixel(HWND hwnd, int x, int y) { return Velum::Headless::FramePixel(hwnd, x, y); }

}  // namespace KeyviewTest
