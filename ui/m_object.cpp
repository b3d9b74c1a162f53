/*
 * Supplies the base object's defaults: no class name, notifications and redraw requests answered
 * with 0, and name comparison by content.
 */
#include "ui/m_object.h"

#include <string_view>

namespace Velum {

MObject::~MObject() = default;

bool MObject::IsClass(const char16_t* name) {
  const char16_t* own = GetClassNameW();
  // A null name on either side never matches, so a bare MObject, whose GetClassNameW returns null,
  // never matches anything.
  if (own == nullptr || name == nullptr) return false;
  // Compares the characters through string_view, not the pointers, so equal names stored at
  // different addresses still match.
  return std::u16string_view(own) == std::u16string_view(name);
}

const char16_t* MObject::GetClassNameW() { return nullptr; }
const char16_t* MObject::GetObjectClass() { return nullptr; }
const char16_t* MObject::BaseObjectClassName() { return nullptr; }

int MObject::OnBaseMessage(unsigned, unsigned, unsigned, intptr_t) { return 0; }
int MObject::OnControlUpdate(CRect, int, MControl*) { return 0; }

}  // namespace Velum
