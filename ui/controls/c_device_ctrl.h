// CDeviceCtrl: the home page's list of supported keyboards.
//
// Each catalogued keyboard is a device record with a state: 0 hidden, 1
// connected, 2 listed but not connected. Connected devices are drawn first,
// then the listed ones, each as a 38-pixel row every 50 pixels from the top:
// connected rows on the second frame of the control's strip in the text
// colour, listed rows on the first frame in grey. Nothing but the background
// is drawn while no device is connected. A press on a drawn row makes it the
// current device and sends code 1 with its index.
//
// Thread: the window's thread; the device list has its own lock because the
// program updates states from its worker (the redraw request it issues is
// queued by the manager).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ui/m_control_font.h"

namespace Velum {

struct DeviceItem {
  std::u16string name;  // text of the row
  int first_id = 0;     // stored with the device; not used by the control
  int second_id = 0;
  int device_type = 0;  // the program's device type
  int state = 0;        // 0 hidden, 1 connected, 2 listed but not connected
  bool listed = false;  // the flag given to AddDevice
  CRect rect;           // the row as last drawn (client coordinates); empty when not drawn
};

class CDeviceCtrl : public MControlFont {
 public:
  static constexpr int kRowHeight = 38;           // pixels
  static constexpr int kRowStep = 50;             // pixels from one row's top to the next
  static constexpr int kFrameCorner = 12;         // nine-part corners of the row frame
  static constexpr uint32_t kListedColour = 0xFF808080;  // ARGB, names of listed devices

  CDeviceCtrl(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CDeviceCtrl() override;

  // Appends a device in state 2 when `listed`, else 0. No repaint.
  void AddDevice(const std::u16string& name, int first_id, int second_id, int device_type, bool listed);
  // The first device of that type takes the state; a non-zero state also makes
  // it current. The connected count is recounted; repaints.
  void SetDeviceState(int device_type, int state);
  // Every state becomes 0; the connected count stays as it was; repaints.
  void ResetAllState();
  // 0 without a current device or while the connected count is 0.
  int GetCurDeviceType() const;
  int GetConnectCount() const;
  // Deletes every device; repaints.
  void ClearList();

  int GetDeviceCount() const;
  // A copy of a device record (empty name and state 0 for a bad index).
  DeviceItem GetDevice(int index) const;
  int GetCurDevice() const;
  int GetHoverDevice() const { return hover_; }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlSetCursor(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;

 private:
  // The index of the device whose drawn row holds the point; -1 when none.
  int HitTest(CPoint point) const;

  mutable std::mutex mutex_;         // guards devices_, current_, connected_
  std::vector<DeviceItem> devices_;  // in the order added
  int hover_ = -1;                   // device under the mouse
  int current_ = -1;                 // current device
  int connected_ = 0;                // devices in state 1 at the last SetDeviceState
};

}  // namespace Velum
