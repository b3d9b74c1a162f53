// Paint time of a 1280 x 720 dialog of 300 real controls on the headless
// window system, with the shipped skin: the main background picture, the
// keyboard view with the 104 keys of a shipped layout, two background areas,
// and a grid of buttons with skin strips, image buttons, text buttons, texts,
// check and radio buttons, sliders, progress bars and edit fields, all made
// by class name.
//   full repaint:  the whole client area painted and presented, caches valid
//   hover repaint: the pointer enters or leaves one button (a redraw request
//                  without dropping its cache) and its area is painted
// Medians and 95th percentiles of the runs; the cold full repaint (every
// cache rebuilt) is printed as well.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ui/controls/c_area.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_progress.h"
#include "ui/controls/m_slider.h"
#include "ui/host/window_system.h"
#include "ui/m_dialog.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace {

using namespace Velum;
using Clock = std::chrono::steady_clock;

// The dialog's size; the grid keeps 20 px margins at the left, right and top and 10 px at the
// bottom.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The keyboard view counts as one, so the grid adds at most 299 controls.
constexpr int kControls = 300;  // the keyboard view and the grid
// Each cell is inset by 2 px on every side, so neighbouring controls are 46 x 28 with a 4 px gap
// between them.
constexpr int kCellWidth = 50;
constexpr int kCellHeight = 32;
// Full and hover repaints each run kRuns times; the cold repaint runs kRuns / 4 times, 50 here.
constexpr int kRuns = 200;
// Grid cells that intersect this rectangle are skipped, so no control covers the keyboard view.
const CRect kKeyboardRect(190, 40, 1090, 340);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
  double median;
  double p95;
};

// Sorts a copy and picks samples rather than interpolating: with 200 samples the median is element
// 100 and the p95 is element 190, clamped to the last element.
Stats Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 95 / 100)]};
}

// Returns the first quoted value of name="…" in the tag, or an empty string when the attribute is
// absent; the \b keeps "code" from matching inside a longer attribute name.
std::string Attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  return std::regex_search(element, m, std::regex("\\b" + name + "=\"([^\"]*)\"")) ? m[1].str() : std::string();
}

// The keys of the shipped layout, as the program's layout loader gives them.
int AddLayoutKeys(KeyboardCtrl& view, const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string xml = text.str();
  // Matches only opening <key …> tags; each match is one key, whatever the surrounding nesting.
  std::regex key_re("<key [^>]*>");
  int count = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), key_re); it != std::sregex_iterator(); ++it) {
    std::string k = it->str();
    int l = 0, t = 0, w = 0, h = 0;
    // The rect attribute holds left#top#width#height; fields that are missing or unparsed stay 0,
    // and width and height are turned into right and bottom below.
    std::sscanf(Attribute(k, "rect").c_str(), "%d#%d#%d#%d", &l, &t, &w, &h);
    // The code is read as hex; an absent attribute gives 0.
    uint32_t code = static_cast<uint32_t>(std::strtoul(Attribute(k, "code").c_str(), nullptr, 16));
    view.AddKeyItem(Utf8ToUtf16(Attribute(k, "name")), Utf8ToUtf16(Attribute(k, "desc")), code,
                    CRect(l, t, l + w, t + h), u"");
    // Blue in the low byte and a green byte that steps by 37 per key, so neighbouring keys differ:
    // key 7 gives 259 % 256 = 3, colour 0x0003FF.
    view.SetKeyColor(code, 0x0000FF | (static_cast<uint32_t>(count * 37 % 256) << 8));
    ++count;
  }
  return count;
}

class BenchDialog : public MDialog {
 public:
  // Any failed creation returns early and leaves controls at 0, which main reports as a missing
  // skin or layout.
  void InitUI(CRect) override {
    LoadBKImage(u"main_bkg.png");
    auto* back = dynamic_cast<CArea*>(CreateArea(u"CArea", 1, CRect(10, 350, 1270, 712), u"", 1, 1));
    auto* side = dynamic_cast<CArea*>(CreateArea(u"CArea", 2, CRect(10, 30, 180, 345), u"", 1, 1));
    if (back == nullptr || side == nullptr) return;
    back->SetTransparent(0, 0, 0x281810);
    back->SetFrame(1, 0xFF285055);
    side->SetTransparent(30, 70, 0x402818);

    keyboard = dynamic_cast<KeyboardCtrl*>(CreateControl(u"KeyboardCtrl", 10, kKeyboardRect, u"", 1, 1));
    if (keyboard == nullptr) return;
    keyboard->SetKeyboardImage(u"keyboard\\T880.png");
    keyboard->SetWidthAndHeight(kKeyboardRect.Width(), kKeyboardRect.Height());
    keys = AddLayoutKeys(*keyboard, ORVANE_PROGRAM_DIR "/layouts/T880.xml");
    keyboard->SetKeyboardCtrlMode(KeyboardCtrl::kModeMusic);

    // Ids start above the areas' 1 and 2 and the keyboard's 10; id advances even when Make fails,
    // so ids can skip.
    unsigned id = 100;
    // Starts at 1 for the keyboard view, so made reaching kControls means 299 grid controls.
    int made = 1;
    for (int y = 20; y + kCellHeight <= kHeight - 10 && made < kControls; y += kCellHeight) {
      for (int x = 20; x + kCellWidth <= kWidth - 20 && made < kControls; x += kCellWidth) {
        CRect cell(x + 2, y + 2, x + kCellWidth - 2, y + kCellHeight - 2);
        if (cell.Intersects(kKeyboardRect)) continue;
        // Make receives the count of controls made, not the cell index, so a failure retries the
        // same kind of control in the next cell.
        if (Make(id++, cell, made)) ++made;
      }
    }
    controls = made;
  }

  bool Make(unsigned id, CRect cell, int n) {
    std::u16string title = u"Item " + ToU16(static_cast<long long>(n));
    // The kind cycles every ten controls; for example n = 15 gives case 5, an MButton with the
    // record-time image.
    switch (n % 10) {
      case 0:
      case 5: {
        auto* b = dynamic_cast<MButton*>(CreateControl(u"MButton", id, cell, u"Apply", 1, 1));
        if (b == nullptr) return false;
        b->SetImage(n % 10 == 0 ? u"btn_apply.png" : u"btn_record_time.png", 4);
        // Kept so main can pick a button for the hover runs.
        buttons.push_back(b);
        return true;
      }
      case 1: {
        auto* b = dynamic_cast<MControlFont*>(CreateControl(u"CImageButton", id, cell, u"", 1, 1));
        return b != nullptr && b->SetImage(u"imgbtn_add.png", 4);
      }
      case 2: {
        auto* t = dynamic_cast<MControlFont*>(CreateControl(u"MText", id, cell, title, 1, 1));
        if (t == nullptr) return false;
        t->SetAlignment(1, 4);
        return true;
      }
      case 3: {
        auto* c = dynamic_cast<CCheckButton*>(CreateControl(u"CCheckButton", id, cell, u"On", 1, 1));
        if (c == nullptr || !c->SetImage(u"btn_checkbox.png", 8)) return false;
        // Checked only when n % 20 == 3, so n = 3 and 23 are checked and n = 13 is not.
        c->SetCheck(n % 20 == 3);
        return true;
      }
      case 4: {
        auto* r = dynamic_cast<CRadioButton*>(CreateControl(u"CRadioButton", id, cell, u"Fn", 1, 1));
        if (r == nullptr || !r->SetImage(u"btn_radiobox.png", 8)) return false;
        // Radio buttons share a group per block of 20: n = 4 and 14 join "bench0", n = 24 and 34
        // join "bench1".
        r->SetGroupName(u"bench" + ToU16(static_cast<long long>(n / 20)));
        return true;
      }
      case 6: {
        auto* s = dynamic_cast<MSlider*>(CreateControl(u"MSlider", id, cell, u"", 1, 1));
        if (s == nullptr || !s->SetImage(u"img_slider_back.png", 1) || !s->SetThumbImage(u"img_thumb.png")) {
          return false;
        }
        s->SetShowText(0);
        s->SetMaxProgress(100);
        s->SetProgress(n % 100);
        return true;
      }
      case 7: {
        auto* p = dynamic_cast<MProgress*>(CreateControl(u"MProgress", id, cell, u"", 1, 1));
        if (p == nullptr) return false;
        p->SetProgress(n % 100);
        p->EnableShowText(1);
        return true;
      }
      case 8: {
        auto* e = dynamic_cast<MControlFont*>(CreateControl(u"MEdit", id, cell, title, 1, 1));
        return e != nullptr && e->SetImage(u"img_edit.png", 4);
      }
      default:
        return CreateControl(u"CTextButton", id, cell, u"Reset", 1, 1) != nullptr;
    }
  }

  KeyboardCtrl* keyboard = nullptr;
  std::vector<MButton*> buttons;
  int keys = 0;
  int controls = 0;
};

// Packs x into the low 16 bits and y into the high 16 bits, the mouse message layout: (100, 50)
// gives 0x00320064.
LPARAM Point(int x, int y) { return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x)); }

}  // namespace

int main() {
  Manager::SetProgramFolder(Utf8ToUtf16(ORVANE_PROGRAM_DIR "/"));
  if (!InitWindowSystem("headless")) return 1;
  BenchDialog dialog;
  if (dialog.Create(nullptr, u"Paint", WS_POPUP, 0, CRect(0, 0, kWidth, kHeight)) == nullptr) return 1;
  if (dialog.controls != kControls || dialog.keys == 0 || dialog.buttons.empty()) {
    std::fprintf(stderr, "the skin or the layout is missing: %d controls, %d keys\n", dialog.controls, dialog.keys);
    return 1;
  }
  PaintManager& m = dialog.GetPaintManager();
  CRect client = m.GetClientRect();
  // Warms every cache, so the timed full repaints measure the cached path.
  m.RenderFrame(client);  // fills every cache once
  // Baseline for the paint-count check after all runs.
  int paints = m.GetPaintCount();

  std::vector<double> full, cold, hover;
  for (int i = 0; i < kRuns; ++i) {
    Clock::time_point start = Clock::now();
    m.RenderFrame(client);
    full.push_back(Ms(Clock::now() - start));
  }
  for (int i = 0; i < kRuns / 4; ++i) {
    // Dropping each area's and control's cache before timing makes every cold run rebuild them
    // all.
    for (MControl* c : m.GetAreas()) c->SetUpdate(0, 0);
    for (MControl* c : m.GetControls()) c->SetUpdate(0, 0);
    Clock::time_point start = Clock::now();
    m.RenderFrame(client);
    cold.push_back(Ms(Clock::now() - start));
  }
  HWND hwnd = dialog.GetSafeHwnd();
  // Clears any pending update region, so GetUpdateRect below sees only what the hover change
  // invalidated.
  ValidateRect(hwnd, nullptr);
  // The middle button lies in the grid, away from the first and last cells.
  MButton* button = dialog.buttons[dialog.buttons.size() / 2];
  CRect r = button->GetRect();
  LPARAM inside = Point(r.CenterPoint().x, r.CenterPoint().y);
  LPARAM outside = Point(r.left - 2, r.CenterPoint().y);  // the gap between two cells
  int hovers = 0;
  for (int i = 0; i < kRuns; ++i) {
    Clock::time_point start = Clock::now();
    // Even runs move inside and odd runs outside, so every run changes the hover state; the time
    // includes the message's dispatch.
    SendMessage(hwnd, WM_MOUSEMOVE, 0, i % 2 == 0 ? inside : outside);
    RECT update;
    if (GetUpdateRect(hwnd, &update, 0)) {
      // Validated before rendering, so the next run starts with an empty update region.
      ValidateRect(hwnd, nullptr);
      m.RenderFrame(CRect(update.left, update.top, update.right, update.bottom));
      ++hovers;
    }
    hover.push_back(Ms(Clock::now() - start));
  }
  // Expects 200 full, 50 cold and 200 hover renders after the baseline, and every one of the 200
  // mouse moves to have left something to paint.
  if (m.GetPaintCount() != paints + kRuns + kRuns / 4 + kRuns || hovers != kRuns) {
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
  return 0;
}
