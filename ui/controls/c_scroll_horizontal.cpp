/*
 * Builds the horizontal bar; passing true as MScroll's axis flag is its only difference.
 */
#include "ui/controls/c_scroll_horizontal.h"

namespace Velum {

CScrollHorizontal::CScrollHorizontal(MObject* parent, unsigned id, CRect rect, int visible)
    : MScroll(parent, id, rect, visible, true) {}

CScrollHorizontal::~CScrollHorizontal() = default;

}  // namespace Velum
