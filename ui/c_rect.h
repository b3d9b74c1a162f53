// CRect, CPoint and CSize: client-coordinate geometry of the toolkit.
//
// Rectangles are (left, top, right, bottom) with right and bottom exclusive, so
// a rectangle holds Width() x Height() pixels and two rectangles that share an
// edge do not intersect. Plain values, usable from any thread.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Velum {

struct CPoint {
  int32_t x = 0;
  int32_t y = 0;

  constexpr CPoint() = default;
  constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
  constexpr bool operator==(const CPoint&) const = default;
  constexpr void Offset(int32_t dx, int32_t dy) {
    x += dx;
    y += dy;
  }
};

struct CSize {
  int32_t cx = 0;
  int32_t cy = 0;

  constexpr CSize() = default;
  constexpr CSize(int32_t w, int32_t h) : cx(w), cy(h) {}
  constexpr bool operator==(const CSize&) const = default;
};

struct CRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr CRect() = default;
  constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  constexpr CRect(CPoint topLeft, CSize size)
      : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}
  constexpr bool operator==(const CRect&) const = default;

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  constexpr CPoint CenterPoint() const { return {left + Width() / 2, top + Height() / 2}; }

  // Empty: no pixel inside (zero or negative width or height).
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // Null: all four coordinates are zero.
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

  constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  constexpr void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }

  constexpr void OffsetRect(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  constexpr void InflateRect(int32_t dx, int32_t dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  constexpr void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }
  constexpr void DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    left += l;
    top += t;
    right -= r;
    bottom -= b;
  }

  // Whether the two rectangles share at least one pixel.
  constexpr bool Intersects(const CRect& o) const {
    return !IsRectEmpty() && !o.IsRectEmpty() && left < o.right && o.left < right && top < o.bottom &&
           o.top < bottom;
  }

  // This becomes the common part of a and b; an empty result is (0,0,0,0).
  // Returns whether the result is non-empty.
  constexpr bool IntersectRect(const CRect& a, const CRect& b) {
    if (!a.Intersects(b)) {
      SetRectEmpty();
      return false;
    }
    SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    return true;
  }

  // This becomes the smallest rectangle holding a and b; an empty operand
  // does not count. Returns whether the result is non-empty.
  constexpr bool UnionRect(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty() && b.IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    if (a.IsRectEmpty()) {
      *this = b;
      return true;
    }
    if (b.IsRectEmpty()) {
      *this = a;
      return true;
    }
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom));
    return true;
  }

  // Returns a copy joined with o (see UnionRect).
  constexpr CRect United(const CRect& o) const {
    CRect r;
    r.UnionRect(*this, o);
    return r;
  }
  // Returns the common part with o (see IntersectRect).
  constexpr CRect Intersected(const CRect& o) const {
    CRect r;
    r.IntersectRect(*this, o);
    return r;
  }
};

}  // namespace Velum
