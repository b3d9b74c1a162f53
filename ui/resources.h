// Resources: pictures and fonts held inside a module, found by id and type.
//
// The library's own resources are compiled into libvelum.so; the program may
// register its own under the program module. Types compare without regard to
// case ("PNG", "ttf"). Lookups are thread-safe; registered bytes must outlive
// the process's use of them (static data).
#pragma once

#include <cstddef>
#include <string_view>

namespace Velum {

enum class ResourceModule { kLibrary, kProgram };

// Resources of the library.
inline constexpr unsigned kResScrollHorizontal = 101;  // "PNG", 22 x 20, four frames
inline constexpr unsigned kResScrollVertical = 102;    // "PNG", 28 x 239, four frames
inline constexpr unsigned kResFontSemibold = 106;      // "TTF", Open Sans Semibold

struct Resource {
  const unsigned char* data = nullptr;
  size_t size = 0;
  explicit operator bool() const { return data != nullptr && size > 0; }
};

// The bytes of resource `id` of `type` in `module`; empty when there is none.
Resource FindResource(ResourceModule module, unsigned id, std::u16string_view type);

// Makes static bytes available as a program resource (replacing any earlier
// registration of the same id and type).
void RegisterProgramResource(unsigned id, std::u16string_view type, const void* data, size_t size);

}  // namespace Velum
