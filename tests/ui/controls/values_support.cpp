#include "values_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <ostream>

#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/manager.h"
#include "ui/resources.h"
#include "ui/text.h"

namespace ValuesTest {

namespace {

const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/controls/data/values/";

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
    auto* ra =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
    auto* rb =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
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

std::string ProgramFolder() { return kData + "program/"; }

std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{id " << n.id << ", code " << n.code << ", w " << n.w << ", l " << n.l << "}";
}

int Recorder::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  notes.push_back({id, code, wParam, lParam});
  return 0;
}

int Recorder::OnControlUpdate(CRect rect, int refresh, Velum::MControl* control) {
  ++updates;
  last_refresh = refresh;
  last_rect = rect;
  if (refresh && control != nullptr) control->SetUpdate(0, 0);
  return 0;
}

std::vector<unsigned> Recorder::Codes() const {
  std::vector<unsigned> codes;
  for (const Note& n : notes) codes.push_back(n.code);
  return codes;
}

void Recorder::Clear() {
  notes.clear();
  updates = 0;
  last_refresh = -1;
}

bool ValuesDialog::Make(int width, int height) {
  return Create(nullptr, u"Values", Velum::WS_POPUP, 0, CRect(100, 100, 100 + width, 100 + height)) != nullptr;
}

bool ValuesDialog::ShowAndPaint() {
  int before = Velum::Headless::PresentCount(GetSafeHwnd());
  ShowWindow(Velum::SW_SHOW);
  return Velum::Headless::PumpUntil([&] { return Velum::Headless::PresentCount(GetSafeHwnd()) > before; }, 2000);
}

bool ValuesDialog::WaitForPaint() {
  int before = Velum::Headless::PresentCount(GetSafeHwnd());
  return Velum::Headless::PumpUntil([&] { return Velum::Headless::PresentCount(GetSafeHwnd()) > before; }, 2000);
}

int ValuesDialog::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  notes.push_back({id, code, wParam, lParam});
  return 0;
}

std::vector<unsigned> ValuesDialog::Codes() const {
  std::vector<unsigned> codes;
  for (const Note& n : notes) codes.push_back(n.code);
  return codes;
}

void ValuesTestBase::SetUp() { Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(ProgramFolder())); }
void ValuesTestBase::TearDown() { Velum::Manager::SetProgramFolder(u""); }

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

bool RegisterProgramPicture(unsigned id, const std::string& skin_file) {
  static std::list<std::string> kept;  // resources must outlive their use
  std::ifstream in(ProgramFolder() + "skins/theme1/" + skin_file, std::ios::binary);
  if (!in) return false;
  kept.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Velum::RegisterProgramResource(id, u"PNG", kept.back().data(), kept.back().size());
  return true;
}

uint32_t Pixel(HWND hwnd, int x, int y) { return Velum::Headless::FramePixel(hwnd, x, y); }

}  // namespace ValuesTest
