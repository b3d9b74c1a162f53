// MPopupWnd: a pop-up window that hosts controls for a parent object.
//
// The base of short-lived pop-ups such as the combo box's drop-down list: it
// owns a paint manager like a dialog, and reports to its parent object with
// SendMessageToParent, which calls the parent's OnMessage(0, code, wParam,
// lParam). UI thread only.
#pragma once

#include <string>

#include "ui/c_rect.h"
#include "ui/host/messages.h"
#include "ui/m_object.h"
#include "ui/m_window.h"
#include "ui/paint_manager.h"

namespace Velum {

class MControl;

class MPopupWnd : public MWindow, public MObject {
 public:
  MPopupWnd();
  ~MPopupWnd() override;

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG* msg) override;
  int OnInitDialog() override;
  void OnDestroyMessage(HWND hwnd) override;
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  int OnControlUpdate(CRect rect, int refresh, MControl* control) override;

  // Notifications of the hosted controls; nothing by default.
  virtual int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam);
  virtual void InitUI(CRect client);

  void SetParent(MObject* parent) { parent_ = parent; }
  MObject* GetParent() const { return parent_; }
  int SendMessageToParent(unsigned code, unsigned wParam, intptr_t lParam);
  // Posts WM_CLOSE.
  void CloseWindow();

  MControl* CreateArea(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                       int a = 1, int b = 1);
  MControl* CreateControl(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                          int a = 1, int b = 1);
  PaintManager& GetPaintManager() { return manager_; }

 protected:
  PaintManager manager_;
  MObject* parent_ = nullptr;  // not owned
};

}  // namespace Velum
