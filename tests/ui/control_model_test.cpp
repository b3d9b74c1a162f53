// The object and control model without a window: redraw requests, class
// names, the tree, focus traversal, cursors, positions, creation by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/control_factory.h"
#include "ui/m_control.h"
#include "ui/m_control_font.h"
#include "ui/m_dialog.h"
#include "ui/paint_manager.h"

namespace Velum {
namespace {

// One redraw request as it reaches the owner: the area, the refresh flag and the control that
// asked.
struct Request {
  CRect rect;
  int refresh;
  MControl* control;
};

// An owner that records what its children send up.
class RecordingOwner : public MObject {
 public:
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override {
    messages.push_back({id, code, wParam, lParam});
    return 0;
  }
  int OnControlUpdate(CRect rect, int refresh, MControl* control) override {
    requests.push_back({rect, refresh, control});
    return 0;
  }
  struct Message {
    unsigned id, code, wParam;
    intptr_t lParam;
  };
  std::vector<Message> messages;
  std::vector<Request> requests;
};

// A control whose destructor counts into an optional counter, so tests can see when the tree
// deletes a child; its focus override always returns 0.
class Plain : public MControl {
 public:
  Plain(MObject* parent, unsigned id, CRect rect, int* destroyed = nullptr)
      : MControl(parent, id, rect), destroyed_(destroyed) {}
  ~Plain() override {
    if (destroyed_) ++*destroyed_;
  }
  void DrawControl(cairo_t*, const CRect&) override {}
  int SetControlFocus(int focus) override {
    focused_ = focus;
    MControl::SetControlFocus(focus);
    return 0;
  }

 private:
  int* destroyed_;
};

// Rectangles are half-open: (10, 10, 20, 30) holds x 10 to 19 and y 10 to 29. The intersection
// with (15, 0, 40, 12) takes the larger left and top and the smaller right and bottom, giving (15,
// 10, 20, 12).
TEST(ControlModel, RectanglesExcludeRightAndBottom) {
  CRect r(10, 10, 20, 30);
  EXPECT_TRUE(r.PtInRect({10, 10}));
  EXPECT_TRUE(r.PtInRect({19, 29}));
  EXPECT_FALSE(r.PtInRect({20, 15}));
  EXPECT_FALSE(r.PtInRect({15, 30}));
  EXPECT_FALSE(r.Intersects(CRect(20, 10, 30, 30))) << "rectangles sharing an edge do not meet";
  EXPECT_EQ(r.United(CRect()), r) << "an empty rectangle does not count in a union";
  EXPECT_EQ(r.United(CRect(0, 0, 5, 5)), CRect(0, 0, 20, 30));
  EXPECT_EQ(r.Intersected(CRect(15, 0, 40, 12)), CRect(15, 10, 20, 12));
  EXPECT_TRUE(r.Intersected(CRect(30, 30, 40, 40)).IsRectNull());
}

// Setters send a redraw to the parent's OnControlUpdate when they change a value of a visible
// control.
TEST(ControlModel, SettersRequestRedrawsOnlyOnChange) {
  RecordingOwner owner;
  Plain c(&owner, 7, CRect(0, 0, 10, 10));
  c.SetVisible(1);
  c.SetEnabled(1);
  EXPECT_TRUE(owner.requests.empty()) << "unchanged values must not repaint";

  c.SetEnabled(0);
  ASSERT_EQ(owner.requests.size(), 1u);
  EXPECT_EQ(owner.requests[0].refresh, 1);
  EXPECT_EQ(owner.requests[0].rect, CRect(0, 0, 10, 10));
  EXPECT_EQ(owner.requests[0].control, &c);

  // Hiding sends the second request; later changes to the hidden control send none.
  c.SetVisible(0);
  ASSERT_EQ(owner.requests.size(), 2u);
  EXPECT_FALSE(c.IsVisible());
  c.SetEnabled(1);
  EXPECT_EQ(owner.requests.size(), 2u) << "enabling a hidden control repaints nothing";
  c.SetVisible(1, 0);
  EXPECT_EQ(owner.requests.size(), 2u) << "SetVisible without redraw";
  EXPECT_TRUE(c.IsVisible());

  // Moving from (0, 0, 10, 10) to (20, 0, 30, 10) asks once for their union, (0, 0, 30, 10), which
  // covers both the old and the new place.
  c.SetRect(CRect(20, 0, 30, 10));
  ASSERT_EQ(owner.requests.size(), 3u);
  EXPECT_EQ(owner.requests[2].rect, CRect(0, 0, 30, 10)) << "old and new rectangles joined";

  // UpdateAControl(0) asks with refresh 0 and marks the control animated.
  c.UpdateAControl(0);
  ASSERT_EQ(owner.requests.size(), 4u);
  EXPECT_EQ(owner.requests[3].refresh, 0);
  EXPECT_EQ(c.IsAnimate(), 1);
  // The second argument of UpdateControl forces a request even while the control is hidden.
  c.SetVisible(0, 0);
  c.UpdateControl(1, 0);
  EXPECT_EQ(owner.requests.size(), 4u) << "a hidden control asks only when forced";
  c.UpdateControl(1, 1);
  EXPECT_EQ(owner.requests.size(), 5u);
}

class Labelled : public MControlFont {
 public:
  using MControlFont::MControlFont;
  void DrawControl(cairo_t*, const CRect&) override {}
};

// The control made with a trailing 0 is treated as hidden, so its title changes without a request.
// The other one asks once for the title and once for the alignment, and the rest checks a new font
// control's defaults.
TEST(ControlModel, FontControlRepaintsTitleAndAlignment) {
  RecordingOwner owner;
  Labelled hidden(&owner, 1, CRect(0, 0, 5, 5), u"a", 0);
  hidden.SetTitle(u"b");
  EXPECT_TRUE(owner.requests.empty());
  EXPECT_EQ(hidden.GetTitle(), u"b");
  Labelled shown(&owner, 2, CRect(0, 0, 5, 5), u"a");
  shown.SetTitle(u"b");
  shown.SetAlignment(1, 8);
  ASSERT_EQ(owner.requests.size(), 2u);
  EXPECT_EQ(owner.requests[1].refresh, 1);
  unsigned h = 0, v = 0;
  shown.GetAlignment(h, v);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(v, 8u);
  EXPECT_EQ(shown.GetFontWidth(), 14);
  EXPECT_EQ(shown.GetTextColor(), 0xFFFFFFFFu);
  EXPECT_EQ(shown.SetImage(u"missing.png", 4), 0) << "no manager: no image";
}

// A bare MObject has no class name and matches nothing, not even the empty name. A control
// straight in a dialog counts as parent-visible; a child of a hidden panel and a control without a
// parent do not.
TEST(ControlModel, ClassNamesAndParentVisibility) {
  MDialog dialog;
  EXPECT_TRUE(dialog.IsClass(u"MDialog"));
  EXPECT_FALSE(dialog.IsClass(u"mdialog")) << "class names compare case-sensitively";
  MObject bare;
  EXPECT_EQ(bare.GetClassNameW(), nullptr);
  EXPECT_FALSE(bare.IsClass(u""));

  // panel is owned by panel_owner and child by its own pointer; both are declared after the
  // dialog, so they are destroyed before it.
  auto* panel = new Plain(&dialog, 1, CRect(0, 0, 50, 50));
  std::unique_ptr<MControl> panel_owner(panel);
  auto child = std::make_unique<Plain>(panel, 2, CRect(0, 0, 5, 5));
  EXPECT_TRUE(child->IsClass(u"FSControl"));
  EXPECT_EQ(panel->IsParentVisible(), 1) << "directly in a dialog, even without a window";
  EXPECT_EQ(child->IsParentVisible(), 1);
  panel->SetVisible(0);
  EXPECT_EQ(child->IsParentVisible(), 0);
  Plain orphan(nullptr, 3, CRect());
  EXPECT_EQ(orphan.IsParentVisible(), 0);
}

// The tree holds a, with deep (id 30) under it, an area also numbered 30, and a child 20, so a
// search for 30 shows the lookup order.
TEST(ControlModel, TreeLookupRemovalAndDestruction) {
  int destroyed = 0;
  RecordingOwner owner;
  PaintManager manager;
  auto root = std::make_unique<Plain>(&owner, 1, CRect(0, 0, 100, 100), &destroyed);
  Plain* r = root.get();
  r->SetManager(&manager);
  auto a = std::make_unique<Plain>(r, 10, CRect(0, 0, 10, 10), &destroyed);
  Plain* pa = a.get();
  auto deep = std::make_unique<Plain>(pa, 30, CRect(0, 0, 5, 5), &destroyed);
  Plain* pdeep = deep.get();
  pa->AddControl(std::move(deep));
  r->AddControl(std::move(a));
  r->AddControl(std::make_unique<Plain>(r, 30, CRect(), &destroyed), 0);  // an area with the same id
  r->AddControl(std::make_unique<Plain>(r, 20, CRect(), &destroyed));

  EXPECT_EQ(r->GetControl(30), pdeep) << "children depth first before the areas";
  EXPECT_EQ(r->GetControl(99), nullptr);

  pa->SetManager(&manager);
  manager.SetFocusControl(pa);
  EXPECT_EQ(pa->IsFocused(), 1);
  // Removing a deletes both a and deep (2 in all) and clears the manager's focus, which pointed at
  // a; a second removal finds nothing.
  EXPECT_TRUE(r->RemoveControl(pa));
  EXPECT_EQ(destroyed, 2) << "a removed control goes with its children";
  EXPECT_EQ(manager.GetFocusControl(), nullptr);
  EXPECT_FALSE(r->RemoveControl(pa));

  // RemoveAllControl deletes child 20 and the area (4 in all), and resetting root deletes root
  // itself (5).
  r->RemoveAllControl();
  EXPECT_EQ(destroyed, 4);
  EXPECT_TRUE(r->GetControls().empty());
  EXPECT_TRUE(r->GetAreas().empty());
  root.reset();
  EXPECT_EQ(destroyed, 5);
}

// Of the five children with ids 10 to 14, one is disabled, one hidden and one not a tab stop. Only
// c[0] and c[2] stay focusable, so next and previous from either one land on the other.
TEST(ControlModel, FocusTraversalWrapsAndSkips) {
  RecordingOwner owner;
  PaintManager manager;
  Plain root(&owner, 1, CRect(0, 0, 100, 100));
  root.SetManager(&manager);
  std::vector<Plain*> c;
  for (unsigned id = 10; id < 15; ++id) {
    auto child = std::make_unique<Plain>(&root, id, CRect());
    child->SetManager(&manager);
    child->SetTabStop(1);
    c.push_back(child.get());
    root.AddControl(std::move(child));
  }
  c[1]->SetEnabled(0);
  c[3]->SetVisible(0);
  c[4]->SetTabStop(0);

  EXPECT_EQ(root.GetNextFocusableControl(), c[0]) << "no focus: the first focusable";
  EXPECT_EQ(root.GetPrevFocusableControl(), c[2]) << "no focus: the last focusable";
  manager.SetFocusControl(c[0]);
  EXPECT_EQ(root.GetNextFocusableControl(), c[2]) << "disabled control skipped";
  manager.SetFocusControl(c[2]);
  EXPECT_EQ(root.GetNextFocusableControl(), c[0]) << "wraps past hidden and non-tab-stop controls";
  EXPECT_EQ(root.GetPrevFocusableControl(), c[0]);
  Plain stranger(&owner, 99, CRect());
  stranger.SetManager(&manager);
  // The focus sits on a control outside root's children, so no next control is found.
  manager.SetFocusControl(&stranger);
  EXPECT_EQ(root.GetNextFocusableControl(), nullptr) << "focus outside the list: none";
  // Clears the focus before stranger, declared after root, is destroyed.
  manager.SetFocusControl(nullptr);
}

// Cursor names are matched by pointer identity: an equal copy of the text is refused with 0 while
// the library's constant is taken with 1, and a refused name keeps the previous cursor id.
TEST(ControlModel, CursorNamesMatchByIdentity) {
  RecordingOwner owner;
  Plain c(&owner, 1, CRect());
  std::u16string copy = u"hand";
  EXPECT_EQ(c.SetCursorEx(copy.c_str()), 0) << "an equal text is not the library's constant";
  EXPECT_EQ(c.GetCursorId(), 0u);
  EXPECT_EQ(c.SetCursorEx(kCursorHand), 1);
  EXPECT_EQ(c.GetCursorId(), IDC_HAND);
  EXPECT_EQ(c.SetCursorEx(copy.c_str()), 0);
  EXPECT_EQ(c.GetCursorId(), IDC_HAND) << "a refused name leaves the cursor";
  const struct {
    const char16_t* name;
    UINT id;
  } table[] = {{kCursorArrow, IDC_ARROW}, {kCursorWait, IDC_WAIT},     {kCursorCross, IDC_CROSS},
               {kCursorSizeWE, IDC_SIZEWE}, {kCursorSizeNS, IDC_SIZENS}, {kCursorHelp, IDC_HELP}};
  for (const auto& row : table) {
    EXPECT_EQ(c.SetCursorEx(row.name), 1);
    EXPECT_EQ(c.GetCursorId(), row.id);
  }
}

// Rows are {mode, from_far, value}. Mode 0 counts from low, or back from high, and truncates: 100
// + 10.7 gives 110 and 200 - 10.7 gives 189. Mode 1 counts from the middle, 150.5 for 100 to 201:
// +5 gives 155, -5 gives 145, +0.5 gives 151. Mode 2 with 150 stops at high, 200, and mode 3 gives
// 0.
TEST(ControlModel, PositionItemResolves) {
  const struct {
    PositionItem item;
    int low, high, expected;
  } table[] = {
      {{0, 0, 10.7f}, 100, 200, 110},  {{0, 1, 10.7f}, 100, 200, 189}, {{1, 0, 5.0f}, 100, 201, 155},
      {{1, 1, 5.0f}, 100, 201, 145},   {{1, 0, 0.5f}, 100, 201, 151},  {{1, 1, 0.5f}, 0, 5, 2},
      {{2, 0, 25.0f}, 100, 200, 125},  {{2, 0, 150.0f}, 100, 200, 200},
      {{3, 0, 5.0f}, 100, 200, 0},
  };
  for (const auto& row : table) {
    EXPECT_EQ(MControl::PositionItem2Value(row.item, row.low, row.high), row.expected)
        << "mode " << row.item.mode << " far " << row.item.from_far << " value " << row.item.value;
  }
}

// An empty or unknown name creates nothing. Accepts allows BatteryCtrl at window level only,
// KeyFuncControl at panel level only and MButton at both; Create at a level that refuses the name
// returns null.
TEST(ControlModel, CreationByNameKnowsTheLevels) {
  RecordingOwner owner;
  EXPECT_EQ(ControlFactory::Create(ControlLevel::kWindow, &owner, u"", 1, CRect(), u"", 1, 1), nullptr);
  EXPECT_EQ(ControlFactory::Create(ControlLevel::kWindow, &owner, u"NoSuchControl", 1, CRect(), u"", 1, 1), nullptr);
  EXPECT_EQ(ControlFactory::Create(ControlLevel::kPanel, &owner, u"BatteryCtrl", 1, CRect(), u"", 1, 1), nullptr);
  EXPECT_EQ(ControlFactory::Create(ControlLevel::kWindow, &owner, u"KeyFuncControl", 1, CRect(), u"", 1, 1),
            nullptr);
  EXPECT_TRUE(ControlFactory::Accepts(ControlLevel::kWindow, u"BatteryCtrl"));
  EXPECT_FALSE(ControlFactory::Accepts(ControlLevel::kPanel, u"BatteryCtrl"));
  EXPECT_TRUE(ControlFactory::Accepts(ControlLevel::kPanel, u"KeyFuncControl"));
  EXPECT_FALSE(ControlFactory::Accepts(ControlLevel::kWindow, u"KeyFuncControl"));
  EXPECT_TRUE(ControlFactory::Accepts(ControlLevel::kWindow, u"MButton"));
  EXPECT_TRUE(ControlFactory::Accepts(ControlLevel::kPanel, u"MButton"));
  EXPECT_FALSE(ControlFactory::Accepts(ControlLevel::kWindow, u"mbutton")) << "names compare exactly";

  PaintManager manager;
  size_t before = manager.GetControls().size();
  // A failed creation through the manager adds nothing to its control list.
  EXPECT_EQ(manager.CreateControl(&owner, u"Unknown", 5, CRect(), u"", 1, 1), nullptr);
  EXPECT_EQ(manager.CreateArea(&owner, u"", 5, CRect(), u"", 1, 1), nullptr);
  EXPECT_EQ(manager.GetControls().size(), before) << "nothing listed for an unknown name";
}

}  // namespace
}  // namespace Velum
