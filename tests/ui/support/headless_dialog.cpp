/*
 * Implements the test dialog's helpers on the headless window system. Make creates a popup window,
 * and ShowAndPaint and WaitForPaint pump the queue until the window's present count rises. The Add
 * helpers place controls at the top level or inside a new panel. OnMessage appends every control
 * notification to notes, which Codes, Of and With filter in arrival order. The input helpers
 * inject mouse events and pump once, so the handlers have run before they return.
 */
#include "ui/support/headless_dialog.h"

#include "ui/controls/m_panel.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"

namespace VelumTest {

namespace Headless = Velum::Headless;

namespace {
// The bound on each paint wait; when no present arrives in time, the wait returns false instead of
// hanging.
constexpr int kPaintWaitMs = 2000;
}  // namespace

// Lets gtest print Note values in failure messages.
std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{id " << n.id << ", code " << n.code << ", w " << n.w << ", l " << n.l << "}";
}

bool HeadlessDialog::Make(int width, int height, int x, int y) {
  // The size becomes a rectangle anchored at x, y; Make(300, 200) at the default position gives
  // CRect(100, 100, 400, 300).
  return Create(nullptr, title_.c_str(), Velum::WS_POPUP, 0, Velum::CRect(x, y, x + width, y + height)) != nullptr;
}

bool HeadlessDialog::ShowAndPaint() {
  // The count is read before showing, so a present triggered by ShowWindow itself still counts as
  // a rise above before.
  int before = Headless::PresentCount(GetSafeHwnd());
  ShowWindow(Velum::SW_SHOW);
  return Headless::PumpUntil([&] { return Headless::PresentCount(GetSafeHwnd()) > before; }, kPaintWaitMs);
}

bool HeadlessDialog::WaitForPaint() {
  int before = Headless::PresentCount(GetSafeHwnd());
  // A change must be pending; without one no new present comes, and this returns false after the
  // 2000 ms bound.
  return Headless::PumpUntil([&] { return Headless::PresentCount(GetSafeHwnd()) > before; }, kPaintWaitMs);
}

Velum::MPanel* HeadlessDialog::AddPanel(unsigned id, Velum::CRect rect) {
  return Add(std::make_unique<Velum::MPanel>(this, id, rect, 1));
}

Velum::MControl* HeadlessDialog::AddInPanel(const std::u16string& class_name, unsigned id, Velum::CRect rect,
                                            Velum::CRect inner, const std::u16string& title) {
  // The panel takes id + 1000, so control 5 sits in panel 1005; the control is created through the
  // panel rather than at the top level, and only the control's pointer is returned.
  return AddPanel(id + 1000, rect)->CreateControl(class_name, id, inner, title, 1, 1);
}

int HeadlessDialog::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  // Every notification is kept and answered with 0.
  notes.push_back({id, code, wParam, lParam});
  return 0;
}

std::vector<unsigned> HeadlessDialog::Codes() const {
  std::vector<unsigned> codes;
  for (const Note& n : notes) codes.push_back(n.code);
  return codes;
}

// Each filter copies the matching entries in arrival order, duplicates included; no match gives an
// empty vector.
std::vector<unsigned> HeadlessDialog::Codes(unsigned id) const {
  std::vector<unsigned> codes;
  for (const Note& n : notes) {
    if (n.id == id) codes.push_back(n.code);
  }
  return codes;
}

std::vector<Note> HeadlessDialog::Of(unsigned id) const {
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (n.id == id) out.push_back(n);
  }
  return out;
}

std::vector<Note> HeadlessDialog::With(unsigned code) const {
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (n.code == code) out.push_back(n);
  }
  return out;
}

void HeadlessDialog::ClickAt(int x, int y) {
  Headless::ClickAt(GetSafeHwnd(), x, y);
  // One pump after the injected click delivers both the press and the release, so the control's
  // handlers have run when this returns.
  Headless::PumpMessages();
}

void HeadlessDialog::RightClickAt(int x, int y) {
  Headless::ClickAt(GetSafeHwnd(), x, y, Headless::Button::Right);
  Headless::PumpMessages();
}

void HeadlessDialog::MoveTo(int x, int y) {
  Headless::MouseMoveTo(GetSafeHwnd(), x, y);
  Headless::PumpMessages();
}

void HeadlessDialog::PressAt(int x, int y) {
  Headless::MouseMoveTo(GetSafeHwnd(), x, y);
  // MouseDown takes no point, so the move before it decides where the press lands; the button
  // stays down until Release.
  Headless::MouseDown(Headless::Button::Left);
  Headless::PumpMessages();
}

void HeadlessDialog::Release() {
  // The release happens wherever the pointer is now, so a MoveTo between PressAt and Release gives
  // a release outside the pressed control.
  Headless::MouseUp(Headless::Button::Left);
  Headless::PumpMessages();
}

}  // namespace VelumTest
