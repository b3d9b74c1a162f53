/*
 * Implements the layered pop-up base: OnInitDialog sets the layered style and loads the library
 * typeface, the background setters keep a picture and its drawing mode, and Render rebuilds the
 * whole client picture and presents it. Render calls only Paint, so the background appears only
 * when Paint calls DrawBackground. WM_PAINT re-presents the last picture and renders again only
 * when the client size has changed.
 */
#include "ui/controls/m_layered_popup.h"

#include "ui/controls/backdrop.h"
#include "ui/font_registry.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/resources.h"

namespace Velum {

MLayeredPopup::MLayeredPopup() = default;

MLayeredPopup::~MLayeredPopup() { DestroyDetached(); }

int MLayeredPopup::OnInitDialog() {
  // Per-pixel alpha whatever style the creator gave.
  ModifyExStyle(0, WS_EX_LAYERED);
  LoadTempFont();
  return 1;
}

bool MLayeredPopup::LoadBKImage(const std::u16string& file) {
  std::shared_ptr<Image> image = LoadSkinImage(file);
  // A failed load leaves the earlier background in place.
  if (!image) return false;
  back_ = std::move(image);
  return true;
}

bool MLayeredPopup::LoadBKImage(unsigned resource_id, const std::u16string& type) {
  std::shared_ptr<Image> image = LoadResourceImage(resource_id, type);
  if (!image) return false;
  back_ = std::move(image);
  return true;
}

void MLayeredPopup::SetBackMode(enumBackMode mode, int frame_size) {
  back_mode_ = mode;
  frame_size_ = frame_size;
}

bool MLayeredPopup::LoadTempFont() {
  // A family already registered is reused, so later calls, such as the one from OnInitDialog, load
  // the resource only once.
  if (family_.IsValid()) return true;
  Resource res = FindResource(ResourceModule::kLibrary, kResFontSemibold, u"TTF");
  if (!res) return false;
  // The registered name is built from the resource number, so each load of it uses the same name.
  family_ = FontRegistry::AddMemory(res.data, res.size, "velum-font-" + std::to_string(kResFontSemibold));
  return family_.IsValid();
}

void MLayeredPopup::DrawBackground(cairo_t* cr, const CRect& client) const {
  if (!back_) return;
  // Frame mode stretches the whole picture nine-part over the client area with frame_size_
  // corners; otherwise the picture is drawn at its own size from the top left.
  if (back_mode_ == kBackModeFrame) {
    MRender::DrawImageFrame(cr, back_.get(), client, 0, 0, back_->Width(), back_->Height(), frame_size_);
  } else {
    MRender::DrawImage(cr, back_.get(), CRect(0, 0, back_->Width(), back_->Height()), 0, 0, back_->Width(),
                       back_->Height());
  }
}

void MLayeredPopup::Render() {
  if (hwnd_ == nullptr) return;
  CRect client = GetClientRect();
  if (client.IsRectEmpty()) return;
  // The picture follows the client size and is cleared to zero on each render, so nothing of the
  // last frame shows through the per-pixel alpha.
  picture_.Resize(client.Width(), client.Height());
  picture_.Clear(0);
  cairo_t* cr = picture_.Context();
  // Save and restore keep any clip, transform or source Paint sets from carrying into the next
  // render.
  cairo_save(cr);
  Paint(cr, client);
  cairo_restore(cr);
  picture_.Flush();
  Velum::Present(hwnd_, picture_.Surface(), nullptr);
}

void MLayeredPopup::OnTimer(UINT) {}

LRESULT MLayeredPopup::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The paint cycle is closed at once; what shows comes from presenting the picture.
      Velum::BeginPaint(hwnd_, &ps);
      Velum::EndPaint(hwnd_, &ps);
      CRect client = GetClientRect();
      // For example, after a resize from 200x100 to 240x100 the sizes differ, so the picture is
      // rendered again before being shown.
      if (picture_.Width() == client.Width() && picture_.Height() == client.Height()) {
        Velum::Present(hwnd_, picture_.Surface(), nullptr);
      } else {
        Render();
      }
      return 0;
    }
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEACTIVATE:
      // MA_NOACTIVATE lets a click reach the pop-up while its owner stays active.
      if (!TakesActivation()) return MA_NOACTIVATE;
      break;
    case WM_ERASEBKGND:
      // Reporting the background as erased keeps anything from being painted under the layered
      // picture.
      return 1;
    default:
      break;
  }
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

}  // namespace Velum
