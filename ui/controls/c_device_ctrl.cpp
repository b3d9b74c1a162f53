/*
 * Keeps a locked vector of device records and paints the connected ones, then the listed ones,
 * into a cached bitmap. While painting it stores each drawn row's rectangle for hit testing.
 * HitTest, the cursor and the press all use the rectangles from the last paint, so a row can be
 * hovered or pressed only after it has been drawn. SetDeviceState recounts connected devices; a
 * press makes its row current and sends kNotifyPress with the device's index.
 */
#include "ui/controls/c_device_ctrl.h"

#include <algorithm>

#include "ui/controls/backdrop.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

CDeviceCtrl::CDeviceCtrl(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled) {}

CDeviceCtrl::~CDeviceCtrl() = default;

void CDeviceCtrl::AddDevice(const std::u16string& name, int first_id, int second_id, int device_type,
                            bool listed) {
  std::lock_guard lock(mutex_);
  DeviceItem item;
  item.name = name;
  item.first_id = first_id;
  item.second_id = second_id;
  item.device_type = device_type;
  item.state = listed ? 2 : 0;
  item.listed = listed;
  devices_.push_back(std::move(item));
}

void CDeviceCtrl::SetDeviceState(int device_type, int state) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [device_type](const DeviceItem& d) { return d.device_type == device_type; });
    if (it != devices_.end()) {
      it->state = state;
      // A state of 0 hides the device but leaves current_ where it was.
      if (state != 0) current_ = static_cast<int>(it - devices_.begin());
    }
    // Counted over every device, not just the one changed: two devices in state 1 give 2.
    connected_ = static_cast<int>(
        std::count_if(devices_.begin(), devices_.end(), [](const DeviceItem& d) { return d.state == 1; }));
  }
  UpdateControl(1);
}

void CDeviceCtrl::ResetAllState() {
  {
    std::lock_guard lock(mutex_);
    for (DeviceItem& d : devices_) d.state = 0;
  }
  UpdateControl(1);
}

int CDeviceCtrl::GetCurDeviceType() const {
  std::lock_guard lock(mutex_);
  // current_ is checked against the size because it can be -1 after ClearList.
  if (connected_ == 0 || current_ < 0 || current_ >= static_cast<int>(devices_.size())) return 0;
  return devices_[current_].device_type;
}

int CDeviceCtrl::GetConnectCount() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

void CDeviceCtrl::ClearList() {
  {
    std::lock_guard lock(mutex_);
    devices_.clear();
    connected_ = 0;
    current_ = -1;
  }
  hover_ = -1;
  UpdateControl(1);
}

int CDeviceCtrl::GetDeviceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(devices_.size());
}

DeviceItem CDeviceCtrl::GetDevice(int index) const {
  std::lock_guard lock(mutex_);
  // A bad index yields a default-constructed record.
  if (index < 0 || index >= static_cast<int>(devices_.size())) return {};
  return devices_[index];
}

int CDeviceCtrl::GetCurDevice() const {
  std::lock_guard lock(mutex_);
  return current_;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void CDeviceCtrl::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  if (!GetUpdate()) {
    cairo_t* cache = UpdateMemDC(width, height);
    CopyBackdrop(dc, rect_, cache);
    const Font* font = GetGDIFont();
    StringFormat format = StringFormat::SingleLine();
    std::lock_guard lock(mutex_);
    // Clearing every rect first means devices not drawn this time can no longer be hit; while
    // nothing is connected, that is all of them.
    for (DeviceItem& d : devices_) d.rect.SetRectEmpty();
    if (connected_ > 0) {
      int top = 0;
      // Connected devices first, then those only listed.
      for (int pass_state : {1, 2}) {
        for (DeviceItem& d : devices_) {
          if (d.state != pass_state) continue;
          CRect row(0, top, width, top + kRowHeight);
          // Frame 1 of the strip for connected rows, frame 0 for listed ones.
          DrawImageFrame(cache, pass_state == 1 ? 1 : 0, row, kFrameCorner);
          MRender::DrawString(cache, d.name, *font, row, format, pass_state == 1 ? text_colour_ : kListedColour,
                              rendering_hint_);
          d.rect = row;
          // Stored in the same coordinates as rect_ so HitTest can compare mouse points with it
          // directly.
          d.rect.OffsetRect(rect_.left, rect_.top);
          // Rows start at 0, 50, 100…, leaving a 12-pixel gap below each 38-pixel row.
          top += kRowStep;
        }
      }
    }
  }
  MemBitmap().Flush();
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), 0, 0, RasterOp::kCopy);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

int CDeviceCtrl::HitTest(CPoint point) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < devices_.size(); ++i) {
    const DeviceItem& d = devices_[i];
    if (d.state != 0 && d.rect.PtInRect(point)) return static_cast<int>(i);
  }
  return -1;
}

int CDeviceCtrl::OnControlMouseMove(unsigned, CPoint point) {
  int hover = rect_.PtInRect(point) ? HitTest(point) : -1;
  // No repaint while the pointer stays on the same device or on none.
  if (hover == hover_) return 0;
  hover_ = hover;
  UpdateControl(1);
  return 1;
}

int CDeviceCtrl::OnControlSetCursor(unsigned, CPoint point) {
  if (manager_ == nullptr || !rect_.PtInRect(point)) return 0;
  // The hand cursor marks only rows that were drawn; the rest of the control shows the arrow.
  manager_->SetCursor(HitTest(point) >= 0 ? IDC_HAND : IDC_ARROW);
  return 1;
}

int CDeviceCtrl::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  int hit = HitTest(point);
  if (hit < 0) return 0;
  {
    std::lock_guard lock(mutex_);
    // The non-recursive lock is released before SendMessageW, so a receiver that calls
    // GetCurDevice or another locking getter does not block on it.
    current_ = hit;
  }
  SendMessageW(kNotifyPress, static_cast<unsigned>(hit), 0);
  return 1;
}

}  // namespace Velum
