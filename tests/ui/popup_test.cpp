// Menus, pop-ups and dragging a picture between windows, on the headless
// window system.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ui/drag_session.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_dialog.h"
#include "ui/m_popup_wnd.h"
#include "ui/menu_wnd.h"
#include "ui/notify_codes.h"

namespace Velum {
namespace {

// The headless window system is started once for the whole test program and shut down after the
// last test; a failed start fails the environment's set-up.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(InitWindowSystem("headless")); }
  void TearDown() override { ShutdownWindowSystem(); }
};
// The environment is registered during static initialisation, before any test runs; gtest takes
// ownership of it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

constexpr UINT kMenuMessage = WM_APP + 25;

class OwnerDialog : public MDialog {
 public:
  // Menu reports are recorded as raw wParam, lParam pairs; STM_SETIMAGE is treated as a drop whose
  // lParam holds the dropped Bitmap, and a null bitmap records an empty size and pixel 0.
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == kMenuMessage) menu_reports.push_back({wParam, lParam});
    if (msg == STM_SETIMAGE) {
      auto* bitmap = reinterpret_cast<Bitmap*>(lParam);
      dropped_size = bitmap ? CSize(bitmap->Width(), bitmap->Height()) : CSize();
      dropped_pixel = bitmap ? bitmap->Pixel(0, 0) : 0;
      ++drops;
      return 0;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
  }
  // Control notifications are recorded as id and code, so a test can show that no click was
  // reported.
  int OnMessage(unsigned id, unsigned code, unsigned, intptr_t) override {
    notes.push_back({id, code});
    return 0;
  }
  HWND Make(CRect rect) { return Create(nullptr, u"Owner", WS_POPUP, 0, rect); }

  std::vector<std::pair<WPARAM, LPARAM>> menu_reports;
  std::vector<std::pair<unsigned, unsigned>> notes;
  CSize dropped_size;
  uint32_t dropped_pixel = 0;
  int drops = 0;
};

// Drains the queue, giving the window's PreTranslateMessage the first look at each message and
// dispatching only what it does not consume.
void Pump(MWindow& window) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!window.PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

TEST(Menu, ReportsToItsOwnerAndClosesItself) {
  OwnerDialog owner;
  ASSERT_NE(owner.Make(CRect(100, 100, 500, 400)), nullptr);
  owner.ShowWindow(SW_SHOW);
  // The menu is never deleted here: when it closes it deletes itself, which is why a raw new is
  // used.
  auto* menu = new MenuWnd(&owner);
  HWND hwnd = menu->Create(owner.GetSafeHwnd(), POINT{150, 160}, kMenuMessage, 30, 200, kBackModeFrame);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetClassName(hwnd), u"Menu Window");
  EXPECT_EQ(GetWindowText(hwnd), u"Menu Window");
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 160);
  EXPECT_EQ(r.right - r.left, 200);
  // A menu with no items is exactly its two margins high.
  EXPECT_EQ(r.bottom - r.top, 2 * MenuWnd::kMargin) << "no items yet: the two margins";
  EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));

  // An item's report goes to the owner as the menu's message; a click closes.
  menu->OnBaseMessage(606, kNotifyCheck, 1, 0);
  // The owner receives the menu's message with the notification's third argument as wParam and the
  // item id as lParam: the check report arrives as (1, 606), the click as (0, 607).
  menu->OnBaseMessage(607, kNotifyClick, 0, 0);
  Pump(owner);
  ASSERT_EQ(owner.menu_reports.size(), 2u);
  EXPECT_EQ(owner.menu_reports[0], (std::pair<WPARAM, LPARAM>{1, 606}));
  EXPECT_EQ(owner.menu_reports[1], (std::pair<WPARAM, LPARAM>{0, 607}));
  EXPECT_FALSE(IsWindow(hwnd)) << "the menu closed (and deleted itself)";
  owner.DestroyWindow();
}

TEST(Menu, ClosesWhenDeactivated) {
  OwnerDialog owner;
  ASSERT_NE(owner.Make(CRect(100, 100, 500, 400)), nullptr);
  owner.ShowWindow(SW_SHOW);
  auto* menu = new MenuWnd(&owner);
  HWND hwnd = menu->Create(owner.GetSafeHwnd(), POINT{150, 160}, kMenuMessage, 30, 200, kBackModeFrame);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  // The menu has to be active first; the pump delivers the activation before the owner takes it
  // back.
  SetActiveWindow(hwnd);
  Pump(owner);
  ASSERT_TRUE(IsWindow(hwnd));
  SetActiveWindow(owner.GetSafeHwnd());
  Pump(owner);
  EXPECT_FALSE(IsWindow(hwnd));
  owner.DestroyWindow();
}

class Listener : public MControl {
 public:
  using MControl::MControl;
  void DrawControl(cairo_t*, const CRect&) override {}
  // The listener returns 9 and records its four arguments, so a test can tell that a call reached
  // it and what it received.
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override {
    got = {id, code, wParam, static_cast<unsigned>(lParam)};
    return 9;
  }
  std::vector<unsigned> got;
};

TEST(Popup, ReportsToItsParentObject) {
  Listener combo(nullptr, 3, CRect());
  MPopupWnd popup;
  popup.SetParent(&combo);
  // The popup forwards code 22 with 4 and 5 to its parent object with id 0, and passes the
  // parent's return value back.
  EXPECT_EQ(popup.SendMessageToParent(22, 4, 5), 9);
  EXPECT_EQ(combo.got, (std::vector<unsigned>{0, 22, 4, 5}));
  ASSERT_NE(popup.Create(nullptr, u"", WS_POPUP, 0, CRect(0, 0, 50, 50)), nullptr);
  EXPECT_TRUE(popup.GetPaintManager().IsInitialised());
  HWND hwnd = popup.GetSafeHwnd();
  // Closing is asynchronous: the window still exists until the pump handles the queued close.
  popup.CloseWindow();
  Headless::PumpMessages();
  EXPECT_FALSE(IsWindow(hwnd));
}

// A control that can be dragged out as a 30 x 20 red picture.
class Draggable : public MControl {
 public:
  // Drag and drop is switched on at construction; the press handler returns 1 so the control keeps
  // the mouse, and the release handler reports a click only when the release lands inside the
  // control.
  Draggable(MObject* parent, unsigned id, CRect rect) : MControl(parent, id, rect) { SetDragDrop(1); }
  void DrawControl(cairo_t*, const CRect&) override {}
  int OnControlLButtonDown(unsigned, CPoint) override { return 1; }
  int OnControlLButtonUp(unsigned, CPoint p) override {
    if (rect_.PtInRect(p)) SendMessageW(kNotifyClick);
    return 1;
  }
  // The drop picture is a fresh 30 x 20 opaque red bitmap, which the target's size and pixel
  // checks expect.
  std::unique_ptr<Bitmap> GetControlDropBitmap() override {
    auto b = std::make_unique<Bitmap>(30, 20);
    b->Clear(0xFFFF0000);
    return b;
  }
};

// The source spans 0..300 and the target 400..700, so the release at screen (550, 150) lands
// inside the target.
TEST(DragDrop, APictureDraggedOntoAnotherWindowArrivesThere) {
  OwnerDialog source;
  OwnerDialog target;
  ASSERT_NE(source.Make(CRect(0, 0, 300, 300)), nullptr);
  ASSERT_NE(target.Make(CRect(400, 0, 700, 300)), nullptr);
  source.ShowWindow(SW_SHOW);
  target.ShowWindow(SW_SHOW);
  source.GetPaintManager().AddControl(std::make_unique<Draggable>(&source, 5, CRect(10, 10, 100, 100)));

  Headless::MouseMoveTo(source.GetSafeHwnd(), 50, 50);
  Headless::MouseDown(Headless::Button::Left);
  // The first pump handles the press at (50, 50), inside the draggable control's 10..100 square.
  Pump(source);
  // The drag loop runs inside the next pump; another thread plays the user,
  // once the drag picture shows.
  std::atomic<bool> dragged{false};
  // The drag loop blocks the main thread inside the pump, so the user's move and release come from
  // this thread; it releases even if no drag picture showed within 5 s, so the loop cannot wait
  // forever, and the flag tells whether the picture was seen.
  std::thread user([&] {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         std::chrono::steady_clock::now() < end;) {
      if (FindWindow(u"VelumDragImage", nullptr) != nullptr) {
        dragged = true;
        break;
      }
      std::this_thread::yield();
    }
    Headless::MouseMove(POINT{550, 150});
    Headless::MouseUp(Headless::Button::Left);
  });
  // A one-pixel move with the button held starts the drag, whose loop runs inside the pump below.
  Headless::MouseMoveTo(source.GetSafeHwnd(), 51, 51);
  ASSERT_TRUE(Headless::PumpUntil([&] { return target.drops > 0; }, 5000));
  user.join();
  EXPECT_TRUE(dragged);
  EXPECT_EQ(target.drops, 1);
  EXPECT_EQ(target.dropped_size, CSize(30, 20));
  EXPECT_EQ(target.dropped_pixel, 0xFFFF0000u);
  // Pumping the source once more delivers any click it might have queued, so the empty
  // notification list is meaningful.
  Pump(source);
  EXPECT_TRUE(source.notes.empty()) << "a drag is not a click";
  EXPECT_EQ(FindWindow(u"VelumDragImage", nullptr), nullptr) << "the drag picture is gone";
  source.DestroyWindow();
  target.DestroyWindow();
}

// The table: with no keys the first allowed effect is taken, copy before move before link; Ctrl
// asks for copy, Shift for move, Shift with Ctrl for link; when the asked effect is not allowed
// the result is none.
TEST(DragDrop, DropEffectsFollowTheKeys) {
  const struct {
    unsigned keys, allowed, effect;
  } table[] = {
      {0, kDropCopy | kDropMove, kDropCopy},           {0, kDropMove, kDropMove},
      {0, kDropLink, kDropLink},                       {MK_CONTROL, kDropCopy | kDropMove, kDropCopy},
      {MK_SHIFT, kDropCopy | kDropMove, kDropMove},    {MK_SHIFT | MK_CONTROL, kDropCopy | kDropLink, kDropLink},
      {MK_SHIFT | MK_CONTROL, kDropCopy, kDropNone},   {MK_CONTROL, kDropMove, kDropNone},
  };
  for (const auto& row : table) {
    EXPECT_EQ(CIDropTarget::ChooseEffect(row.keys, row.allowed), row.effect) << row.keys << " " << row.allowed;
  }
}

}  // namespace
}  // namespace Velum
