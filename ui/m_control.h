// MControl: a rectangle in a window that draws itself and takes input.
//
// Controls are plain objects, not native windows: the window's PaintManager
// feeds them mouse, key and timer input through the public dispatchers
// (OnMouseMove, OnLButtonDown, ...), which walk the tree of child controls, and
// every visible change goes upward as a redraw request (parent->OnControlUpdate)
// until the window paints. A control owns the controls in its two lists (areas,
// drawn first; children, drawn after the control, later ones on top).
//
// A control must not outlive the paint manager it is attached to (a window's
// controls go with its manager).
//
// Thread: the window's thread, except that multimedia ticks (OnTimer) run on
// the timer thread and redraw requests (UpdateControl, UpdateAControl) may be
// made from any thread. The two lists are guarded by their own locks; the
// visible and run-timer flags, which ticks read, are atomic. A redraw request
// made off the window's thread only queues the control with its window's
// manager: its rectangle, visibility and the owners' scroll offsets are read
// when the window's thread takes the request.
#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/c_rect.h"
#include "ui/control_list.h"
#include "ui/host/messages.h"
#include "ui/m_object.h"

namespace Velum {

class PaintManager;

// Cursor names for SetCursorEx. They are matched by identity: only these very
// pointers select a cursor.
extern const char16_t* const kCursorArrow;
extern const char16_t* const kCursorWait;
extern const char16_t* const kCursorCross;
extern const char16_t* const kCursorSizeWE;
extern const char16_t* const kCursorSizeNS;
extern const char16_t* const kCursorHand;
extern const char16_t* const kCursorHelp;

// A position rule resolved by PositionItem2Value.
struct PositionItem {
  int mode = 0;        // 0 from an edge, 1 from the centre, 2 percentage
  int from_far = 0;    // 1: measured from the far edge (modes 0 and 1)
  float value = 0.0f;  // pixels, or percent in mode 2
};

class MControl : public MObject {
 public:
  MControl(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1, int response = 1);
  ~MControl() override;

  // ---- MObject ----
  const char16_t* GetClassNameW() override;  // "FSControl"

  // ---- virtual operations, in slot order ----
  virtual void InitControl(PaintManager* manager);
  virtual bool PtInRect(CPoint point);
  virtual void DrawControl(cairo_t* dc, const CRect& clip) = 0;
  virtual void DrawSubControls(cairo_t* dc, const CRect& clip);
  virtual bool IsDraw(CPoint point);
  virtual void SetUpdate(int update, uint32_t colour = 0);
  virtual int SetControlFocus(int focus);
  virtual void InitUI(CRect rect);
  // May translate the point used for the children (a scrolling panel adds its
  // offsets); answers whether it changed. Children with id 1 or 2 (a panel's
  // scroll bars) always get the untranslated point.
  virtual bool OnMousePointChange(CPoint point, CPoint& out);
  virtual bool OnCheckMouseResponse(unsigned flags, CPoint point);
  virtual int OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam);
  virtual void SetControlRect(CRect rect);
  virtual void SetControlVisible(int visible);
  virtual void SetControlWndVisible(int visible);
  virtual void SetControlEnabled(int enabled);
  virtual int OnControlTimer();
  // On the window's thread, once for every PaintManager::PostControlCall made
  // for the control since the last call (see there).
  virtual void OnPostedCall() {}
  // The picture carried while the control is dragged; null when it has none.
  virtual std::unique_ptr<Bitmap> GetControlDropBitmap();
  virtual int OnControlMouseMove(unsigned flags, CPoint point);
  virtual int OnControlSetCursor(unsigned flags, CPoint point);
  virtual int OnControlLButtonDown(unsigned flags, CPoint point);
  virtual int OnControlLButtonUp(unsigned flags, CPoint point);
  virtual int OnControlLButtonDblClk(unsigned flags, CPoint point);
  virtual int OnControlScroll(int delta, unsigned flags, CPoint point);
  virtual int OnControlRButtonDown(unsigned flags, CPoint point);
  virtual int OnControlRButtonUp(unsigned flags, CPoint point);
  virtual int OnControlRButtonDblClk(unsigned flags, CPoint point);
  virtual int OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags);
  virtual void OnPositionChange();
  virtual void InvalidateRect(const CRect& rect, int erase);

  // ---- tree and manager ----
  void SetManager(PaintManager* manager);  // also runs InitControl
  PaintManager* GetManager() const { return manager_; }
  void SetParent(MObject* parent);
  MObject* GetParantObject() const { return parent_; }
  unsigned GetControlID() const { return id_; }
  // Appends an owned control to the area list (0) or the child list (1); a
  // control without a manager gets this control's.
  void AddControl(std::unique_ptr<MControl> control, unsigned list = 1);
  MControl* GetControl(unsigned id);  // depth first: children, then areas
  std::vector<MControl*> GetControls() const { return children_.Snapshot(); }
  std::vector<MControl*> GetAreas() const { return areas_.Snapshot(); }
  ControlList& ChildList() { return children_; }
  ControlList& AreaList() { return areas_; }
  bool RemoveControl(MControl* control);
  void RemoveAllControl();
  MControl* GetHotChild() const { return hot_child_; }

  // ---- geometry and state (each setter requests the redraw it needs) ----
  void SetRect(CRect rect);
  void SetRect(int x, int y, int width, int height);
  CRect GetRect() const { return rect_; }
  void SetVisible(int visible);
  void SetVisible(int visible, int redraw);
  int IsVisible() const { return visible_.load(std::memory_order_acquire); }
  int IsParentVisible() const;
  void SetEnabled(int enabled);
  int IsEnabled() const { return enabled_; }
  void SetDragDrop(int drag) { drag_drop_ = drag; }
  int IsDragDrop() const { return drag_drop_; }
  void SetRresponse(int response) { response_ = response; }
  int GetRresponse() const { return response_; }
  void SetTabStop(int tab) { tab_stop_ = tab; }
  int IsTabStop() const { return tab_stop_; }
  void SetDblClk(int dbl) { dbl_clk_ = dbl; }
  int GetDblClk() const { return dbl_clk_; }
  int IsPressed() const { return pressed_; }
  int IsKeyDown() const { return key_down_; }
  int IsFocused() const { return focused_; }
  void SetAccelerator(unsigned key, unsigned flags) {
    accel_key_ = key;
    accel_flags_ = flags;
  }
  int GetUpdate() const { return update_.load(std::memory_order_acquire); }
  int IsAnimate() const { return animate_.load(std::memory_order_acquire); }
  void SetRunTimer(int run) { run_timer_.store(run, std::memory_order_release); }
  int IsRunTimer() const { return run_timer_.load(std::memory_order_acquire); }
  void UseImageECM(int use) { image_ecm_ = use; }
  int IsImageECM() const { return image_ecm_; }
  void SetTrackLeave(int track) { track_leave_ = track; }
  int IsOutside() const { return outside_; }
  void SetNotifyDblClk(int notify) { notify_dbl_clk_ = notify; }
  void SetNotifyKey(int notify) { notify_key_ = notify; }

  // ---- cursor and tooltip ----
  // One of the kCursor* constants; any other pointer changes nothing and
  // answers 0.
  int SetCursorEx(const char16_t* name);
  UINT GetCursorId() const { return cursor_; }  // IDC_* id, 0 = none
  void SetTooltip(const std::u16string& text) { tooltip_ = text; }
  // Points the window's tooltip at `text` over `rect`, owned by this control.
  void SetTooltip(const std::u16string& text, CRect rect);
  void ClearTooltip();
  const std::u16string& GetTooltip() const { return tooltip_; }
  void SetTooltipCtrlID(unsigned id);
  unsigned GetTooltipCtrlID() const;

  std::unique_ptr<Bitmap> GetDropBitmap() { return GetControlDropBitmap(); }

  // ---- dispatchers: the window feeds input here ----
  int OnMouseMove(unsigned flags, CPoint point);
  int OnLButtonDown(unsigned flags, CPoint point);
  int OnLButtonUp(unsigned flags, CPoint point);
  int OnLButtonDblClk(unsigned flags, CPoint point);
  int OnRButtonDown(unsigned flags, CPoint point);
  int OnRButtonUp(unsigned flags, CPoint point);
  int OnRButtonDblClk(unsigned flags, CPoint point);
  int OnScroll(int delta, unsigned flags, CPoint point);
  int OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
  int OnKeyUp(unsigned key, unsigned repeat, unsigned flags);
  int OnTimer();
  // Draws areas, the control and its children when visible and meeting `clip`.
  void Draw(cairo_t* dc, const CRect& clip);

  // ---- drawing caches ----
  // Makes the memory cache width x height (rebuilt only when the size
  // differs), marks the cache valid and returns its context.
  cairo_t* UpdateMemDC(int width, int height);
  cairo_t* UpdateAnimateDC(int width, int height);
  Bitmap& MemBitmap() { return mem_; }
  Bitmap& AnimateBitmap() { return animate_cache_; }

  // ---- focus ----
  void OnFocus(int focus) { SetControlFocus(focus); }
  bool IsFocusControl() const;
  MControl* GetNextFocusableControl();
  MControl* GetPrevFocusableControl();

  // ---- timers and redraw requests ----
  void AddMTimer();
  // Asks the owner to repaint this control (when visible or forced);
  // refresh 1 drops its cached image first. Any thread: off the window's
  // thread the request is queued and made on the window's thread.
  void UpdateControl(int refresh = 1, int force = 0);
  void UpdateControl(CRect rect, int refresh, int force);
  // Requests an animation frame: the animate flag becomes !frame, refresh 0.
  void UpdateAControl(int frame, int force = 0);

  // parent->OnBaseMessage(id, code, wParam, lParam).
  int SendMessageW(unsigned code, unsigned wParam = 0, intptr_t lParam = 0);

  static int PositionItem2Value(const PositionItem& item, int low, int high);

 protected:
  // The point children receive: translated, except for ids 1 and 2.
  CPoint ChildPoint(const MControl* child, CPoint original, CPoint translated, bool changed) const;
  // Sends a redraw request for `rect` to the parent.
  void RequestRedraw(CRect rect, int refresh);

  MObject* parent_ = nullptr;         // owner; never owned
  MControl* parent_control_ = nullptr;  // parent_ when it is a control, else null
  PaintManager* manager_ = nullptr;   // the window's paint manager
  unsigned id_ = 0;                   // caller-chosen, unique within a window
  CRect rect_;                        // client coordinates of the window
  std::atomic<int> visible_{1};       // read by ticks on the timer thread
  int enabled_ = 1;
  int drag_drop_ = 0;                 // may start a drag
  int response_ = 1;                  // reacts to the mouse at all
  int tab_stop_ = 0;                  // reachable by Tab
  int dbl_clk_ = 0;                   // takes double clicks
  int pressed_ = 0;                   // a button went down inside and is still down
  int key_down_ = 0;
  int focused_ = 0;
  unsigned accel_key_ = 0;            // accelerator key code, 0 = none
  unsigned accel_flags_ = 0;          // modifier flags the accelerator needs
  std::atomic<int> update_{0};        // 1: the cached image is valid
  std::atomic<int> animate_{0};       // 1: the next paint is an animation frame
  std::atomic<int> run_timer_{0};     // receives the manager's periodic tick; set by ticks too
  int image_ecm_ = 0;
  ControlList areas_;                 // owned background areas, drawn first
  ControlList children_;              // owned children, drawn after, later on top
  MControl* hot_child_ = nullptr;     // takes the rest of a mouse gesture
  Bitmap mem_;                        // memory cache (UpdateMemDC)
  Bitmap animate_cache_;              // animation cache (UpdateAnimateDC)
  std::u16string tooltip_;            // empty: no tooltip
  UINT cursor_ = 0;                   // system cursor id (IDC_*), 0 = none
  int track_leave_ = 0;
  int outside_ = 1;                   // 0 while the mouse is inside (when tracking)
  int notify_dbl_clk_ = 0;            // report code 3 on double click
  int notify_key_ = 0;                // report code 14 on key down

 private:
  int DispatchButtonDown(unsigned flags, CPoint point, bool right);
  int DispatchButtonUp(unsigned flags, CPoint point, bool right);
  int DispatchDblClk(unsigned flags, CPoint point, bool right);
  bool AcceptsMouse() const { return visible_ && response_; }
};

}  // namespace Velum
