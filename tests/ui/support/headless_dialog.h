// HeadlessDialog: a dialog on the headless window system for toolkit tests.
// It logs every note its controls send, creates controls by class name or
// takes ones the test built, and drives the mouse at client points. UI
// thread only, like every dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/m_control.h"
#include "ui/m_dialog.h"

namespace Velum {
class MPanel;
}

namespace VelumTest {

// One notification as the owner received it.
struct Note {
  unsigned id = 0;    // the control's id
  unsigned code = 0;  // notify code
  unsigned w = 0;     // wParam
  intptr_t l = 0;     // lParam
  bool operator==(const Note&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Note& n);

class HeadlessDialog : public Velum::MDialog {
 public:
  // Where Make puts the window unless told otherwise.
  static constexpr int kScreenX = 100;
  static constexpr int kScreenY = 100;

  explicit HeadlessDialog(std::u16string title) : title_(std::move(title)) {}

  // Creates the popup window (width x height at screen x, y) and its paint manager.
  bool Make(int width, int height, int x = kScreenX, int y = kScreenY);
  // Shows the window and waits (bounded) for it to present a picture.
  bool ShowAndPaint();
  // Pumps until the window presents again (after a change).
  bool WaitForPaint();

  // A control created by class name at the top level.
  template <class T>
  T* Add(const char16_t* class_name, unsigned id, Velum::CRect rect, const std::u16string& title = u"") {
    return dynamic_cast<T*>(CreateControl(class_name, id, rect, title, 1, 1));
  }
  // A control built by the test, added at the top level.
  template <class T>
  T* Add(std::unique_ptr<T> control) {
    T* raw = control.get();
    manager_.AddControl(std::move(control));
    return raw;
  }
  // A panel over `rect` (top level) to hold panel-level controls.
  Velum::MPanel* AddPanel(unsigned id, Velum::CRect rect);
  // A panel over `rect` (id + 1000) holding the control `class_name` over `inner`.
  Velum::MControl* AddInPanel(const std::u16string& class_name, unsigned id, Velum::CRect rect, Velum::CRect inner,
                              const std::u16string& title = u"");

  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  // The codes of every note, in order.
  std::vector<unsigned> Codes() const;
  // The codes control `id` sent, in order.
  std::vector<unsigned> Codes(unsigned id) const;
  // The notes of control `id` only.
  std::vector<Note> Of(unsigned id) const;
  // The notes with this code only.
  std::vector<Note> With(unsigned code) const;

  // Input at client points; each pumps the queue once the input is in.
  void ClickAt(int x, int y);
  void RightClickAt(int x, int y);
  void MoveTo(int x, int y);
  void PressAt(int x, int y);
  void Release();

  std::vector<Note> notes;  // in arrival order

 private:
  std::u16string title_;
};

}  // namespace VelumTest
