// KeyboardCtrl: the keyboard view, a picture of the keyboard with every key
// laid over it as a rectangle that can be hovered, selected, checked,
// coloured, labelled and given an icon.
//
// The program fills it from the layout (ClearItem, SetRect, SetKeyboardImage,
// SetWidthAndHeight, one AddKeyItem per key) and switches its mode:
//
//   mode  picture  per key
//   100   no       rectangle inset by 1 filled 0xFF007ACC, name (with shadow), icon
//   101   yes      outline 0xFFFF7D00 on checked, hovered and selected keys; the band
//   102   yes      cyan outline whose alpha is the key's brightness in the current
//                  lighting frame (255 without frames)
//   103   yes      opaque outline in the key's colour; a left click toggles the
//                  key's colour between 0 and the custom colour
//   104   yes      opaque outline in the key's colour
//   else           nothing but the background
//
// Notifications to the owner: 2 on a left release inside (selected index or
// 0xFFFFFFFF, its key value or 0), 5 on a right release inside without a band
// (index under the mouse or -1, its key value or 0), 24 on a right release
// that ends a band selection (0, 0).
//
// Threads: the window's thread, except PostColourFrame, which the worker,
// audio and screen threads call to hand the view a frame of key colours that
// the window's thread applies (the newest frame wins; frames posted faster
// than the window takes them are dropped, and nothing is allocated per
// frame), and OnControlTimer, which runs on the multimedia timer thread. The
// key records, the lighting frames and the picture are guarded by the key
// lock against the timer thread; the window's thread holds it only to copy,
// never while it draws.
// KEY_INFO pointers handed out by GetKeyItems stay valid until ClearItem or
// destruction; their fields are read and written on the window's thread.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/c_rect.h"
#include "ui/controls/m_panel.h"
#include "ui/host/messages.h"
#include "ui/image.h"

namespace Velum {

class CKeyboardTips;

struct KEY_INFO {
  int index = 0;                    // position in the list when added
  uint32_t key_value = 0;           // the program's code; per-key operations find keys by it
  std::u16string name;              // drawn on the key
  std::u16string label;             // second text; the tip's heading
  std::u16string tip_title;         // first tip line (SetTipKey)
  std::u16string tip_text;          // second tip line (SetTipKey)
  CRect rect;                       // keyboard-picture coordinates
  int checked = 0;                  // part of the multi-selection
  COLORREF colour = 0x00E1FF;       // 0x00BBGGRR
  std::shared_ptr<Image> icon;      // optional, owned by the record
  int icon_width = 0;               // natural size of the icon, pixels
  int icon_height = 0;
};

// A frame of key colours for the view: a colour for each key code the frame
// names. A small value, copied whole.
struct KeyColourFrame {
  static constexpr int kCodes = 256;
  std::array<uint32_t, kCodes> colour{};  // 0x00BBGGRR by key code
  std::bitset<kCodes> present;            // the codes the frame colours
  void Set(uint32_t code, uint32_t value) {
    if (code >= kCodes) return;
    colour[code] = value;
    present.set(code);
  }
};

class KeyboardCtrl : public MPanel {
 public:
  enum Mode : int {
    kModeLabels = 100,   // plain labelled keys, no picture
    kModeAssign = 101,   // key assignment: marks on checked, hovered, selected keys
    kModeLighting = 102, // animated lighting preview
    kModePaint = 103,    // per-key colour painting
    kModeMusic = 104,    // music and screen colours
  };

  static constexpr COLORREF kDefaultKeyColour = 0x00E1FF;
  static constexpr COLORREF kDefaultCustomColour = 0x0000FF;
  static constexpr int kBandMoveStep = 20;  // pixels a band move must exceed on one axis
  static constexpr int kBandMinSize = 6;    // a narrower or lower band is empty

  KeyboardCtrl(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~KeyboardCtrl() override;

  // ---- keys ----
  // Appends a key (index = list size, default colour, not checked); a
  // non-empty image names its icon in the skin folder. Returns its position.
  // No repaint.
  int AddKeyItem(const std::u16string& name, const std::u16string& label, uint32_t key_value, CRect rect,
                 const std::u16string& image);
  void ClearItem();  // no repaint
  std::vector<KEY_INFO*> GetKeyItems() const;
  // Name and label of the first key with the value.
  void SetKeyDesc(uint32_t key_value, const std::u16string& desc);
  void SetTipKey(uint32_t key_value, const std::u16string& title, const std::u16string& text);
  void ResetTipKey();

  // ---- picture and geometry ----
  // Loads the keyboard picture from the skin folder; repaints.
  bool SetKeyboardImage(const std::u16string& file);
  // The size the picture is drawn at; with a non-empty rectangle the picture
  // is centred horizontally at the top, at scale 1.
  void SetWidthAndHeight(int width, int height);
  CRect GetRealRect(CRect rect) const {
    rect.OffsetRect(offset_x_, offset_y_);
    return rect;
  }
  CPoint GetPictureOffset() const { return {offset_x_, offset_y_}; }
  CSize GetPictureSize() const { return {picture_width_, picture_height_}; }

  // ---- selection and checks ----
  void SetSelectItem(int index) { selected_ = index; }  // no repaint
  int GetSelectItem() const { return selected_; }
  int GetHoverItem() const { return hover_; }
  void SetKeyCheck(uint32_t key_value, int checked);  // no repaint
  // Every key unchecked (or set to `checked`), no selection; repaint.
  void ResetAllItemCheck();
  void ResetAllItemCheck(int checked);
  int GetCheckItemCount() const;
  int GetCurrentKeyValue() const { return current_key_value_; }
  void EnableFrameSelect(int enable) { frame_select_ = enable; }
  void EnableKBTips(bool enable) { tips_enabled_ = enable; }
  bool IsBandActive() const { return band_active_; }

  // ---- colours and modes ----
  void SetKeyboardCtrlMode(int mode);  // repaint
  int GetKeyboardCtrlMode() const { return mode_; }
  void SetKeyColor(uint32_t key_value, uint32_t colour);  // no repaint
  uint32_t GetKeyColor(uint32_t key_value) const;         // 0 when no key has the value
  void ResetAllItemsColor(uint32_t colour);               // repaint
  void SetAllSelectColor(uint32_t colour);                // selected and checked keys; repaint
  void SetCustomColor(uint32_t colour) { custom_colour_ = colour; }  // no repaint
  uint32_t GetCustomColor() const { return custom_colour_; }
  // Every key white when `white` is non-zero, else `colour`; repaint.
  void SetLightModeColor(int white, uint32_t colour);
  // Replaces the lighting frames with a copy of `length` bytes, one brightness
  // per key per frame (key i of frame f at f x keys + i); repaint.
  void SetLightModeData(const uint8_t* data, int length);
  // Ticks each frame is held: speed 0 -> 5, 1 -> 4, 2 -> 3, 3 -> 2, else 1.
  void SetLightSpeed(int speed);
  int GetTicksPerFrame() const { return ticks_per_frame_; }
  int GetFrameCount() const;
  int GetCurrentFrame() const;
  // A changed value turns every key cyan; repaint.
  void SetMusicBrightness(int value);
  int GetMusicBrightness() const;
  // Any thread: the keys the frame names take its colours, on the window's
  // thread, with a repaint.
  void PostColourFrame(const KeyColourFrame& frame);
  // Frames applied so far (tests).
  int GetAppliedFrameCount() const { return applied_frames_; }

  // ---- tips ----
  // Shows the tip for `key` (rect: its rectangle in client coordinates) or
  // hides it; nothing while tips are disabled.
  void SetTips(const KEY_INFO* key, CRect rect, bool show);
  CKeyboardTips* GetTipWindow() const { return tip_.get(); }

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlRect(CRect rect) override;
  int OnControlTimer() override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlRButtonDown(unsigned flags, CPoint point) override;
  int OnControlRButtonUp(unsigned flags, CPoint point) override;
  void OnPostedCall() override;

 private:
  // The key's rectangle in client coordinates.
  CRect ScreenRect(const KEY_INFO& key) const;
  // Index of the first key containing the point, -1 when none (key lock held).
  int HitTest(CPoint point) const;
  KEY_INFO* FindKey(uint32_t key_value) const;  // key lock held
  KEY_INFO* KeyAt(int index) const;             // key lock held; null out of range
  // Recomputes every check from the band (CalFrameSelect).
  void CalFrameSelect();
  void ClearBand();
  // A repaint now, or at the next tick once the timer runs.
  void RequestStateRepaint();
  void Repaint() { UpdateControl(1, 0); }
  void ApplyPictureGeometry();
  void DrawKeys(cairo_t* g);
  void DrawKeyLabel(cairo_t* g, const KEY_INFO& key, const CRect& inner);
  uint8_t Brightness(size_t key_index) const;  // key lock held

  mutable std::mutex keys_mutex_;                // guards keys_, frames_, picture_, music_brightness_
  std::vector<std::unique_ptr<KEY_INFO>> keys_;  // in list order
  int key_count_ = 0;                            // keys added since construction
  int hover_ = -1;                               // key under the mouse
  std::atomic<int> selected_{-1};                // last clicked key
  std::atomic<int> mode_{kModeLabels};
  int offset_x_ = 6;                             // picture origin inside the control, pixels
  int offset_y_ = 6;
  int picture_width_ = 0;                        // size the picture is drawn at; 0 = natural
  int picture_height_ = 0;
  double scale_ = 1.0;                           // applied to the label font size
  std::shared_ptr<Image> picture_;               // the keyboard picture, owned
  std::vector<uint8_t> frames_;                  // frames x keys brightness values
  int frame_count_ = 0;
  int current_frame_ = 0;
  int tick_count_ = 0;                           // ticks since the last frame change
  std::atomic<int> ticks_per_frame_{0};
  int music_brightness_ = 255;
  std::atomic<uint32_t> custom_colour_{kDefaultCustomColour};
  int current_key_value_ = 0;
  bool tips_enabled_ = false;
  int frame_select_ = 0;
  bool band_armed_ = false;                      // a press inside gave the band a start
  bool band_active_ = false;
  CPoint band_start_;                            // client coordinates
  CPoint band_last_;
  std::atomic<bool> ticked_{false};              // set by the first multimedia tick
  std::atomic<bool> repaint_pending_{false};     // a state repaint waits for the next tick
  std::unique_ptr<CKeyboardTips> tip_;           // created on first use

  std::mutex inbox_mutex_;                       // guards inbox_
  KeyColourFrame inbox_;                         // the newest posted frame
  std::atomic<bool> frame_pending_{false};       // inbox_ holds a frame not applied yet
  KeyColourFrame applying_;                      // window thread: the frame being applied
  int applied_frames_ = 0;                       // window thread
};

}  // namespace Velum
