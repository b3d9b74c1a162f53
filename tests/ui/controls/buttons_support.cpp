#include "buttons_support.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace ButtonsTest {

namespace {

const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/controls/data/buttons/";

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

}  // namespace

std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{id " << n.id << ", code " << n.code << ", w " << n.w << ", l " << n.l << "}";
}

std::u16string Fixture(const std::string& name) { return Velum::Utf8ToUtf16(kData + name); }

bool ButtonsDialog::Make(int width, int height, int x, int y) {
  return Create(nullptr, u"Buttons", Velum::WS_POPUP, 0, CRect(x, y, x + width, y + height)) != nullptr;
}

bool ButtonsDialog::ShowAndPaint() {
  int before = Velum::Headless::PresentCount(GetSafeHwnd());
  ShowWindow(Velum::SW_SHOW);
  return Velum::Headless::PumpUntil([&] { return Velum::Headless::PresentCount(GetSafeHwnd()) > before; }, 2000);
}

int ButtonsDialog::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  Note n{id, code, wParam, lParam};
  if (on_note) on_note(n);
  notes.push_back(n);
  threads.push_back(std::this_thread::get_id());
  return 0;
}

std::vector<unsigned> ButtonsDialog::Codes(unsigned id) const {
  std::vector<unsigned> codes;
  for (const Note& n : notes) {
    if (n.id == id) codes.push_back(n.code);
  }
  return codes;
}

std::vector<Note> ButtonsDialog::Of(unsigned id) const {
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (n.id == id) out.push_back(n);
  }
  return out;
}

void Pump() { Velum::Headless::PumpMessages(); }

void MoveTo(ButtonsDialog& d, int x, int y) {
  Velum::Headless::MouseMoveTo(d.GetSafeHwnd(), x, y);
  Pump();
}

void Press(ButtonsDialog& d, int x, int y) {
  MoveTo(d, x, y);
  Velum::Headless::MouseDown(Velum::Headless::Button::Left);
  Pump();
}

void Release(ButtonsDialog& d, int x, int y) {
  MoveTo(d, x, y);
  Velum::Headless::MouseUp(Velum::Headless::Button::Left);
  Pump();
}

void ClickAt(ButtonsDialog& d, int x, int y) {
  Press(d, x, y);
  Release(d, x, y);
}

void ButtonsTestBase::SetUp() {
  Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/"));
}

void ButtonsTestBase::TearDown() { Velum::Manager::SetProgramFolder(u""); }

void ExpectGolden(cairo_surface_t* picture, const std::string& name) {
  ASSERT_NE(picture, nullptr);
  std::string golden = kData + "golden/" + name;
  if (std::getenv("VELUM_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(kData + "golden");
    ASSERT_EQ(cairo_surface_write_to_png(picture, golden.c_str()), CAIRO_STATUS_SUCCESS);
  }
  auto expected = Velum::Image::FromFile(golden);
  ASSERT_TRUE(expected) << golden << " is missing (run with VELUM_UPDATE_GOLDEN=1 to create it)";
  int x = 0, y = 0;
  int diff = MaxDifference(picture, expected->Surface(), &x, &y);
  if (diff > 2) {
    std::string actual = std::filesystem::temp_directory_path() / ("actual-" + name);
    cairo_surface_write_to_png(picture, actual.c_str());
    ADD_FAILURE() << name << " differs by " << diff << " at " << x << "," << y << "; the picture is in " << actual;
  }
}

uint32_t Pixel(HWND hwnd, int x, int y) { return Velum::Headless::FramePixel(hwnd, x, y); }

}  // namespace ButtonsTest
