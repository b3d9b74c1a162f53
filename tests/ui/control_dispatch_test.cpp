// Mouse, key, wheel and timer dispatch down the control tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/m_control.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {
namespace {

// Stands in as the parent of the tested controls: every notification code sent up is appended to
// codes, but only the last one's id, wParam and lParam are kept; it always answers 0.
class Owner : public MObject {
 public:
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override {
    codes.push_back(code);
    last_id = id;
    last_w = wParam;
    last_l = lParam;
    return 0;
  }
  std::vector<unsigned> codes;
  unsigned last_id = 0, last_w = 0;
  intptr_t last_l = 0;
};

// A control that logs what reaches its own handlers.
class Probe : public MControl {
 public:
  Probe(MObject* parent, unsigned id, CRect rect, std::vector<std::string>* log)
      : MControl(parent, id, rect), log_(log) {}
  void DrawControl(cairo_t*, const CRect&) override {}

  int OnControlMouseMove(unsigned, CPoint p) override { return Note("move", p, move_result); }
  int OnControlLButtonDown(unsigned, CPoint p) override { return Note("down", p, 1); }
  int OnControlLButtonUp(unsigned, CPoint p) override { return Note("up", p, 1); }
  int OnControlLButtonDblClk(unsigned, CPoint p) override { return Note("dbl", p, 1); }
  int OnControlRButtonDown(unsigned, CPoint p) override { return Note("rdown", p, 1); }
  int OnControlScroll(int, unsigned flags, CPoint p) override {
    last_flags = flags;
    return Note("wheel", p, wheel_result);
  }
  int OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags) override {
    // The base handler is asked first, so a registered accelerator is logged as accel and wins
    // over takes_key; otherwise only the key equal to takes_key is taken, and any other key
    // returns 0 so dispatch goes on.
    if (MControl::OnControlKeyDown(key, repeat, flags)) return Note("accel", {}, 1);
    return key == takes_key ? Note("key", {}, 1) : 0;
  }
  int OnControlTimer() override {
    ++ticks;
    return tick_result;
  }
  int SetControlFocus(int focus) override {
    focused_ = focus;
    return MControl::SetControlFocus(focus);
  }

  int move_result = 1;
  int wheel_result = 0;
  int tick_result = 0;
  unsigned takes_key = 0;
  unsigned last_flags = 0;
  int ticks = 0;
  CPoint last_point;

 private:
  // Each handler appends id:what to the shared log in call order, so tests compare whole sequences
  // to see which controls were reached; the result passed in decides whether the event counts as
  // taken.
  int Note(const char* what, CPoint p, int result) {
    last_point = p;
    log_->push_back(std::to_string(id_) + ":" + what);
    return result;
  }
  std::vector<std::string>* log_;
};

// A panel scrolled by (dx, dy): its children live in content coordinates.
class ScrolledPanel : public Probe {
 public:
  using Probe::Probe;
  // Turns a panel point into a content point by adding the scroll offset: with dy = 300 the press
  // at (10, 20) reaches content children as (10, 320).
  bool OnMousePointChange(CPoint point, CPoint& out) override {
    out = CPoint(point.x + dx, point.y + dy);
    return true;
  }
  int dx = 0, dy = 0;
};

// Builds a child that the parent's list owns and returns a raw pointer, valid while the parent
// keeps the child; the overlap tests rely on the order in which children are added.
template <class T>
T* Add(MControl& parent, unsigned id, CRect rect, std::vector<std::string>* log) {
  auto child = std::make_unique<T>(&parent, id, rect, log);
  T* raw = child.get();
  parent.AddControl(std::move(child));
  return raw;
}

class Dispatch : public ::testing::Test {
 protected:
  Owner owner;
  std::vector<std::string> log;
  PaintManager manager;  // outlives the controls attached to it
  // Declared last so it is destroyed first, before the manager, the log its probes write to and
  // the owner it reports to.
  Probe root{&owner, 100, CRect(0, 0, 200, 200), &log};
};

// Both children contain (40, 40) and the later one, 1002, takes the press; (15, 15) lies only in
// 1001, yet the move and release while pressed still go to 1002.
TEST_F(Dispatch, LaterOverlappingChildWinsThePressAndTheGesture) {
  Probe* first = Add<Probe>(root, 1001, CRect(10, 10, 60, 60), &log);
  Probe* second = Add<Probe>(root, 1002, CRect(30, 30, 90, 90), &log);
  root.OnLButtonDown(0, {40, 40});
  EXPECT_EQ(root.GetHotChild(), second);
  EXPECT_EQ(log, std::vector<std::string>{"1002:down"});
  log.clear();
  // While pressed the gesture stays with the hot child, wherever it goes.
  root.OnMouseMove(MK_LBUTTON, {15, 15});
  EXPECT_EQ(log, std::vector<std::string>{"1002:move"});
  log.clear();
  root.OnLButtonUp(0, {15, 15});
  EXPECT_EQ(log, std::vector<std::string>{"1002:up"});
  EXPECT_EQ(second->IsPressed(), 0);
  (void)first;
}

TEST_F(Dispatch, HoverFollowsTheLastChildUnderThePoint) {
  Add<Probe>(root, 1001, CRect(10, 10, 60, 60), &log);
  Probe* second = Add<Probe>(root, 1002, CRect(30, 30, 90, 90), &log);
  EXPECT_EQ(root.OnMouseMove(0, {40, 40}), 1);
  EXPECT_EQ(root.GetHotChild(), second);
  log.clear();
  root.OnMouseMove(0, {45, 45});
  EXPECT_EQ(log, std::vector<std::string>{"1002:move"}) << "the hot child alone takes moves inside it";
  log.clear();
  root.OnMouseMove(0, {15, 15});
  EXPECT_EQ(root.GetHotChild()->GetControlID(), 1001u);
  // Every child saw the move that changed the hot child (to leave its hover).
  EXPECT_NE(std::find(log.begin(), log.end(), "1002:move"), log.end());
  // (150, 150) is inside the 200 by 200 root but outside both children, so no child stays hot.
  root.OnMouseMove(0, {150, 150});
  EXPECT_EQ(root.GetHotChild(), nullptr);
}

// All four children cover (50, 50), but the hidden, disabled and non-responding ones are passed
// over, so the first one, under, takes the press.
TEST_F(Dispatch, HiddenDisabledOrDeafChildrenTakeNoPress) {
  Probe* under = Add<Probe>(root, 1001, CRect(0, 0, 100, 100), &log);
  Probe* hidden = Add<Probe>(root, 1002, CRect(0, 0, 100, 100), &log);
  Probe* disabled = Add<Probe>(root, 1003, CRect(0, 0, 100, 100), &log);
  Probe* deaf = Add<Probe>(root, 1004, CRect(0, 0, 100, 100), &log);
  hidden->SetVisible(0);
  disabled->SetEnabled(0);
  deaf->SetRresponse(0);
  root.OnLButtonDown(0, {50, 50});
  EXPECT_EQ(root.GetHotChild(), under);
  log.clear();
  // A point inside the root with no child there presses the root itself; a point outside its 200
  // by 200 rectangle releases it.
  root.OnLButtonDown(0, {150, 150});
  EXPECT_EQ(log, std::vector<std::string>{"100:down"}) << "no child there: the control itself";
  EXPECT_EQ(root.IsPressed(), 1);
  root.OnLButtonDown(0, {250, 250});
  EXPECT_EQ(root.IsPressed(), 0) << "pressed only for points inside";
}

// The panel is scrolled down by 300, so a row at content y 300 to 340 is hit by a press at panel y
// 20. Children with ids 1 and 2 are hit with the untranslated point instead: translated, (195, 20)
// would be (195, 320), outside the bar's y 0 to 200.
TEST_F(Dispatch, ScrollBarIdsGetTheUntranslatedPoint) {
  ScrolledPanel* panel = Add<ScrolledPanel>(root, 50, CRect(0, 0, 200, 200), &log);
  panel->dx = 0;
  panel->dy = 300;
  Probe* bar = Add<Probe>(*panel, 1, CRect(190, 0, 200, 200), &log);
  Probe* hbar = Add<Probe>(*panel, 2, CRect(0, 190, 190, 200), &log);
  Probe* row = Add<Probe>(*panel, 7, CRect(0, 300, 190, 340), &log);

  root.OnLButtonDown(0, {10, 20});
  EXPECT_EQ(panel->GetHotChild(), row) << "content point (10, 320)";
  EXPECT_EQ(row->last_point, CPoint(10, 320));
  root.OnLButtonUp(0, {10, 20});

  root.OnLButtonDown(0, {195, 20});
  EXPECT_EQ(panel->GetHotChild(), bar);
  EXPECT_EQ(bar->last_point, CPoint(195, 20)) << "the vertical bar sits on the panel, not the content";
  root.OnLButtonUp(0, {195, 20});

  root.OnLButtonDown(0, {20, 195});
  EXPECT_EQ(panel->GetHotChild(), hbar);
  EXPECT_EQ(hbar->last_point, CPoint(20, 195));
}

// With the double-click flags off, a double click reaches the child as a plain press; with
// SetDblClk and SetNotifyDblClk on, its double-click handler runs.
TEST_F(Dispatch, DoubleClickWithoutDoubleClicksIsAPress) {
  Probe* child = Add<Probe>(root, 1001, CRect(0, 0, 50, 50), &log);
  root.OnLButtonDown(0, {10, 10});
  root.OnLButtonUp(0, {10, 10});
  log.clear();
  root.OnLButtonDblClk(0, {10, 10});
  EXPECT_EQ(log, std::vector<std::string>{"1001:down"});
  child->SetDblClk(1);
  child->SetNotifyDblClk(1);
  log.clear();
  root.OnLButtonDblClk(0, {10, 10});
  EXPECT_EQ(log, std::vector<std::string>{"1001:dbl"});
}

TEST_F(Dispatch, NotifyDoubleClickReportsCode3) {
  root.SetDblClk(1);
  root.SetNotifyDblClk(1);
  root.OnLButtonDblClk(MK_LBUTTON, {10, 10});
  ASSERT_EQ(owner.codes, std::vector<unsigned>{kNotifyDblClick});
  EXPECT_EQ(owner.last_id, 100u);
  EXPECT_EQ(owner.last_w, static_cast<unsigned>(MK_LBUTTON));
  EXPECT_EQ(log, std::vector<std::string>{"100:dbl"});
}

TEST_F(Dispatch, KeysGoDownTheFocusChain) {
  root.SetManager(&manager);
  Probe* a = Add<Probe>(root, 1001, CRect(0, 0, 10, 10), &log);
  Probe* b = Add<Probe>(root, 1002, CRect(0, 0, 10, 10), &log);
  Probe* inner = Add<Probe>(*b, 2001, CRect(0, 0, 10, 10), &log);
  a->takes_key = 'A';
  inner->takes_key = 'B';
  b->SetNotifyKey(1);
  // From here on b reports to b_owner, which keeps b's key notifications apart from the fixture's
  // owner.
  Owner b_owner;
  b->SetParent(&b_owner);

  // No focus anywhere: the control, then every child in order.
  EXPECT_EQ(root.OnKeyDown('A', 1, 0), 1);
  // The root takes no key itself, since its takes_key is 0, so 'A' goes on to a; b and inner log
  // nothing.
  EXPECT_EQ(log, std::vector<std::string>{"1001:key"});
  log.clear();

  // A focused child takes the key path; siblings are no longer asked.
  b->SetControlFocus(1);
  // With b focused, only b's branch is asked: 'A' reaches neither a nor inner, while 'B' goes
  // through b to inner.
  EXPECT_EQ(root.OnKeyDown('A', 1, 0), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(root.OnKeyDown('B', 1, 0), 1);
  EXPECT_EQ(log, std::vector<std::string>{"2001:key"});
  EXPECT_EQ(b_owner.codes, (std::vector<unsigned>{kNotifyKey, kNotifyKey})) << "code 14 whether taken or not";
  EXPECT_EQ(b_owner.last_w, static_cast<unsigned>('B'));

  // Accelerators need the key and the flags.
  b->SetControlFocus(0);
  log.clear();
  a->SetAccelerator('S', VK_CONTROL);
  EXPECT_EQ(root.OnKeyDown('S', 1, 0), 0);
  EXPECT_EQ(root.OnKeyDown('S', 1, VK_CONTROL), 1);
  EXPECT_EQ(log, std::vector<std::string>{"1001:accel"});
  a->SetEnabled(0);
  EXPECT_EQ(root.OnKeyDown('S', 1, VK_CONTROL), 0) << "a disabled control takes no keys";
}

// Both children cover (10, 10). The wheel is offered to the root first, then to each child in list
// order, and the call returns 1 because second takes it.
TEST_F(Dispatch, WheelGoesToTheChildUnderThePoint) {
  Probe* first = Add<Probe>(root, 1001, CRect(0, 0, 50, 50), &log);
  Probe* second = Add<Probe>(root, 1002, CRect(0, 0, 50, 50), &log);
  second->wheel_result = 1;
  EXPECT_EQ(root.OnScroll(1, 1, {10, 10}), 1);
  EXPECT_EQ((std::vector<std::string>{"100:wheel", "1001:wheel", "1002:wheel"}), log);
  EXPECT_EQ(second->last_flags, 1u);
  log.clear();
  // (150, 150) is inside the root but no handler takes the wheel, so only 100:wheel is logged; at
  // (250, 250), outside the root, nothing is offered.
  EXPECT_EQ(root.OnScroll(1, 0, {150, 150}), 0) << "nobody takes it there";
  EXPECT_EQ(root.OnScroll(1, 0, {250, 250}), 0);
  EXPECT_EQ(log, std::vector<std::string>{"100:wheel"});
  root.SetEnabled(0);
  log.clear();
  EXPECT_EQ(root.OnScroll(1, 0, {10, 10}), 0);
  EXPECT_TRUE(log.empty()) << "the wheel needs an enabled control";
  (void)first;
}

// The root's own timer handler runs on every call without SetRunTimer, while children tick only
// when running and visible; after two calls root and running have 2 ticks each.
TEST_F(Dispatch, TimerTicksVisibleRunningChildren) {
  Probe* running = Add<Probe>(root, 1001, CRect(), &log);
  Probe* idle = Add<Probe>(root, 1002, CRect(), &log);
  Probe* hidden = Add<Probe>(root, 1003, CRect(), &log);
  running->SetRunTimer(1);
  hidden->SetRunTimer(1);
  hidden->SetVisible(0);
  EXPECT_EQ(root.OnTimer(), 0);
  running->tick_result = 1;
  EXPECT_EQ(root.OnTimer(), 1);
  EXPECT_EQ(root.ticks, 2);
  EXPECT_EQ(running->ticks, 2);
  EXPECT_EQ(idle->ticks, 0);
  EXPECT_EQ(hidden->ticks, 0);
}

// A press on a child with a manager makes it the manager's focus control, and the later press on b
// moves the focus away from a.
TEST_F(Dispatch, PressTakesTheFocusFromTheManager) {
  root.SetManager(&manager);
  Probe* a = Add<Probe>(root, 1001, CRect(0, 0, 50, 50), &log);
  Probe* b = Add<Probe>(root, 1002, CRect(60, 0, 110, 50), &log);
  a->SetManager(&manager);
  b->SetManager(&manager);
  root.OnLButtonDown(0, {10, 10});
  EXPECT_EQ(manager.GetFocusControl(), a);
  EXPECT_TRUE(a->IsFocused());
  root.OnLButtonUp(0, {10, 10});
  root.OnLButtonDown(0, {70, 10});
  EXPECT_EQ(manager.GetFocusControl(), b);
  EXPECT_FALSE(a->IsFocused()) << "the old focus control lost it";
  EXPECT_TRUE(b->IsFocused());
}

}  // namespace
}  // namespace Velum
