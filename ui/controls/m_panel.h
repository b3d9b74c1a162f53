// MPanel: a control that holds controls and scrolls them.
//
// Every panel owns two scroll bars from its construction: a CScrollVertical
// with control id 1 along its right edge and a CScrollHorizontal with id 2
// along its bottom edge, each kScrollThickness pixels thick and kept there
// whenever the panel moves. Both start hidden; an owner that scrolls shows
// them (GetVScrollBar()->SetVisible(1)) and sets their range, and a shown bar
// still hides itself while its page is not smaller than its range.
//
// The scroll offset of an axis is (range - page) x position / range while its
// bar shows, else 0. Children other than the bars are drawn moved up and left
// by the offsets and clipped to the panel, and get mouse points moved the
// other way (the bars get the plain points); their redraw requests are moved
// back before they go up.
//
// Notifications from the children arrive in OnMessage, whose default hands
// them on to the panel's own owner; a code 8 from a bar also repaints the
// panel. Controls are created by class name at the panel level (the table in
// control_factory.cpp), with the panel's manager. UI thread (see MControl).
#pragma once

#include <string>

#include "ui/m_control_font.h"

namespace Velum {

class CScrollHorizontal;
class CScrollVertical;

class MPanel : public MControlFont {
 public:
  static constexpr unsigned kVScrollId = 1;
  static constexpr unsigned kHScrollId = 2;
  static constexpr int kScrollThickness = 7;  // pixels

  MPanel(MObject* parent, unsigned id, CRect rect, int visible = 1);
  // For panels whose constructor takes a title and an enabled flag.
  MPanel(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled);
  ~MPanel() override;

  // ---- creation by class name (panel level) ----
  // list 0 areas, 1 children, any other: unlisted, owned by the caller.
  MControl* CreateControl(unsigned list, MObject* parent, const std::u16string& class_name, unsigned id, CRect rect,
                          const std::u16string& title, int a, int b);
  virtual MControl* CreateArea(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                               int a = 1, int b = 1);
  virtual MControl* CreateControl(const std::u16string& class_name, unsigned id, CRect rect,
                                  const std::u16string& title, int a = 1, int b = 1);

  // ---- scrolling ----
  // The bars among the panel's own children; null once removed.
  CScrollVertical* GetVScrollBar() const;
  CScrollHorizontal* GetHScrollBar() const;
  int GetVScrollOffset() const;  // pixels the content is moved up
  int GetHScrollOffset() const;  // pixels the content is moved left

  // ---- MObject ----
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  int OnControlUpdate(CRect rect, int refresh, MControl* control) override;

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void DrawSubControls(cairo_t* dc, const CRect& clip) override;
  bool OnMousePointChange(CPoint point, CPoint& out) override;
  // Offers the window's message to each child (until one takes it).
  int OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Hands the notification to the panel's owner.
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  void SetControlRect(CRect rect) override;

 protected:
  static bool IsScrollBarId(unsigned id) { return id == kVScrollId || id == kHScrollId; }
  // Puts the bars along the edges of the current rectangle.
  void PlaceScrollBars();

 private:
  void CreateScrollBars();
};

}  // namespace Velum
