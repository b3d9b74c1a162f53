/*
 * Draws a keyboard picture and overlays each key added by AddKeyItem in a style chosen by the
 * mode: labels, assignment marks, animated lighting outlines, or per-key colours. Key data lives
 * in keys_ under keys_mutex_. Setters may run on other threads, so painting first snapshots the
 * keys under the lock and then draws without it. Colour frames posted from any thread wait in an
 * inbox and are applied on the window thread by OnPostedCall. A multimedia timer advances lighting
 * frames and carries deferred hover repaints. Mouse input selects keys, notifies the owner on
 * release, drags a rubber band that checks keys, and shows CKeyboardTips bubbles.
 */
#include "ui/controls/keyboard_ctrl.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "ui/controls/backdrop.h"
#include "ui/controls/c_keyboard_tips.h"
#include "ui/font.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

namespace {

constexpr uint32_t kLabelFill = 0xFF007ACC;     // ARGB, mode 100 key face
constexpr uint32_t kMarkPen = 0xFFFF7D00;       // ARGB, mode 101 outline
// Only the colour bits are set; DrawKeys fills the top byte with the key's brightness from the
// current lighting frame.
constexpr uint32_t kLightingPen = 0x0000FFFF;   // RGB of the mode 102 outline (cyan); alpha = brightness
constexpr uint32_t kBandPen = 0xFF4CFF29;       // ARGB, the band
constexpr uint32_t kTextColour = 0xFFFFFFFF;
constexpr uint32_t kShadowColour = 0xFF505050;
constexpr COLORREF kMusicColour = 0xFFFF00;     // cyan
constexpr double kOutlineDivisor = 12.0;
constexpr double kOutlinePen = 2.0;
constexpr int kLabelPixels = 10;                // label font size at scale 1
constexpr int kIconBand = 20;                   // pixels kept for the icon under a name

// True for modes from kModeAssign through kModeMusic inclusive; other modes draw keys without the
// picture.
bool DrawsPicture(int mode) { return mode >= KeyboardCtrl::kModeAssign && mode <= KeyboardCtrl::kModeMusic; }

}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, unsigned id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

KeyboardCtrl::~KeyboardCtrl() {
  // Out of the tick list before the members go: the timer thread may be
  // ticking this control right now, and removal waits for that tick.
  if (manager_ != nullptr) manager_->DeleteFSTimer(this);
  // The tip window is released explicitly, after the control is off the timer list.
  tip_.reset();
}

void KeyboardCtrl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // Lighting previews advance on the window's multimedia tick.
  AddMTimer();
  // Without this the registered timer does not tick the control, and lighting frames never
  // advance.
  SetRunTimer(1);
  // Recomputes the picture offset now that the control is attached, and repaints.
  SetControlRect(rect_);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

int KeyboardCtrl::AddKeyItem(const std::u16string& name, const std::u16string& label, uint32_t key_value,
                             CRect rect, const std::u16string& image) {
  // The icon is loaded and sized before the lock is taken; the lock is held only for the append.
  auto key = std::make_unique<KEY_INFO>();
  key->key_value = key_value;
  key->name = name;
  key->label = label;
  key->rect = rect;
  if (!image.empty()) {
    key->icon = LoadSkinImage(image);
    if (key->icon) {
      key->icon_width = key->icon->Width();
      key->icon_height = key->icon->Height();
    }
  }
  std::lock_guard lock(keys_mutex_);
  // key->index equals the returned value, the key's position in keys_.
  key->index = static_cast<int>(keys_.size());
  keys_.push_back(std::move(key));
  ++key_count_;
  return static_cast<int>(keys_.size()) - 1;
}

void KeyboardCtrl::ClearItem() {
  std::vector<std::unique_ptr<KEY_INFO>> gone;
  {
    std::lock_guard lock(keys_mutex_);
    // Keys are freed when `gone` leaves scope, after the lock is released. Pointers from
    // GetKeyItems point into these keys.
    gone.swap(keys_);
  }
  hover_ = -1;
  if (tip_) tip_->ShowTip(false);
}

// The pointers stay owned by the control; ClearItem frees what they point to.
std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() const {
  std::lock_guard lock(keys_mutex_);
  std::vector<KEY_INFO*> out;
  out.reserve(keys_.size());
  for (const auto& key : keys_) out.push_back(key.get());
  return out;
}

// The caller must hold keys_mutex_; returns the first key with the value, or null.
KEY_INFO* KeyboardCtrl::FindKey(uint32_t key_value) const {
  for (const auto& key : keys_) {
    if (key->key_value == key_value) return key.get();
  }
  return nullptr;
}

// The caller must hold keys_mutex_; -1 and other out-of-range indexes give null.
KEY_INFO* KeyboardCtrl::KeyAt(int index) const {
  if (index < 0 || index >= static_cast<int>(keys_.size())) return nullptr;
  return keys_[static_cast<size_t>(index)].get();
}

void KeyboardCtrl::SetKeyDesc(uint32_t key_value, const std::u16string& desc) {
  std::lock_guard lock(keys_mutex_);
  if (KEY_INFO* key = FindKey(key_value)) {
    // The tip heading (label) and the drawn name both take the new text; nothing is repainted.
    key->name = desc;
    key->label = desc;
  }
}

void KeyboardCtrl::SetTipKey(uint32_t key_value, const std::u16string& title, const std::u16string& text) {
  std::lock_guard lock(keys_mutex_);
  if (KEY_INFO* key = FindKey(key_value)) {
    key->tip_title = title;
    // Leaving both empty makes SetTips fall back to the control's title and the key's label.
    key->tip_text = text;
  }
}

void KeyboardCtrl::ResetTipKey() {
  std::lock_guard lock(keys_mutex_);
  for (auto& key : keys_) {
    key->tip_title.clear();
    key->tip_text.clear();
  }
}

// ---------------------------------------------------------------------------
// Picture and geometry
// ---------------------------------------------------------------------------

bool KeyboardCtrl::SetKeyboardImage(const std::u16string& file) {
  std::shared_ptr<Image> image = LoadSkinImage(file);
  bool loaded = image != nullptr;
  {
    std::lock_guard lock(keys_mutex_);
    // A failed load stores null, so the previous picture is dropped and the return value is false.
    picture_ = std::move(image);
  }
  Repaint();
  return loaded;
}

void KeyboardCtrl::SetWidthAndHeight(int width, int height) {
  picture_width_ = width;
  picture_height_ = height;
  // With no rect yet, SetControlRect applies the geometry once the control is placed.
  if (!rect_.IsRectEmpty()) ApplyPictureGeometry();
  Repaint();
}

void KeyboardCtrl::ApplyPictureGeometry() {
  scale_ = 1.0;
  offset_y_ = 0;
  // Centres horizontally at scale 1 with the top aligned. Example: control 1000 wide, picture 900
  // gives offset_x_ = 50; a narrower control gives a negative offset.
  offset_x_ = (rect_.Width() - picture_width_) / 2;
}

void KeyboardCtrl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  // Geometry is applied only after both picture dimensions have been given.
  if (picture_width_ != 0 && picture_height_ != 0) ApplyPictureGeometry();
  Repaint();
}

CRect KeyboardCtrl::ScreenRect(const KEY_INFO& key) const {
  CRect r = key.rect;
  // Key rects are picture-relative; adding the picture offset and the control origin gives client
  // coordinates, comparable with mouse points.
  r.OffsetRect(offset_x_ + rect_.left, offset_y_ + rect_.top);
  return r;
}

int KeyboardCtrl::HitTest(CPoint point) const {
  // The caller must hold keys_mutex_. On overlaps, the key added first wins.
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (ScreenRect(*keys_[i]).PtInRect(point)) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Selection and checks
// ---------------------------------------------------------------------------

void KeyboardCtrl::SetKeyCheck(uint32_t key_value, int checked) {
  std::lock_guard lock(keys_mutex_);
  // No repaint; callers that need one follow up with a repainting call.
  if (KEY_INFO* key = FindKey(key_value)) key->checked = checked;
}

void KeyboardCtrl::ResetAllItemCheck() { ResetAllItemCheck(0); }

void KeyboardCtrl::ResetAllItemCheck(int checked) {
  {
    std::lock_guard lock(keys_mutex_);
    for (auto& key : keys_) key->checked = checked;
  }
  // The selection is dropped along with the checks.
  selected_ = -1;
  Repaint();
}

int KeyboardCtrl::GetCheckItemCount() const {
  std::lock_guard lock(keys_mutex_);
  return static_cast<int>(std::count_if(keys_.begin(), keys_.end(), [](const auto& k) { return k->checked != 0; }));
}

// ---------------------------------------------------------------------------
// Colours and modes
// ---------------------------------------------------------------------------

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
  mode_ = mode;
  Repaint();
}

void KeyboardCtrl::SetKeyColor(uint32_t key_value, uint32_t colour) {
  std::lock_guard lock(keys_mutex_);
  if (KEY_INFO* key = FindKey(key_value)) key->colour = colour;
}

uint32_t KeyboardCtrl::GetKeyColor(uint32_t key_value) const {
  std::lock_guard lock(keys_mutex_);
  const KEY_INFO* key = FindKey(key_value);
  return key != nullptr ? key->colour : 0;
}

void KeyboardCtrl::ResetAllItemsColor(uint32_t colour) {
  {
    std::lock_guard lock(keys_mutex_);
    for (auto& key : keys_) key->colour = colour;
  }
  Repaint();
}

void KeyboardCtrl::SetAllSelectColor(uint32_t colour) {
  {
    std::lock_guard lock(keys_mutex_);
    int selected = selected_;
    for (size_t i = 0; i < keys_.size(); ++i) {
      // selected_ is read once above, so checked keys and that one selected key all get the
      // colour.
      if (keys_[i]->checked || static_cast<int>(i) == selected) keys_[i]->colour = colour;
    }
  }
  Repaint();
}

void KeyboardCtrl::SetLightModeColor(int white, uint32_t colour) {
  // A non-zero white paints every key 0xFFFFFF and ignores colour.
  ResetAllItemsColor(white ? 0xFFFFFF : colour);
}

void KeyboardCtrl::SetLightModeData(const uint8_t* data, int length) {
  {
    std::lock_guard lock(keys_mutex_);
    // Without keys there is no frame layout: the data cannot be shown.
    if (data == nullptr || length <= 0 || keys_.empty() || static_cast<size_t>(length) < keys_.size()) {
      frames_.clear();
      frame_count_ = 0;
    } else {
      frames_.assign(data, data + length);
      // One byte per key per frame, frame after frame (see Brightness). Example: 100 keys and 250
      // bytes give 2 frames; the last 50 bytes are never read.
      frame_count_ = length / static_cast<int>(keys_.size());
    }
    // Any new data, valid or not, restarts the animation at frame 0.
    current_frame_ = 0;
  }
  Repaint();
}

void KeyboardCtrl::SetLightSpeed(int speed) {
  static constexpr int kTicks[] = {5, 4, 3, 2};
  // Speeds 0..3 mean 5..2 ticks per frame; any other value advances every tick.
  ticks_per_frame_ = speed >= 0 && speed < 4 ? kTicks[speed] : 1;
}

int KeyboardCtrl::GetFrameCount() const {
  std::lock_guard lock(keys_mutex_);
  return frame_count_;
}

int KeyboardCtrl::GetCurrentFrame() const {
  std::lock_guard lock(keys_mutex_);
  return current_frame_;
}

void KeyboardCtrl::SetMusicBrightness(int value) {
  {
    std::lock_guard lock(keys_mutex_);
    // An unchanged value returns without recolouring or repainting.
    if (value == music_brightness_) return;
    // Every key switches to the music colour, replacing any per-key colours.
    for (auto& key : keys_) key->colour = kMusicColour;
    music_brightness_ = value;
  }
  Repaint();
}

int KeyboardCtrl::GetMusicBrightness() const {
  std::lock_guard lock(keys_mutex_);
  return music_brightness_;
}

void KeyboardCtrl::PostColourFrame(const KeyColourFrame& frame) {
  {
    std::lock_guard lock(inbox_mutex_);
    inbox_ = frame;
  }
  // One call waits for the window at a time; it takes the newest frame. A
  // view not on a window yet keeps the frame for the first call.
  if (manager_ == nullptr) return;
  // exchange returns the old flag, so only the first post after OnPostedCall cleared it queues a
  // call; later posts just overwrite the inbox.
  if (!frame_pending_.exchange(true)) manager_->PostControlCall(this);
}

void KeyboardCtrl::OnPostedCall() {
  // Clearing the flag before reading the inbox means a frame posted while this runs queues a fresh
  // call instead of being lost.
  if (!frame_pending_.exchange(false)) return;
  {
    std::lock_guard lock(inbox_mutex_);
    // Copied under the inbox lock and applied under the key lock, so the two locks are never held
    // together.
    applying_ = inbox_;
  }
  {
    std::lock_guard lock(keys_mutex_);
    for (auto& key : keys_) {
      // Only codes inside the frame's table that are flagged present change; other keys keep their
      // colour.
      if (key->key_value < KeyColourFrame::kCodes && applying_.present[key->key_value]) {
        key->colour = applying_.colour[key->key_value];
      }
    }
  }
  ++applied_frames_;
  Repaint();
}

uint8_t KeyboardCtrl::Brightness(size_t key_index) const {
  // The caller holds keys_mutex_. Without lighting data, or past its end, keys draw fully opaque
  // (255). Example: frame 1 with 100 keys reads byte 105 for key 5.
  if (frame_count_ <= 0) return 255;
  size_t at = static_cast<size_t>(current_frame_) * keys_.size() + key_index;
  return at < frames_.size() ? frames_[at] : 255;
}

// ---------------------------------------------------------------------------
// Timer
// ---------------------------------------------------------------------------

int KeyboardCtrl::OnControlTimer() {
  // Set even while hidden, so RequestStateRepaint switches to deferred repaints once ticks arrive.
  ticked_ = true;
  // While hidden the pending repaint stays queued and lighting does not advance.
  if (!IsVisible()) return 0;
  bool repaint = repaint_pending_.exchange(false);
  if (mode_ == kModeLighting) {
    std::lock_guard lock(keys_mutex_);
    // Example: with 3 ticks per frame, the frame advances and repaints on every third tick,
    // wrapping to 0 after the last frame.
    if (frame_count_ > 0 && ++tick_count_ >= ticks_per_frame_) {
      current_frame_ = (current_frame_ + 1) % frame_count_;
      tick_count_ = 0;
      repaint = true;
    }
  }
  if (repaint) Repaint();
  return repaint ? 1 : 0;
}

void KeyboardCtrl::RequestStateRepaint() {
  // Once the multimedia tick runs it carries the repaint, so that hover and
  // selection changes are painted at the tick's pace.
  if (ticked_) {
    repaint_pending_ = true;
  } else {
    Repaint();
  }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void KeyboardCtrl::ClearBand() {
  band_armed_ = false;
  band_active_ = false;
  band_start_ = band_last_ = CPoint();
}

void KeyboardCtrl::CalFrameSelect() {
  // Normalises the corners so dragging up or left works.
  CRect band(std::min(band_start_.x, band_last_.x), std::min(band_start_.y, band_last_.y),
             std::max(band_start_.x, band_last_.x), std::max(band_start_.y, band_last_.y));
  bool empty = band.Width() < kBandMinSize || band.Height() < kBandMinSize;
  std::lock_guard lock(keys_mutex_);
  // Replaces every key's check. A band thinner than kBandMinSize in either direction unchecks all
  // keys; otherwise keys touching the band are checked.
  for (auto& key : keys_) key->checked = !empty && ScreenRect(*key).Intersects(band) ? 1 : 0;
}

int KeyboardCtrl::OnControlMouseMove(unsigned flags, CPoint point) {
  if (!enabled_) return 0;
  bool inside = PtInRect(point);
  // Band drag: frame selection enabled, a press armed the band, and a button is still held.
  if (frame_select_ && band_armed_ && (flags & (MK_LBUTTON | MK_RBUTTON)) != 0) {
    // Jitter inside the control within kBandMoveStep of the last point is swallowed without a
    // repaint.
    if (inside && std::abs(point.x - band_last_.x) <= kBandMoveStep &&
        std::abs(point.y - band_last_.y) <= kBandMoveStep) {
      return 1;
    }
    // Moves outside the control still stretch the band.
    band_last_ = point;
    band_active_ = true;
    CalFrameSelect();
    Repaint();
    return 1;
  }
  int old = hover_;
  if (inside) {
    const KEY_INFO* still = nullptr;
    CRect still_rect;
    {
      std::lock_guard lock(keys_mutex_);
      // Fast path: the pointer is still on the hovered key, so only its tip is refreshed.
      if (const KEY_INFO* key = KeyAt(hover_); key != nullptr && ScreenRect(*key).PtInRect(point)) {
        still = key;
        still_rect = ScreenRect(*key);
      }
    }
    if (still != nullptr) {
      SetTips(still, still_rect, true);
      return 0;
    }
    // The tip is hidden before the new hit test; the new key's tip appears on the next move.
    hover_ = -1;
    SetTips(nullptr, CRect(), false);
    std::lock_guard lock(keys_mutex_);
    hover_ = HitTest(point);
  } else {
    hover_ = -1;
    SetTips(nullptr, CRect(), false);
  }
  if (hover_ == old) return 0;
  // Deferred to the timer once it ticks; see RequestStateRepaint.
  RequestStateRepaint();
  return 1;
}

int KeyboardCtrl::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_) return 0;
  // A left press ends a band that was still showing and repaints without it.
  if (band_active_) {
    band_active_ = false;
    Repaint();
  }
  int old = selected_;
  if (PtInRect(point)) {
    // Also arms the band, so a left drag can band-select when frame_select_ is on.
    band_start_ = band_last_ = point;
    band_armed_ = true;
    {
      // The press itself decides, also when no move came before it.
      std::lock_guard lock(keys_mutex_);
      hover_ = HitTest(point);
    }
    selected_ = hover_;
  } else {
    // A press outside leaves the selection unchanged.
    ClearBand();
  }
  if (selected_ != old) RequestStateRepaint();
  return 1;
}

int KeyboardCtrl::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  bool had_band = band_active_;
  // The band ends on any release; its checks from CalFrameSelect stay.
  ClearBand();
  if (had_band) Repaint();
  // A release outside the control sends no click.
  if (!PtInRect(point)) return 0;
  current_key_value_ = 0;
  int selected = selected_;
  uint32_t value = 0;
  bool toggled = false;
  {
    std::lock_guard lock(keys_mutex_);
    // The key chosen at the press is used, not the one under the release point.
    if (KEY_INFO* key = KeyAt(selected)) {
      if (mode_ == kModePaint) {
        // Paint mode toggles the key between 0 and the custom colour; 0 is treated as unpainted.
        key->colour = key->colour == 0 ? custom_colour_.load() : 0;
        toggled = true;
      }
      value = key->key_value;
    } else {
      selected = -1;
    }
  }
  if (toggled) Repaint();
  current_key_value_ = static_cast<int>(value);
  // With no key, the index is 0xFFFFFFFF and the value 0.
  SendMessageW(kNotifyClick, selected >= 0 ? static_cast<unsigned>(selected) : 0xFFFFFFFFu, value);
  return 1;
}

int KeyboardCtrl::OnControlRButtonDown(unsigned, CPoint point) {
  // Right presses count only while frame selection is on.
  if (!enabled_ || !frame_select_) return 0;
  if (PtInRect(point)) {
    // The band measures its first move from here, not from an older press.
    band_start_ = band_last_ = point;
    band_armed_ = true;
  } else {
    ClearBand();
  }
  return 1;
}

int KeyboardCtrl::OnControlRButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  // A right drag that made a band reports the band selection instead of a right click.
  if (band_active_) {
    ClearBand();
    Repaint();
    SendMessageW(kNotifyBandSelect, 0, 0);
    return 1;
  }
  band_armed_ = false;
  if (!PtInRect(point)) return 0;
  int old = selected_;
  uint32_t value = 0;
  int index = -1;
  {
    std::lock_guard lock(keys_mutex_);
    // Unlike the left release, the key under the release point is used.
    hover_ = HitTest(point);
    index = hover_;
    if (const KEY_INFO* key = KeyAt(index)) value = key->key_value;
  }
  selected_ = index;
  current_key_value_ = static_cast<int>(value);
  // No key sends -1 cast to unsigned and value 0; the notification is sent either way.
  SendMessageW(kNotifyRightClick, static_cast<unsigned>(index), value);
  if (index != old) Repaint();
  return 1;
}

// ---------------------------------------------------------------------------
// Tips
// ---------------------------------------------------------------------------

void KeyboardCtrl::SetTips(const KEY_INFO* key, CRect rect, bool show) {
  // With tips disabled nothing is shown or hidden.
  if (!tips_enabled_) return;
  if (!show || key == nullptr) {
    if (tip_) tip_->ShowTip(false);
    return;
  }
  // A tip without a heading would show stale text.
  if (key->label.empty()) {
    if (tip_) tip_->ShowTip(false);
    return;
  }
  // The tip window needs the paint window; without one, nothing changes.
  HWND host = manager_ != nullptr ? manager_->GetPaintWnd() : nullptr;
  if (host == nullptr) return;
  if (!tip_) {
    auto tip = std::make_unique<CKeyboardTips>();
    // A failed creation leaves tip_ null, so the next show tries again.
    if (!tip->CreateTip(host)) return;
    tip_ = std::move(tip);
  }
  // Anchors the bubble at the top centre of the key, converted to screen coordinates.
  POINT anchor{rect.left + rect.Width() / 2, rect.top};
  Velum::ClientToScreen(host, &anchor);
  // A key's own title or text takes precedence; otherwise the control's title_ heads the bubble
  // and the label doubles as its body.
  bool has_tip = !key->tip_title.empty() || !key->tip_text.empty();
  tip_->SetAirBladderMsg(key->label, has_tip ? key->tip_title : title_, has_tip ? key->tip_text : key->label,
                         CPoint(anchor.x, anchor.y));
  tip_->ShowTip(true);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void KeyboardCtrl::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  if (!GetUpdate() || MemBitmap().Width() != width || MemBitmap().Height() != height) {
    cairo_t* cache = UpdateMemDC(width, height);
    CopyBackdrop(dc, rect_, cache);
    cairo_save(cache);
    cairo_set_antialias(cache, CAIRO_ANTIALIAS_GOOD);
    DrawKeys(cache);
    cairo_restore(cache);
    MemBitmap().Flush();
  }
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), 0, 0, RasterOp::kCopy);
  // The band is drawn straight onto the target after the blit, outside the cache, as a 2-on 2-off
  // dashed rectangle, and only in assign mode.
  if (mode_ == kModeAssign && band_active_) {
    CRect band(std::min(band_start_.x, band_last_.x), std::min(band_start_.y, band_last_.y),
               std::max(band_start_.x, band_last_.x), std::max(band_start_.y, band_last_.y));
    cairo_save(dc);
    static const double kDots[] = {2.0, 2.0};
    cairo_set_dash(dc, kDots, 2, 0);
    MRender::DrawRectangle(dc, band, kBandPen, 2.0);
    cairo_restore(dc);
  }
}

void KeyboardCtrl::DrawKeys(cairo_t* g) {
  struct DrawnKey {
    const KEY_INFO* key;
    CRect rect;       // cache coordinates
    COLORREF colour;
    int checked;
    uint8_t brightness;
  };
  int mode = mode_;
  std::vector<DrawnKey> keys;
  std::shared_ptr<Image> picture;
  {
    // Copy what other threads may change, then draw without the lock so
    // that their setters never wait for a paint.
    std::lock_guard lock(keys_mutex_);
    picture = picture_;
    keys.reserve(keys_.size());
    for (size_t i = 0; i < keys_.size(); ++i) {
      const KEY_INFO& k = *keys_[i];
      CRect r = k.rect;
      r.OffsetRect(offset_x_, offset_y_);
      // Brightness is called here because it needs the lock held.
      keys.push_back({&k, r, k.colour, k.checked, Brightness(i)});
    }
  }
  if (DrawsPicture(mode) && picture) {
    // Sizes given by SetWidthAndHeight take precedence; the picture is scaled to them.
    int pw = picture_width_ > 0 ? picture_width_ : picture->Width();
    int ph = picture_height_ > 0 ? picture_height_ : picture->Height();
    MRender::DrawImage(g, picture.get(), CRect(offset_x_, offset_y_, offset_x_ + pw, offset_y_ + ph), 0, 0,
                       picture->Width(), picture->Height());
  }
  int selected = selected_;
  for (size_t i = 0; i < keys.size(); ++i) {
    const DrawnKey& d = keys[i];
    const CRect& r = d.rect;
    uint32_t pen = 0;
    switch (mode) {
      case kModeLabels: {
        CRect inner = r;
        inner.DeflateRect(1, 1);
        MRender::DrawColor(g, inner, kLabelFill);
        DrawKeyLabel(g, *d.key, inner);
        // Label mode fills and labels each key without an outline.
        continue;
      }
      case kModeAssign:
        // Assign mode outlines only checked, hovered or selected keys.
        if (!d.checked && static_cast<int>(i) != hover_ && static_cast<int>(i) != selected) continue;
        pen = kMarkPen;
        break;
      case kModeLighting:
        // Example: brightness 128 gives the pen 0x8000FFFF, a half-transparent cyan.
        pen = (static_cast<uint32_t>(d.brightness) << 24) | kLightingPen;
        break;
      case kModePaint:
      case kModeMusic:
        pen = MRender::ToArgb(d.colour, 255);
        break;
      default:
        // An unknown mode stops drawing keys; the picture may already be drawn.
        return;
    }
    MRender::DrawRoundRectange(g, r.left, r.top, r.Width(), r.Height(), kOutlineDivisor, pen, kOutlinePen, false,
                               0);
  }
}

void KeyboardCtrl::DrawKeyLabel(cairo_t* g, const KEY_INFO& key, const CRect& inner) {
  const FontFamily* family = GetFontFamily(font_name_);
  // The label size follows scale_, which ApplyPictureGeometry sets to 1.
  Font font = family != nullptr ? Font(*family, kLabelPixels * scale_, font_style_)
                                : Font(Manager::GetFontName(), kLabelPixels * scale_, font_style_);
  StringFormat format = StringFormat::SingleLine();
  auto draw_name = [&](CRect box) {
    CRect shadow = box;
    // A grey copy one pixel down and right sits under the white text as a shadow.
    shadow.OffsetRect(1, 1);
    MRender::DrawString(g, key.name, font, shadow, format, kShadowColour);
    MRender::DrawString(g, key.name, font, box, format, kTextColour);
  };
  if (!key.icon) {
    if (!key.name.empty()) draw_name(inner);
    return;
  }
  int iw = key.icon_width;
  int ih = key.icon_height;
  CRect icon_rect;
  if (key.name.empty()) {
    int x = inner.left + (inner.Width() - iw) / 2;
    int y = inner.top + (inner.Height() - ih) / 2;
    icon_rect = CRect(x, y, x + iw, y + ih);
  } else {
    // The name takes the area above the bottom 20-pixel band and the icon starts at the band's
    // top. Example: inner 40 x 50 at the origin with a 16 x 16 icon gives the name box (0,0,40,30)
    // and the icon at (12,30,28,46).
    draw_name(CRect(inner.left, inner.top, inner.right, inner.bottom - kIconBand));
    int x = inner.left + (inner.Width() - iw) / 2;
    int y = inner.bottom - kIconBand;
    icon_rect = CRect(x, y, x + iw, y + ih);
  }
  // The icon is drawn at its natural size, not scaled to the key.
  MRender::DrawImage(g, key.icon.get(), icon_rect, 0, 0, iw, ih);
}

}  // namespace Velum
