// CComboBoxWnd: the drop-down window of a combo box.
//
// A layered pop-up tool window titled "ComboWnd", owned by the combo's host
// window, holding one CComboBoxList (control id 88) inset 3 pixels left and
// right and 6 pixels top and bottom. The combo creates it with new and opens
// it; the window deletes itself once its native window is gone. It reports
// to its combo:
//
//   code 2 from the list     it closes; once its window is gone:
//                            combo->OnMessage(0, 22, 0, 0), then
//                            combo->OnMessage(0, 2, row, 19)
//   its window destroyed     combo->OnMessage(0, 22, 0, 0)
//
// The pick is told only after the window and its list are gone, so the
// combo's owner may open a modal box or remove the combo when it hears of it.
// It also closes when it loses the activation (a click elsewhere).
// Thread: the window's thread.
#pragma once

#include <cstdint>
#include <string>

#include "ui/m_popup_wnd.h"

namespace Velum {

class CComboBoxList;
class MControl;

class CComboBoxWnd : public MPopupWnd {
 public:
  static constexpr unsigned kListId = 88;
  static constexpr int kInsetX = 3;
  static constexpr int kInsetY = 6;
  static constexpr int kBackCorner = 6;
  static constexpr const char16_t* kTitle = u"ComboWnd";

  // What the combo gives its drop-down.
  struct Look {
    std::u16string back_file;      // background picture of the skin; empty: see back_id
    unsigned back_id = 0;          // a resource picture instead; 0: none
    std::u16string back_type = u"PNG";
    unsigned scroll_v = 0;         // scroll picture resources; 0: the window's defaults
    unsigned scroll_h = 0;
  };

  explicit CComboBoxWnd(MControl* combo);
  ~CComboBoxWnd() override;

  // Creates the hidden window over `screen` (screen coordinates) owned by
  // `owner`. False when no window could be made: the caller deletes the
  // object then; otherwise the window deletes it.
  bool Open(HWND owner, CRect screen, const Look& look);
  CComboBoxList* GetList() const { return list_; }
  // The combo stops hearing from the window (it is going away).
  void Detach() { combo_ = nullptr; }

  // ---- MPopupWnd ----
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnDestroyMessage(HWND hwnd) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  void InitUI(CRect client) override;

 private:
  MControl* combo_;                 // not owned; null once detached
  CComboBoxList* list_ = nullptr;   // owned by the window's manager
  Look look_;
  bool closing_ = false;
  bool in_close_ = false;       // handling WM_CLOSE: it deletes the object
  bool destroyed_ = false;      // the native window is gone
  int pick_ = -1;               // the row picked, told to the combo once closed
  intptr_t pick_lparam_ = 0;
};

}  // namespace Velum
