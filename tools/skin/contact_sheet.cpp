/*
 * Lays out and draws a PNG sheet of labelled images in two passes. First a 1×1 probe context
 * measures text; each item's frames are scaled down to fit, placed by LayOut into a cell, and
 * cells flow left to right into rows of a 1400-pixel sheet. Once the total height is known, the
 * sheet is created and each cell is drawn: rounded background, title, frames on a checker, labels.
 * Placed holds pointers into items, so items must stay unchanged during the call.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Skin {
namespace {

constexpr int kSheetWidth = 1400;
constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr int kTitleHeight = 20;
constexpr int kLabelHeight = 16;
// 1400 − 32 − 20 = 1348 pixels is the widest a frame line inside a cell may be.
constexpr int kMaxFrameWidth = kSheetWidth - 2 * kMargin - 2 * kGap;
constexpr const char* kFont = "Liberation Sans 11px";

// One factor for all frames of an item, from its widest frame: a 2696-pixel frame gives 0.5;
// frames up to 1348 stay at 1.0.
double FrameScale(const SheetItem& item) {
  int widest = 0;
  for (const SurfacePtr& f : item.frames) widest = std::max(widest, cairo_image_surface_get_width(f.get()));
  return widest > kMaxFrameWidth ? static_cast<double>(kMaxFrameWidth) / widest : 1.0;
}

struct FrameSpot {
  double x, y;  // inside the cell's frame area
};

struct Placed {
  const SheetItem* item;
  double scale;
  int x, y, w, h;
  std::vector<FrameSpot> spots;
};

// Where each frame of an item goes: side by side, wrapping onto further lines
// when the row would leave the sheet; w and h become the cell's size.
std::vector<FrameSpot> LayOut(cairo_t* cr, const SheetItem& item, double scale, int& w, int& h) {
  std::vector<FrameSpot> spots;
  double x = 0, y = 0, line_h = 0, widest = 0;
  for (size_t i = 0; i < item.frames.size(); ++i) {
    double fw = std::ceil(cairo_image_surface_get_width(item.frames[i].get()) * scale);
    double fh = std::ceil(cairo_image_surface_get_height(item.frames[i].get()) * scale);
    // A label wider than its frame widens the frame's slot, so labels never overlap.
    double label_w = i < item.labels.size() ? TextWidth(cr, item.labels[i], kFont) : 0;
    double cell_w = std::max(fw, label_w);
    // The x > 0 test keeps an oversized first slot on its line instead of leaving an empty line
    // before it.
    if (x > 0 && x + cell_w > kMaxFrameWidth) {
      x = 0;
      y += line_h + kLabelHeight + kGap;
      line_h = 0;
    }
    spots.push_back({x, y});
    x += cell_w + kGap;
    // x − kGap drops the gap added after the last slot, so widest is the content edge.
    widest = std::max(widest, x - kGap);
    line_h = std::max(line_h, fh);
  }
  w = static_cast<int>(std::max(widest, TextWidth(cr, item.title, kFont))) + 2 * kGap;
  // Title band, all frame lines, one label band below the last line, and a gap at top and bottom.
  h = kTitleHeight + static_cast<int>(y + line_h) + kLabelHeight + 2 * kGap;
  return spots;
}

void Checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // 8-pixel squares over the frame area; the clip cuts squares that overrun the edges.
  for (int cy = 0; cy * 8 < h; ++cy)
    for (int cx = 0; cx * 8 < w; ++cx) {
      cairo_rectangle(cr, x + cx * 8, y + cy * 8, 8, 8);
      SetColour(cr, (cx + cy) % 2 ? Hex(0x3C3C44) : Hex(0x30303A));
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<SheetItem>& items, std::string& error) {
  SurfacePtr probe = NewSurface(1, 1);
  cairo_t* measure = cairo_create(probe.get());
  std::vector<Placed> placed;
  // Cells start 40 pixels below the margin, leaving room for the 24-pixel heading drawn at the
  // margin.
  int x = kMargin, y = kMargin + 40, row_h = 0;
  for (const SheetItem& item : items) {
    double scale = FrameScale(item);
    int w = 0, h = 0;
    std::vector<FrameSpot> spots = LayOut(measure, item, scale, w, h);
    // A cell wraps only if it is not already first in its row, so a cell wider than the sheet
    // still gets placed.
    if (x + w > kSheetWidth - kMargin && x > kMargin) {
      x = kMargin;
      y += row_h + kGap;
      row_h = 0;
    }
    placed.push_back({&item, scale, x, y, w, h, std::move(spots)});
    x += w + kGap;
    row_h = std::max(row_h, h);
  }
  cairo_destroy(measure);
  int height = y + row_h + kMargin;

  SurfacePtr sheet = NewSurface(kSheetWidth, height);
  cairo_t* cr = cairo_create(sheet.get());
  SetColour(cr, Hex(0x202026));
  cairo_paint(cr);
  DrawText(cr, "skins/theme1 \xe2\x80\x94 " + std::to_string(items.size()) + " images", "Liberation Sans Bold 16px",
           Hex(0xFFFFFF), kMargin, kMargin, 600, 24, Align::kLeft);
  for (const Placed& p : placed) {
    FillRounded(cr, p.x, p.y, p.w, p.h, 4, Hex(0x2A2A32));
    DrawText(cr, p.item->title, kFont, Hex(0xE0E0E0), p.x + kGap, p.y + 4, p.w - 2 * kGap, kTitleHeight - 4,
             Align::kLeft);
    for (size_t i = 0; i < p.item->frames.size(); ++i) {
      // Repeats LayOut's offsets: kGap in from the cell's left, below the title band plus half a
      // gap.
      double fx = p.x + kGap + p.spots[i].x, fy = p.y + kTitleHeight + kGap / 2 + p.spots[i].y;
      cairo_surface_t* frame = p.item->frames[i].get();
      double fw = cairo_image_surface_get_width(frame) * p.scale, fh = cairo_image_surface_get_height(frame) * p.scale;
      const std::string label = i < p.item->labels.size() ? p.item->labels[i] : "";
      double cell_w = std::max(fw, label.empty() ? 0.0 : TextWidth(cr, label, kFont));
      Checker(cr, fx, fy, fw, fh);
      cairo_save(cr);
      cairo_translate(cr, fx, fy);
      cairo_scale(cr, p.scale, p.scale);
      cairo_set_source_surface(cr, frame, 0, 0);
      // At scale 1 the nearest filter copies pixels exactly; scaled frames keep cairo's default
      // filter.
      if (p.scale == 1.0) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      if (!label.empty())
        DrawText(cr, label, kFont, Hex(0xA0A8B8), fx, fy + fh + 2, cell_w, kLabelHeight - 2, Align::kLeft);
    }
  }
  cairo_destroy(cr);
  // error is set only when the PNG cannot be written.
  if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Orvane::Skin
