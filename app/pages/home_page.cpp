/*
 * Creates the home controls on the window's paint manager and places them around the client's
 * horizontal middle. It keeps the status text id, so ApplyTexts can read that text again in a new
 * language. Two flags, controls_shown_ and device_area_enabled_, together decide whether the
 * device area shows. Build must come first: until then Layout returns at once, and the other
 * methods only store state or skip the missing controls.
 */
#include "app/pages/home_page.h"

#include <initializer_list>
#include <memory>

#include "app/main_window_state.h"
#include "files/language_texts.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/m_text.h"
#include "ui/m_dialog.h"

namespace Orvane {

using Velum::CRect;

namespace {

constexpr uint32_t kGreyText = 0xFF969696;

const PageDescription kDescription{
    .position = Page::kHome,
    .tab_id = 0,
    .tab_picture = u"icon\\tab_home.png",
    .tab_text = 50,
};

template <class T>
T* Add(Velum::MDialog& window, std::unique_ptr<T> control) {
  // The control is moved into the paint manager, and the returned pointer is cast back to T so
  // callers keep the concrete type.
  return static_cast<T*>(window.GetPaintManager().AddControl(std::move(control), 1));
}

Velum::MText* MakeText(Velum::MDialog& window, unsigned id, int size, uint32_t colour) {
  auto* label = Add(window, std::make_unique<Velum::MText>(&window, id, CRect(), u""));
  label->SetFontWidth(size);
  label->SetTextColor(colour);
  label->SetAlignment(1, 4);
  label->SetRresponse(0);
  return label;
}

}  // namespace

const PageDescription& HomePage::Description() const { return kDescription; }

void HomePage::Build(Velum::MDialog& window, Velum::MTabLayout*) {
  auto area = std::make_unique<Velum::CArea>(&window, kDeviceAreaId, CRect());
  device_area_ = static_cast<Velum::CArea*>(window.GetPaintManager().AddControl(std::move(area), 0));
  device_area_->SetTransparent(60, 60, 0x2A2018);
  // Starts hidden; it shows only once EnableDeviceArea has run and the controls are shown.
  device_area_->SetVisible(0);

  status_text_ = MakeText(window, kStatusTextId, 20, 0xFFFF0000);
  // Shows whatever id was stored before Build: the default, or one set by an earlier SetStatusText
  // that had no control yet.
  SetStatusText(status_text_id_);

  device_list_ = Add(window, std::make_unique<Velum::CDeviceCtrl>(&window, kDeviceListId, CRect()));
  device_list_->SetImage(u"img_device_state.png", 2);
  device_list_->SetFontWidth(13);
  device_list_->SetTextColor(0xFFFFFFFF);

  version_text_ = MakeText(window, kVersionTextId, 13, kGreyText);
  information_text_ = MakeText(window, kInformationTextId, 13, kGreyText);

  store_link_ = Add(window, std::make_unique<Velum::CTextButton>(&window, kStoreLinkId, CRect(), u""));
  store_link_->SetFontWidth(13);
  store_link_->SetAlignment(1, 4);
  store_link_->SetTextButtonColor(0xFF5AA0DC, 0xFF8CC8FF, 0xFF3C78B4, kGreyText);
}

// The status, the device list on its area, the store link, and the
// information and version lines at the foot.
void HomePage::Layout(const CRect& client, const CRect&) {
  if (status_text_ == nullptr) return;
  const int right = client.right;
  const int bottom = client.bottom;
  // With client.right 1000, middle is 500. The area then spans 180..820 and the list 200..800,
  // inset 20 at the sides and 16 at the top and bottom.
  const int middle = right / 2;
  status_text_->SetRect(CRect(1, 110, right - 1, 150));
  device_area_->SetRect(CRect(middle - 320, 180, middle + 320, 440));
  device_list_->SetRect(CRect(middle - 300, 196, middle + 300, 424));
  store_link_->SetRect(CRect(middle - 250, 456, middle + 250, 482));
  // The foot lines are measured from the bottom: with bottom 700, information spans 622..644 and
  // version 648..670.
  information_text_->SetRect(CRect(1, bottom - 78, right - 1, bottom - 56));
  version_text_->SetRect(CRect(1, bottom - 52, right - 1, bottom - 30));
}

void HomePage::ApplyTexts() { SetStatusText(status_text_id_); }

void HomePage::SetStatusText(int text_id) {
  status_text_id_ = text_id;
  if (status_text_ != nullptr) status_text_->SetTitle(GetText(kDialogSection, text_id));
}

void HomePage::ShowControls(bool show) {
  controls_shown_ = show;
  for (Velum::MControl* control : std::initializer_list<Velum::MControl*>{status_text_, device_list_, information_text_,
                                                                          version_text_, store_link_}) {
    if (control != nullptr) control->SetVisible(show ? 1 : 0);
  }
  // The area needs both flags, so hiding the controls always hides it.
  if (device_area_ != nullptr) device_area_->SetVisible(show && device_area_enabled_ ? 1 : 0);
}

void HomePage::EnableDeviceArea() {
  device_area_enabled_ = true;
  // Enabling while the controls are hidden leaves the area hidden; ShowControls(true) shows it
  // later.
  if (device_area_ != nullptr) device_area_->SetVisible(controls_shown_ ? 1 : 0);
}

void HomePage::ShowConnected(const std::vector<int32_t>& device_types, const std::vector<bool>& connected) {
  if (device_list_ == nullptr) return;
  // All states are reset first, so a model missing from this rescan no longer shows as connected.
  device_list_->ResetAllState();
  // Stops at the shorter vector; a type with a false flag is left in its reset state.
  for (size_t i = 0; i < device_types.size() && i < connected.size(); ++i) {
    if (connected[i]) device_list_->SetDeviceState(device_types[i], 1);
  }
}

}  // namespace Orvane
