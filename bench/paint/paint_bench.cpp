// Paint time of a 1280 x 720 dialog with 300 controls on the headless window
// system: a background picture, buttons drawing state strips, nine-part frames,
// rounded panels and gradients, each with a title, all cached.
//   full repaint:  the whole client area painted and presented, caches valid
//   hover repaint: one button changes its hover frame (a redraw request
//                  without dropping its cache) and its area is painted
// Medians and 95th percentiles of the runs; the cold full repaint (every
// cache rebuilt) is printed as well.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/host/window_system.h"
#include "ui/m_control_font.h"
#include "ui/m_dialog.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace {

using namespace Velum;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kRuns = 200;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
  double median;
  double p95;
};

Stats Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 95 / 100)]};
}

// A test control standing in for the real ones: it renders its picture and
// title into its cache on a refresh and copies the frame of its state out.
class BenchControl : public MControlFont {
 public:
  BenchControl(MObject* parent, unsigned id, CRect rect, int kind)
      : MControlFont(parent, id, rect, u"Item " + ToU16(id)), kind_(kind) {}

  void SetHover(bool hover) {
    state_ = hover ? 1 : 0;
    UpdateControl(0, 0);
  }

  void DrawControl(cairo_t* dc, const CRect&) override {
    int w = rect_.Width();
    int h = rect_.Height();
    if (!GetUpdate()) {
      // Two state pictures side by side: normal and hover.
      cairo_t* cache = UpdateMemDC(w * 2, h);
      MemBitmap().Clear(0);
      for (int state = 0; state < 2; ++state) {
        CRect cell(state * w, 0, state * w + w, h);
        switch (kind_) {
          case 0:
            DrawImageFrame(cache, state, cell, 0);
            break;
          case 1:
            DrawImageFrame(cache, state, cell, 6);
            break;
          case 2:
            MRender::DrawRoundRectange(cache, cell.left + 1, cell.top + 1, w - 2, h - 2, 6,
                                       state ? 0xFF3A8A96 : 0xFF285055, 1.5, true, 0xC0101820);
            break;
          default:
            MRender::DrawGradient(cache, cell, state ? 0xFF406080 : 0xFF203040, 0xFF101418, true);
            break;
        }
        MRender::DrawString(cache, title_, *GetGDIFont(), cell, StringFormat::SingleLine(), text_colour_);
      }
    }
    MRender::BitBlt(dc, rect_.left, rect_.top, w, h, MemBitmap().Surface(), state_ * w, 0, RasterOp::kBlend);
  }

 private:
  int kind_;
  int state_ = 0;
};

class BenchDialog : public MDialog {
 public:
  void InitUI(CRect) override {
    LoadBKImage(u"bench_bk.png");
    int cell_w = (kWidth - 40) / kColumns;
    int cell_h = (kHeight - 40) / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
      int x = 20 + (i % kColumns) * cell_w;
      int y = 20 + (i / kColumns) * cell_h;
      auto control = std::make_unique<BenchControl>(this, static_cast<unsigned>(100 + i),
                                                    CRect(x + 2, y + 2, x + cell_w - 2, y + cell_h - 2), i % 4);
      BenchControl* c = control.get();
      manager_.AddControl(std::move(control));
      if (i % 4 == 0) c->SetImage(u"bench_strip.png", 2);
      if (i % 4 == 1) c->SetImage(u"bench_frame.png", 2);
      controls.push_back(c);
    }
  }
  std::vector<BenchControl*> controls;
};

bool WritePictures(const std::filesystem::path& skin) {
  std::filesystem::create_directories(skin);
  auto save = [&](int w, int h, const char* name, void (*draw)(cairo_t*, int, int)) {
    Bitmap b(w, h);
    draw(b.Context(), w, h);
    return MRender::SaveBitmapToFile(b, Utf8ToUtf16((skin / name).string()));
  };
  return save(kWidth, kHeight, "bench_bk.png",
              [](cairo_t* cr, int w, int h) { MRender::DrawGradient(cr, CRect(0, 0, w, h), 0xFF0C1218, 0xFF1E3038, true); }) &&
         save(120, 40, "bench_strip.png",
              [](cairo_t* cr, int, int h) {
                MRender::DrawRoundRectange(cr, 1, 1, 58, h - 2, 5, 0xFF285055);
                MRender::DrawRoundRectange(cr, 61, 1, 58, h - 2, 5, 0xFF3A8A96);
              }) &&
         save(48, 24, "bench_frame.png", [](cairo_t* cr, int, int h) {
           MRender::DrawRoundRectange(cr, 0, 0, 24, h, 3, 0xFF6A7A80, 2, true, 0x80202830);
           MRender::DrawRoundRectange(cr, 24, 0, 24, h, 3, 0xFFA0C0C8, 2, true, 0x80304048);
         });
}

}  // namespace

int main() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velum-paint-bench-" + std::to_string(getpid()));
  if (!WritePictures(folder / "skins" / "theme1")) {
    std::fprintf(stderr, "cannot write the benchmark's pictures\n");
    return 1;
  }
  Manager::SetProgramFolder(Utf8ToUtf16(folder.string()));
  if (!InitWindowSystem("headless")) return 1;
  BenchDialog dialog;
  if (dialog.Create(nullptr, u"Paint", WS_POPUP, 0, CRect(0, 0, kWidth, kHeight)) == nullptr) return 1;
  PaintManager& m = dialog.GetPaintManager();
  CRect client = m.GetClientRect();
  m.RenderFrame(client);  // fills every cache once

  std::vector<double> full, cold, hover;
  for (int i = 0; i < kRuns; ++i) {
    Clock::time_point start = Clock::now();
    m.RenderFrame(client);
    full.push_back(Ms(Clock::now() - start));
  }
  for (int i = 0; i < kRuns / 4; ++i) {
    for (BenchControl* c : dialog.controls) c->SetUpdate(0, 0);
    Clock::time_point start = Clock::now();
    m.RenderFrame(client);
    cold.push_back(Ms(Clock::now() - start));
  }
  HWND hwnd = dialog.GetSafeHwnd();
  BenchControl* button = dialog.controls[7 * kColumns + 8];
  for (int i = 0; i < kRuns; ++i) {
    Clock::time_point start = Clock::now();
    button->SetHover(i % 2 == 0);
    RECT update;
    if (GetUpdateRect(hwnd, &update, 0)) {
      ValidateRect(hwnd, nullptr);
      m.RenderFrame(CRect(update.left, update.top, update.right, update.bottom));
    }
    hover.push_back(Ms(Clock::now() - start));
  }
  if (m.GetPaintCount() != 1 + kRuns + kRuns / 4 + kRuns) {
    std::fprintf(stderr, "a hover change painted nothing\n");
    return 1;
  }
  Stats f = Summarise(full);
  Stats c = Summarise(cold);
  Stats h = Summarise(hover);
  std::printf("full repaint: %.3f ms\n", f.median);
  std::printf("full repaint p95: %.3f ms\n", f.p95);
  std::printf("hover repaint: %.3f ms\n", h.median);
  std::printf("hover repaint p95: %.3f ms\n", h.p95);
  std::printf("full repaint, caches rebuilt: %.3f ms (p95 %.3f ms)\n", c.median, c.p95);
  dialog.DestroyWindow();
  ShutdownWindowSystem();
  std::filesystem::remove_all(folder);
  return 0;
}
