/*
 * Builds the vertical bar by passing false as MScroll's axis flag.
 */
#include "ui/controls/c_scroll_vertical.h"

namespace Velum {

CScrollVertical::CScrollVertical(MObject* parent, unsigned id, CRect rect, int visible)
    : MScroll(parent, id, rect, visible, false) {}

CScrollVertical::~CScrollVertical() = default;

}  // namespace Velum
