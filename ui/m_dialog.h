// MDialog: the skinned, captionless dialog every window of the program is.
//
// Life: construct, Create (WM_CREATE strips the caption and the thick frame),
// OnInitDialog (the paint manager attaches, then InitUI builds the controls),
// ShowModal or ShowWindow, close by DoOK/DoCancel/... (message 1090, then
// WM_CLOSE carrying the result), destroy. Controls report through OnMessage;
// every message also goes to the paint manager, which feeds the controls.
// UI thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/c_rect.h"
#include "ui/host/messages.h"
#include "ui/m_object.h"
#include "ui/m_window.h"
#include "ui/paint_manager.h"

namespace Velum {

class MControl;

// Posted to a dialog to close it; wParam is the result.
constexpr UINT kMsgUserClose = 1090;

class MDialog : public MWindow, public MObject {
 public:
  MDialog();
  ~MDialog() override;

  // ---- MWindow ----
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG* msg) override;
  int OnInitDialog() override;
  void OnDestroyMessage(HWND hwnd) override;

  // ---- MObject ----
  const char16_t* GetClassNameW() override;  // "MDialog"
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  int OnControlUpdate(CRect rect, int refresh, MControl* control) override;

  // ---- virtual operations, continuing MWindow's ----
  // The screen point below a control: its bottom edge at the left (0), the
  // centre (1) or the right (2).
  virtual CPoint GetAirBladderPoint(MControl* control, unsigned where);
  virtual void OnMinimize();
  virtual void OnMaximize();
  virtual void InitUI(CRect client);
  virtual void UISize(CRect client);
  virtual int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam);
  virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCreate(CREATESTRUCT* cs);
  virtual LRESULT OnSize(UINT type, int cx, int cy);
  virtual LRESULT OnMouseMove(UINT flags, CPoint point);
  virtual LRESULT OnMouseLeave();
  virtual LRESULT OnMouseHover(UINT flags, CPoint point);
  virtual LRESULT OnMouseWheel(UINT flags, int delta, CPoint screen);
  virtual LRESULT OnLButtonDown(UINT flags, CPoint point);
  virtual LRESULT OnLButtonUp(UINT flags, CPoint point);
  virtual LRESULT OnLButtonDblClk(UINT flags, CPoint point);
  virtual LRESULT OnRButtonDown(UINT flags, CPoint point);
  virtual LRESULT OnRButtonUp(UINT flags, CPoint point);
  virtual LRESULT OnRButtonDblClk(UINT flags, CPoint point);
  virtual LRESULT OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual LRESULT OnNcHitTest(CPoint screen);
  virtual LRESULT OnGetMinMaxInfo(MINMAXINFO* info);
  virtual LRESULT OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* params);
  virtual LRESULT OnNcActivate(BOOL active);
  virtual LRESULT OnWindowPosChanging(WINDOWPOS* pos);
  virtual LRESULT OnWindowPosChanged(WINDOWPOS* pos);
  virtual LRESULT OnPaint();
  virtual LRESULT OnTimer(UINT id);
  virtual LRESULT OnNcPaint();
  virtual LRESULT OnClose();
  virtual LRESULT OnDestroy();
  virtual void PostNcDestroy();

  // ---- appearance ----
  bool LoadBKImage(const std::u16string& file) { return manager_.LoadBKImage(file); }
  bool LoadBKImage(unsigned resource_id, const std::u16string& type) {
    return manager_.LoadBKImage(resource_id, type);
  }
  void SetBackMode(enumBackMode mode, int frame_size) { manager_.SetBackMode(mode, frame_size); }
  void SetScrollResID(unsigned vertical, unsigned horizontal) { manager_.SetScrollResID(vertical, horizontal); }
  // Layered with constant alpha when the alpha is not 255, else with the
  // colour key when it is not 0xFFFFFF, else unchanged.
  void SetupBackTranslucent();
  void SetTransparentKey(COLORREF key) { transparent_key_ = key; }
  void SetWindowAlpha(BYTE alpha) { alpha_ = alpha; }
  void SetMessageOffset(int offset) { message_offset_ = offset; }
  void SetLayeredWindow(bool layered) { manager_.SetLayeredWindow(layered); }
  void EnableWndDrag(bool enable) { manager_.EnableWndDrag(enable); }

  // ---- shadow ----
  // Registers the shadow class (again when `again`) and, with `show`,
  // creates the shadow.
  bool CreateShadow(int show, bool again = false);
  bool SetSize(int size);
  bool SetSharpness(unsigned sharpness);
  bool SetDarkness(unsigned darkness);
  bool SetPosition(int x, int y);
  bool SetShadowColor(COLORREF colour);
  bool SetShadowImage(const std::u16string& file, CRect corner);
  bool SetShadowImage(unsigned resource_id, CRect corner);
  void SetShadowShow(bool show);

  // ---- overlay, tooltip ----
  // An empty rectangle: 200 pixels wide, centred, from 60 to 2 pixels above
  // the bottom, moved down by the overlay offset.
  void SetMessage(const std::u16string& text, CRect rect = {}, int level = kMsgInfo);
  void SetProgress(int percent, const std::u16string& text, CRect rect = {});
  void SetTooltip(const std::u16string& text, CRect rect) { manager_.SetTooltip(text, rect); }
  void ClearTooltip() { manager_.ClearTooltip(); }
  void SetTooltipCtrlID(unsigned id) { manager_.SetTooltipCtrlID(id); }
  unsigned GetTooltipCtrlID() const { return manager_.GetTooltipCtrlID(); }
  // The window's balloon below the anchor (mode 3), shown; 0 and nothing
  // shown when the anchor's x or y is 0 (no control to point at).
  int SetAirBladderMsg(const std::u16string& text, CPoint anchor, int type = 1);

  // ---- controls ----
  MControl* CreateArea(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                       int a = 1, int b = 1);
  MControl* CreateControl(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                          int a = 1, int b = 1);
  MControl* GetControl(unsigned id) { return manager_.GetControl(id); }
  std::vector<MControl*> GetControls() const { return manager_.GetControls(); }
  void SetFocusControl(MControl* control) { manager_.SetFocusControl(control); }
  UINT SetMTimer(UINT interval) { return manager_.SetMTimer(interval); }
  void KillMTimer(UINT id) { manager_.KillMTimer(id); }
  PaintManager& GetPaintManager() { return manager_; }

  // ---- closing: post 1090 with the result ----
  void DoOK();
  void DoCancel();
  void DoClose();
  void DoYes();
  void DoNo();

 protected:
  PaintManager manager_;
  CRect client_;                        // last client rectangle seen
  COLORREF transparent_key_ = 0xFFFFFF;  // 0xFFFFFF: none
  BYTE alpha_ = 255;                     // 255: opaque
  int message_offset_ = 0;               // pixels the overlay moves down
};

}  // namespace Velum
