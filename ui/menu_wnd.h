// MenuWnd: a pop-up menu of MenuItem controls.
//
// Create it with new and show it (often with ShowModal): it closes when an
// item reports a click or when it loses the activation, and deletes itself
// once its window is gone. Every report of an item is posted to the owner
// window as the menu's message, with the report's wParam and the item's id as
// lParam. Items are 35 pixels high (separators 4), stacked from a 6-pixel top
// margin; the menu is as high as its visible items plus a 6-pixel bottom
// margin and widens to fit the longest title. UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/c_rect.h"
#include "ui/host/messages.h"
#include "ui/m_object.h"
#include "ui/m_window.h"
#include "ui/paint_manager.h"

namespace Velum {

class MControl;

// A menu title as shown: '&' marks the next character as the item's
// mnemonic and is not shown, "&&" shows one '&', a '&' at the end is
// dropped. `mnemonic` gets the index of the first marked character in the
// shown text, or -1.
std::u16string ShownMenuTitle(std::u16string_view title, int* mnemonic = nullptr);

// What a menu needs of its items beyond MControlFont; MenuItem implements it.
class MenuEntry {
 public:
  virtual ~MenuEntry() = default;
  virtual void SetCheck(int check) = 0;
  virtual int GetCheck() = 0;
  virtual void SetSeparator(int separator) = 0;
  virtual int IsSeparator() = 0;
  // A check item keeps a check that a click changes.
  virtual void SetCheckable(int) {}
};

class MenuWnd : public MWindow, public MObject {
 public:
  explicit MenuWnd(MObject* parent);
  ~MenuWnd() override;

  // ---- MWindow / MObject ----
  const char16_t* GetWindowClassName() override { return u"Menu Window"; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG* msg) override;
  int OnInitDialog() override;
  void OnDestroyMessage(HWND hwnd) override;
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  int OnControlUpdate(CRect rect, int refresh, MControl* control) override;

  // The menu at `point` (screen) reporting with `message_id`; the background
  // from a "PNG" resource of the program, from a skin file, or none.
  HWND Create(HWND owner, POINT point, UINT message_id, unsigned background_id, int frame_size, int width,
              enumBackMode mode);
  HWND Create(HWND owner, POINT point, UINT message_id, const std::u16string& background, int frame_size,
              int width, enumBackMode mode);
  HWND Create(HWND owner, POINT point, UINT message_id, int frame_size, int width, enumBackMode mode);

  // Adds an item (a separator with AddSeparator); null when MenuItem cannot
  // be built. The text may mark a mnemonic with '&' (ShownMenuTitle).
  MControl* AddMenu(const std::u16string& text, unsigned id, const std::u16string& image = {},
                    bool checkable = false);
  MControl* AddSeparator(unsigned id, const std::u16string& image = {});
  void SetItemTitle(unsigned id, const std::u16string& title);
  void SetItemVisible(unsigned id, int visible);
  void SetItemEnable(unsigned id, int enable);
  void SetItemCheck(unsigned id, int check);
  // Closes the menu (posts WM_CLOSE).
  void CloseWindow();

  virtual void InitUI(CRect client);
  MControl* CreateArea(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                       int a = 1, int b = 1);
  MControl* CreateControl(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                          int a = 1, int b = 1);
  PaintManager& GetPaintManager() { return manager_; }
  MObject* GetParent() const { return parent_; }
  int GetMenuWidth() const { return width_; }
  int GetMenuHeight() const;

  static constexpr int kItemHeight = 35;
  static constexpr int kSeparatorHeight = 4;
  static constexpr int kMargin = 6;  // top and bottom
  static constexpr int kIndent = 5;

 private:
  struct Change {
    enum Kind { kTitle, kVisible, kEnable, kCheck } kind;
    unsigned id;
    std::u16string title;
    int value;
  };

  HWND CreateMenu(HWND owner, POINT point, UINT message_id, int frame_size, int width, enumBackMode mode);
  void Layout();
  void Apply(const Change& change);
  void Record(Change change);

  MObject* parent_;                   // not owned
  PaintManager manager_;
  std::u16string font_name_;          // the manager's font at construction
  int font_size_;
  int item_height_ = kItemHeight;
  int width_ = 300;
  int indent_ = kIndent;
  uint32_t highlight_ = 0xFF285055;   // ARGB
  UINT message_id_ = 0;
  POINT origin_{0, 0};
  std::vector<Change> pending_;       // changes InitUI and AddMenu apply
  std::vector<unsigned> separators_;  // ids of separator items
  bool closing_ = false;
};

}  // namespace Velum
