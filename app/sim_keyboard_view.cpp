/*
 * Draws the simulated keyboard as key caps filled with per-key colours, and turns a left press on
 * a cap into a held key that is reported through the down and up handlers. SetKeys and SetColours
 * feed the picture, and CapRect maps picture coordinates to client pixels for both drawing and hit
 * testing, so what is drawn and what is clicked always agree. Only one key is held at a time: a
 * new press, a button-up or a new set of keys releases the previous key first, so up_ fires before
 * the next down_.
 */
#include "app/sim_keyboard_view.h"

#include <algorithm>
#include <cmath>

#include "ui/font.h"
#include "ui/m_render.h"
#include "ui/manager.h"

namespace Orvane {

using Velum::CPoint;
using Velum::CRect;
using Velum::MRender;

namespace {

constexpr int kPadding = 12;        // between the body's edge and the keys, pixels
constexpr double kLabelPixels = 11;  // key name size at scale 1

// Dark text on a bright cap, light text on a dark one.
uint32_t LabelColour(uint32_t colour) {
  // Weighted luma of a 0x00BBGGRR colour, where red is the low byte. Pure red gives 299*255/1000 =
  // 76, so the label is light; white gives 255, so the label is dark.
  const int luma = (299 * (colour & 0xFF) + 587 * ((colour >> 8) & 0xFF) + 114 * ((colour >> 16) & 0xFF)) / 1000;
  return luma > 140 ? 0xFF101010 : 0xFFE8E8E8;
}

}  // namespace

SimKeyboardView::SimKeyboardView(Velum::MObject* parent, unsigned id, CRect rect) : MControl(parent, id, rect) {}

void SimKeyboardView::SetKeys(std::vector<Key> keys, Velum::CSize picture) {
  // Releases before the keys are replaced, so the up handler still fires for a code the new keys
  // may no longer contain.
  ReleaseHeldKey();
  keys_ = std::move(keys);
  picture_ = picture;
  colours_.assign(keys_.size(), 0);
  UpdateControl(1);
}

void SimKeyboardView::SetColours(const std::vector<uint32_t>& colours) {
  std::vector<uint32_t> next = colours;
  // Pads or cuts the list to one colour per key, with missing keys black, so the comparison below
  // is always between lists of the same length.
  next.resize(keys_.size(), 0);
  // Skips the repaint when nothing changed, because the window polls every few milliseconds.
  if (next == colours_) return;
  colours_ = std::move(next);
  UpdateControl(1);
}

void SimKeyboardView::ReleaseHeldKey() {
  if (held_ == 0) return;
  uint32_t code = held_;
  // held_ is cleared before up_ is called, so a handler that calls back into ReleaseHeldKey finds
  // nothing held and returns.
  held_ = 0;
  if (up_) up_(code);
  UpdateControl(1);
}

CRect SimKeyboardView::CapRect(const Key& key) const {
  const CRect body = GetRect();
  const int width = std::max<int>(1, picture_.cx);
  const int height = std::max<int>(1, picture_.cy);
  // One uniform scale, the smaller of the two axes, after the padding on both sides. For a body of
  // 940x310 and a picture of 900x280 this is min(916/900, 286/280) = min(1.018, 1.021) = 1.018.
  const double scale = std::min((body.Width() - 2.0 * kPadding) / width, (body.Height() - 2.0 * kPadding) / height);
  // Centres the scaled picture in the body by splitting the leftover space evenly on both sides.
  const double left = body.left + (body.Width() - width * scale) / 2;
  const double top = body.top + (body.Height() - height * scale) / 2;
  return CRect(static_cast<int>(std::lround(left + key.rect.left * scale)),
               static_cast<int>(std::lround(top + key.rect.top * scale)),
               static_cast<int>(std::lround(left + key.rect.right * scale)),
               static_cast<int>(std::lround(top + key.rect.bottom * scale)));
}

CRect SimKeyboardView::CapRect(uint32_t code) const {
  for (const Key& key : keys_) {
    if (key.code == code) return CapRect(key);
  }
  return CRect();
}

void SimKeyboardView::DrawControl(cairo_t* dc, const CRect&) {
  const CRect body = GetRect();
  MRender::DrawRoundRectange(dc, body.left, body.top, body.Width(), body.Height(), 40, kBackColour);
  if (keys_.empty() || picture_.cx <= 0) return;
  // Recovers the drawing scale from the first key's drawn width against its picture width, so the
  // labels grow and shrink with the caps, kept within 0.6 to 1.6 of the base size.
  const double scale = CapRect(keys_.front()).Width() / std::max(1.0, static_cast<double>(keys_.front().rect.Width()));
  Velum::Font font(Velum::Manager::GetFontName(), kLabelPixels * std::clamp(scale, 0.6, 1.6));
  for (size_t i = 0; i < keys_.size(); ++i) {
    const CRect cap = CapRect(keys_[i]);
    const uint32_t colour = i < colours_.size() ? colours_[i] : 0;
    MRender::DrawColor(dc, cap, MRender::ToArgb(colour, 255));
    // The held key gets the bright edge, twice as thick as the others.
    MRender::DrawRectangle(dc, cap, keys_[i].code == held_ ? kHeldEdge : kCapEdge, keys_[i].code == held_ ? 2.0 : 1.0);
    MRender::DrawString(dc, keys_[i].name, font, cap, Velum::StringFormat::SingleLine(), LabelColour(colour));
  }
}

int SimKeyboardView::OnControlLButtonDown(unsigned, CPoint point) {
  for (const Key& key : keys_) {
    if (!CapRect(key).PtInRect(point)) continue;
    ReleaseHeldKey();
    held_ = key.code;
    if (down_) down_(key.code);
    UpdateControl(1);
    return 1;
  }
  // Returns 1 even when no key is hit, so the press is consumed here.
  return 1;  // a press on the body is not a window move: the keys are pressed here
}

int SimKeyboardView::OnControlLButtonUp(unsigned, CPoint) {
  ReleaseHeldKey();
  return 1;
}

}  // namespace Orvane
