#include "lists_support.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace ListsTest {

namespace {

const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/controls/data/lists/";

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(Velum::InitWindowSystem("headless")); }
  void TearDown() override { Velum::ShutdownWindowSystem(); }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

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

}  // namespace

std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{id " << n.id << ", code " << n.code << ", w " << n.w << ", l " << n.l << "}";
}

bool ListDialog::Make(int width, int height, int x, int y) {
  return Create(nullptr, u"Lists", Velum::WS_POPUP, 0, CRect(x, y, x + width, y + height)) != nullptr;
}

bool ListDialog::ShowAndPaint() {
  int before = Velum::Headless::PresentCount(GetSafeHwnd());
  ShowWindow(Velum::SW_SHOW);
  return Velum::Headless::PumpUntil([&] { return Velum::Headless::PresentCount(GetSafeHwnd()) > before; }, 2000);
}

bool ListDialog::WaitForPaint() {
  int before = Velum::Headless::PresentCount(GetSafeHwnd());
  return Velum::Headless::PumpUntil([&] { return Velum::Headless::PresentCount(GetSafeHwnd()) > before; }, 2000);
}

Velum::MPanel* ListDialog::AddPanel(unsigned id, CRect rect) {
  return Add(std::make_unique<Velum::MPanel>(this, id, rect, 1));
}

int ListDialog::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  notes.push_back({id, code, wParam, lParam});
  return 0;
}

std::vector<Note> ListDialog::With(unsigned code) const {
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (n.code == code) out.push_back(n);
  }
  return out;
}

void ListDialog::ClickAt(int x, int y) {
  Velum::Headless::ClickAt(GetSafeHwnd(), x, y);
  Velum::Headless::PumpMessages();
}

void ListDialog::RightClickAt(int x, int y) {
  Velum::Headless::ClickAt(GetSafeHwnd(), x, y, Velum::Headless::Button::Right);
  Velum::Headless::PumpMessages();
}

void ListDialog::MoveTo(int x, int y) {
  Velum::Headless::MouseMoveTo(GetSafeHwnd(), x, y);
  Velum::Headless::PumpMessages();
}

void ListDialog::PressAt(int x, int y) {
  Velum::Headless::MouseMoveTo(GetSafeHwnd(), x, y);
  Velum::Headless::MouseDown(Velum::Headless::Button::Left);
  Velum::Headless::PumpMessages();
}

void ListDialog::Release() {
  Velum::Headless::MouseUp(Velum::Headless::Button::Left);
  Velum::Headless::PumpMessages();
}

FixtureProgram::FixtureProgram() {
  std::filesystem::create_directories(folder_.path() / "skins" / "theme1");
  Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(folder_.str() + "/"));
}

FixtureProgram::~FixtureProgram() { Velum::Manager::SetProgramFolder(u""); }

void FixtureProgram::Strip(const std::string& name, int frame_width, int height,
                           std::initializer_list<uint32_t> colours) const {
  int frames = static_cast<int>(colours.size());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame_width * frames, height);
  cairo_t* cr = cairo_create(s);
  int i = 0;
  for (uint32_t c : colours) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
    cairo_rectangle(cr, i * frame_width, 0, frame_width, height);
    cairo_fill(cr);
    ++i;
  }
  cairo_destroy(cr);
  std::filesystem::path path = folder_.path() / "skins" / "theme1" / name;
  std::filesystem::create_directories(path.parent_path());
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

void ShippedSkinTest::SetUp() { Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(ORVANE_PROGRAM_DIR "/")); }
void ShippedSkinTest::TearDown() { Velum::Manager::SetProgramFolder(u""); }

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

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace ListsTest
