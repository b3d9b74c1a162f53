/*
 * Implements MenuItem's drawing, state and mouse handling. The state (0 to 3) combines with the
 * check and the checkable and separator switches in GetShownFrame to choose the frame that
 * PaintStateFrames asks DrawFrame to draw. The press and release handlers move the state and send
 * the check and click notifications. A release on a grouped check item hands its group to
 * ResetGroup.
 */
#include "ui/controls/menu_item.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "ui/text.h"
#include "ui/text_engine.h"

namespace Velum {

namespace {

// One line, left-aligned and centred vertically in `box`, as DrawString
// places it, with the mnemonic character underlined.
void DrawTitle(cairo_t* cr, const std::u16string& title, const Font& font, const CRect& box, uint32_t argb,
               int hint) {
  int mnemonic = -1;
  // ShownMenuTitle removes the mnemonic markers and reports the index of the underlined character
  // in the shown text; a negative index means there is none, and the plain DrawString path is
  // used.
  std::u16string shown = ShownMenuTitle(title, &mnemonic);
  StringFormat format = StringFormat::SingleLine();
  format.align = 0;
  if (mnemonic < 0) {
    MRender::DrawString(cr, shown, font, box, format, argb, hint);
    return;
  }
  // Empty text, or a colour whose alpha byte is 0, draws nothing.
  if (shown.empty() || (argb >> 24) == 0) return;
  PangoLayout* layout = TextEngine::CreateLayout(cr, shown, font, format, box.Width(), box.Height(), hint);
  // A high surrogate at the mnemonic index means the character takes two UTF-16 units, so both are
  // underlined.
  size_t length = shown[mnemonic] >= 0xD800 && shown[mnemonic] <= 0xDBFF ? 2 : 1;
  std::u16string_view view(shown);
  PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
  // Pango attribute ranges are UTF-8 byte offsets, so the prefix and the mnemonic are converted to
  // count their bytes. For example, shown "Öpen" with mnemonic 0 gives start 0 and end 2, since Ö
  // takes two bytes.
  underline->start_index = static_cast<guint>(Utf16ToUtf8(view.substr(0, mnemonic)).size());
  underline->end_index = underline->start_index + static_cast<guint>(Utf16ToUtf8(view.substr(mnemonic, length)).size());
  // The layout's existing attributes are copied so the underline joins them instead of replacing
  // them; the local reference is dropped once the layout holds the list.
  PangoAttrList* attrs = pango_layout_get_attributes(layout) != nullptr
                             ? pango_attr_list_copy(pango_layout_get_attributes(layout))
                             : pango_attr_list_new();
  pango_attr_list_insert(attrs, underline);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // The logical height centres the line in the box; the y position is rounded to a whole pixel,
  // and the clip keeps the text inside the box.
  double height = static_cast<double>(logical.height) / PANGO_SCALE;
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
  cairo_clip(cr);
  MRender::SetSourceArgb(cr, argb);
  cairo_move_to(cr, box.left, std::round(box.top + (box.Height() - height) / 2));
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

}  // namespace

MenuItem::MenuItem(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
  // A disabled item starts in state 3.
  if (!enabled_) state_ = 3;
}

MenuItem::~MenuItem() {
  if (popup_hwnd_ != nullptr && Velum::IsWindow(popup_hwnd_)) Velum::PostMessage(popup_hwnd_, WM_CLOSE, 0, 0);
}

int MenuItem::GetShownFrame() const {
  // Separators always show frame 0, and plain items show their state as is. Check items fold state
  // and check together: disabled gives 3 or 5, hover or pressed gives 1 or 4, and normal gives 0
  // or 2. For example, a pressed, checked item shows frame 4.
  if (separator_) return 0;
  if (!checkable_) return state_;
  if (state_ == 3) return check_ ? 5 : 3;
  if (state_ == 1 || state_ == 2) return check_ ? 4 : 1;
  return check_ ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void MenuItem::DrawControl(cairo_t* dc, const CRect&) {
  PaintStateFrames(*this, dc, FrameCount(), GetShownFrame(),
                   [this](cairo_t* cr, int frame, const CRect& box) { DrawFrame(cr, frame, box); });
}

void MenuItem::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  if (separator_) {
    int fw = GetFrameWidth();
    // Without a picture or a frame width, a separator draws nothing. Otherwise whole frames are
    // tiled from x 0, and the last copy may run past the box's right edge.
    if (image_ == nullptr || fw <= 0) return;
    int y = (box.Height() - image_height_) / 2;
    for (int x = 0; x < box.Width(); x += fw) {
      MRender::DrawImage(cr, image_->image.get(), CRect(x, y, x + fw, y + image_height_), 0, 0, fw, image_height_);
    }
    return;
  }
  // Hover frames are 1 and 4 for check items and 1 and 2 for plain ones, so a pressed plain item
  // is highlighted too.
  bool hover = checkable_ ? (frame == 1 || frame == 4) : (frame == 1 || frame == 2);
  if (hover) {
    // The band is inset by frame_width_ on both sides, and the whole highlight picture is drawn
    // into it.
    CRect band(box.left + frame_width_, box.top, box.right - frame_width_, box.bottom);
    if (highlight_image_ != nullptr && highlight_image_->image) {
      MRender::DrawImage(cr, highlight_image_->image.get(), band, 0, 0, highlight_image_->image->Width(),
                         highlight_image_->image->Height());
    } else {
      MRender::DrawColor(cr, band, highlight_);
    }
  }
  int fw = GetFrameWidth();
  bool checked = checkable_ && (frame == 2 || frame == 4 || frame == 5);
  if (checked && (image_ == nullptr || fw <= 0)) {
    // A check item without a picture still shows its check: a tick in the
    // icon column.
    double cx = kIconColumn / 2.0, cy = box.Height() / 2.0;
    cairo_save(cr);
    MRender::SetSourceArgb(cr, frame == 5 ? kDisabledColour : kTitleColour);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, cx - 5, cy);
    cairo_line_to(cr, cx - 1.5, cy + 4);
    cairo_line_to(cr, cx + 5, cy - 4);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  if (image_ != nullptr && fw > 0) {
    // Frames past the strip's count fall back to its last frame: a 4-frame strip on a check item
    // shows frame 3 for frames 4 and 5.
    int f = frame < image_count_ ? frame : image_count_ - 1;
    int x = (kIconColumn - fw) / 2;
    int y = (box.Height() - image_height_) / 2;
    MRender::DrawImage(cr, image_->image.get(), CRect(x, y, x + fw, y + image_height_), f * fw, 0, fw, image_height_);
  }
  if (!title_.empty()) {
    // Frames 3 and 5 are the disabled ones; a plain item never reaches frame 5.
    bool disabled = frame == 3 || frame == 5;
    DrawTitle(cr, title_, *GetGDIFont(), CRect(kIconColumn, 0, box.right, box.bottom),
              disabled ? kDisabledColour : kTitleColour, rendering_hint_);
  }
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

void MenuItem::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
}

void MenuItem::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Enabling always returns the item to state 0, dropping any hover; disabling sets state 3.
  state_ = enabled ? 0 : 3;
}

void MenuItem::SetCheck(int check) {
  int value = check ? 1 : 0;
  if (value == check_) return;
  check_ = value;
  UpdateControl(0);
}

void MenuItem::SetControlCheck(int check) { SetCheck(check); }

void MenuItem::ClearGroupCheck() {
  check_ = 0;
  // Only the check and a non-disabled state are reset, so a disabled item stays disabled.
  if (state_ != 3) state_ = 0;
  UpdateControl(0);
}

void MenuItem::SetSeparator(int separator) {
  separator_ = separator ? 1 : 0;
  // A separator uses its picture as one single frame.
  if (separator_) SetImageCount(1);
  UpdateControl(1);
}

void MenuItem::SetCheckable(int checkable) {
  checkable_ = checkable ? 1 : 0;
  UpdateControl(1);
}

void MenuItem::SetPopupMenu(MenuWnd* menu) {
  popup_ = menu;
  popup_hwnd_ = menu != nullptr ? menu->GetSafeHwnd() : nullptr;
}

void MenuItem::SetFrameWidth(int width) {
  frame_width_ = width;
  UpdateControl(1);
}

void MenuItem::SetHighlightColor(uint32_t argb) {
  highlight_ = argb;
  UpdateControl(1);
}

bool MenuItem::SetHighlightImage(const std::u16string& file) {
  if (manager_ == nullptr) return false;
  ImgResInfo* info = manager_->AddImgResInfo(file, 1);
  if (info == nullptr) return false;
  highlight_image_ = info;
  UpdateControl(1);
  return true;
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

int MenuItem::OnControlMouseMove(unsigned, CPoint point) {
  // While a press that began on the item is held, moves leave the state alone, so the pressed
  // frame stays until the release. The answer is 1 only when the point is inside.
  if (!enabled_ || separator_ || press_inside_) return 0;
  bool inside = rect_.PtInRect(point);
  SetState(inside ? 1 : 0);
  return inside ? 1 : 0;
}

int MenuItem::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || separator_ || !rect_.PtInRect(point)) return 0;
  press_inside_ = true;
  SetState(2);
  // The notification carries the check as it was before the press; the check itself changes only
  // on the release.
  if (checkable_) SendMessageW(kNotifyCheck, static_cast<unsigned>(check_), 1);
  return 1;
}

int MenuItem::OnControlLButtonUp(unsigned, CPoint point) {
  // The press flag is cleared before any early return, so a disabled item or a separator never
  // keeps it set.
  bool pressed = press_inside_;
  press_inside_ = false;
  if (!enabled_ || separator_) return 0;
  if (!rect_.PtInRect(point)) {
    SetState(0);
    return 0;
  }
  SetState(1);
  // A release inside without a press that began here only shows the hover frame.
  if (!pressed) return 1;
  if (!checkable_) {
    SendMessageW(kNotifyClick, 0, 0);
    return 1;
  }
  // Without a group name the check toggles. With one, releasing an already checked item keeps it
  // checked.
  if (group_.empty()) {
    check_ = check_ ? 0 : 1;
  } else {
    check_ = 1;
    ResetGroup(this, u"MenuItem", group_, false);
  }
  // A check item's release repaints but sends no notification of its own; the press already sent
  // one.
  UpdateControl(0);
  return 1;
}

}  // namespace Velum
