/*
 * Finds resource bytes by numeric id and a type string that is compared without regard to case.
 * Library resources come from a fixed table over the linked-in arrays. Program resources live in a
 * mutex-guarded map keyed by id and upper-cased type: RegisterProgramResource fills it and
 * FindResource reads it.
 */
#include "ui/resources.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace Velum {

namespace Resources {
// Generated at build time from ui/resources/ and the system's Open Sans.
extern const unsigned char scroll_h_png[];
extern const std::size_t scroll_h_png_size;
extern const unsigned char scroll_v_png[];
extern const std::size_t scroll_v_png_size;
extern const unsigned char open_sans_semibold_ttf[];
extern const std::size_t open_sans_semibold_ttf_size;
}  // namespace Resources

namespace {

// Only ASCII a to z is folded, so "png" and "Png" both become "PNG"; any other character,
// non-ASCII letters included, is left unchanged.
std::u16string Upper(std::u16string_view type) {
  std::u16string out(type);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

struct LibraryResource {
  unsigned id;
  const char16_t* type;
  const unsigned char* data;
  // Points at the extern size constant, so its value is read at lookup time rather than copied in
  // when this table is built.
  const std::size_t* size;
};

const LibraryResource kLibrary[] = {
    {kResScrollHorizontal, u"PNG", Resources::scroll_h_png, &Resources::scroll_h_png_size},
    {kResScrollVertical, u"PNG", Resources::scroll_v_png, &Resources::scroll_v_png_size},
    {kResFontSemibold, u"TTF", Resources::open_sans_semibold_ttf, &Resources::open_sans_semibold_ttf_size},
};

std::mutex g_mutex;                                                 // guards g_program
std::map<std::pair<unsigned, std::u16string>, Resource> g_program;  // (id, TYPE) -> bytes

}  // namespace

Resource FindResource(ResourceModule module, unsigned id, std::u16string_view type) {
  std::u16string key = Upper(type);
  if (module == ResourceModule::kLibrary) {
    for (const LibraryResource& r : kLibrary) {
      // An entry whose size is zero counts as absent, so the caller gets an empty Resource for it.
      if (r.id == id && key == r.type && *r.size > 0) return {r.data, *r.size};
    }
    return {};
  }
  // Program lookups copy the stored Resource out under the lock; only the pointer and size are
  // copied, never the bytes.
  std::lock_guard lock(g_mutex);
  auto it = g_program.find({id, key});
  return it == g_program.end() ? Resource{} : it->second;
}

void RegisterProgramResource(unsigned id, std::u16string_view type, const void* data, size_t size) {
  std::lock_guard lock(g_mutex);
  // Upper-casing the type here, as FindResource does, is what lets bytes registered as "ttf" be
  // found by "TTF".
  g_program[{id, Upper(type)}] = Resource{static_cast<const unsigned char*>(data), size};
}

}  // namespace Velum
