#include "files/xml_indexer.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/xml_attributes.h"
#include "files/xml_element_index.h"
#include "files/xml_result_log.h"

namespace Orvane {
namespace {

// ---------------------------------------------------------------------------
// Scanning primitives. Markup is mostly long start tags and short runs of
// text, so the searches for '<' and for the end of a tag run eight units at a
// time where SSE2 is available.

size_t FindUnit(const char16_t* s, size_t i, size_t n, char16_t c) {
#if defined(__SSE2__)
  const __m128i key = _mm_set1_epi16(static_cast<short>(c));
  for (; i + 8 <= n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, key));
    if (mask != 0) return i + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
  }
#endif
  while (i < n && s[i] != c) ++i;
  return i;
}

// The first '>' from i that stands outside a quoted value, or n. Within a
// block of sixteen units the quotes are followed through bit masks, so a tag
// full of short attribute values costs one load per block.
size_t FindTagEnd(const char16_t* s, size_t i, size_t n) {
  char16_t quote = 0;
#if defined(__SSE2__)
  const __m128i gt = _mm_set1_epi16('>'), dq = _mm_set1_epi16('"'), sq = _mm_set1_epi16('\'');
  auto masks = [&](const char16_t* p, uint32_t* g, uint32_t* d, uint32_t* q) {
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    *g = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(lo, gt))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(hi, gt))) << 16;
    *d = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(lo, dq))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(hi, dq))) << 16;
    *q = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(lo, sq))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(hi, sq))) << 16;
  };
  for (; i + 16 <= n; i += 16) {
    uint32_t g, d, q;
    masks(s + i, &g, &d, &q);
    uint64_t open = 0xFFFFFFFFu;  // mask bytes not yet examined (two per unit)
    while (true) {
      uint64_t hits = (quote == 0 ? (g | d | q) : quote == u'"' ? d : q) & open;
      if (hits == 0) break;
      unsigned bit = static_cast<unsigned>(__builtin_ctzll(hits));
      if (quote != 0) quote = 0;
      else if ((g >> bit) & 1) return i + (bit >> 1);
      else quote = ((d >> bit) & 1) ? u'"' : u'\'';
      open &= ~((uint64_t{1} << (bit + 2)) - 1);
    }
  }
#endif
  for (; i < n; ++i) {
    char16_t c = s[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == u'>') {
      return i;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    }
  }
  return n;
}

// The offset of `seq` at or after i, or n.
size_t FindSequence(const char16_t* s, size_t i, size_t n, std::u16string_view seq) {
  while (true) {
    i = FindUnit(s, i, n, seq[0]);
    if (i + seq.size() > n) return n;
    if (std::u16string_view(s + i, seq.size()) == seq) return i;
    ++i;
  }
}

class Indexer {
 public:
  Indexer(std::u16string_view text, XmlElementIndex& index, XmlResultLog& log)
      : s_(text.data()), n_(text.size()), index_(index), log_(log) {}

  void Run();

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  struct OpenElement {
    uint32_t record;
    uint32_t name;         // offset of the tag name
    uint32_t name_length;
    uint32_t outer_same;   // position in open_ of the next element outwards of the same name (exact mode)
  };

  size_t StartTag(size_t lt);
  size_t EndTag(size_t lt);
  size_t Exclamation(size_t lt);
  size_t Doctype(size_t lt);
  size_t Skip(size_t lt, size_t from, std::u16string_view terminator, const char16_t* type);
  bool Matches(const OpenElement& e, size_t name, size_t length) const {
    return e.name_length == length && std::memcmp(s_ + e.name, s_ + name, length * sizeof(char16_t)) == 0;
  }
  std::u16string_view NameOf(const OpenElement& e) const { return {s_ + e.name, e.name_length}; }
  void StartExactMatching();
  void Track(uint32_t position);
  void Untrack(uint32_t position);
  void Close(size_t end, size_t end_tag_length);
  void CloseUnended(size_t from);
  void FixLevels();
  void Error(const char16_t* event, size_t offset, const char16_t* type = nullptr, size_t name = 0,
             size_t name_length = 0);

  const char16_t* s_;
  size_t n_;
  XmlElementIndex& index_;
  XmlResultLog& log_;
  std::vector<OpenElement> open_;  // elements whose end tag is still to come, outermost first
  // Exact mode, from the first end tag that does not close the innermost
  // element on: each open name to the position of its innermost element.
  // Finding an outer match then costs a lookup, not a walk over the open
  // elements, so a file full of stray end tags still loads in linear time.
  // Well-formed files never pay for it.
  bool exact_ = false;
  std::map<std::u16string_view, uint32_t> innermost_;
  bool levels_dirty_ = false;  // unended elements moved children up a level
};

void Indexer::Error(const char16_t* event, size_t offset, const char16_t* type, size_t name, size_t name_length) {
  index_[0].flags_level |= kXmlIllFormed;
  if (log_.Full()) return;  // a damaged file may hold millions of errors
  if (type)
    log_.Add(event, {{u"type", type}, {u"offset", XmlResultLog::Number(static_cast<long long>(offset))}});
  else if (name_length)
    log_.Add(event, {{u"tagname", std::u16string(s_ + name, name_length)},
                     {u"offset", XmlResultLog::Number(static_cast<long long>(offset))}});
  else
    log_.Add(event, {{u"offset", XmlResultLog::Number(static_cast<long long>(offset))}});
}

void Indexer::Run() {
  index_.Reset(static_cast<uint32_t>(n_ / 64 + 8));
  index_[0].length = static_cast<uint32_t>(n_);
  open_.reserve(32);
  size_t i = 0;
  while (i < n_) {
    size_t lt = FindUnit(s_, i, n_, u'<');
    if (lt >= n_) break;
    if (lt + 1 >= n_) {
      Error(u"unterminated_tag_syntax", lt, u"tag");
      break;
    }
    char16_t c = s_[lt + 1];
    if (StartsXmlTagName(c)) i = StartTag(lt);
    else if (c == u'/') i = EndTag(lt);
    else if (c == u'?') i = Skip(lt, lt + 2, u"?>", u"processing_instruction");
    else if (c == u'!') i = Exclamation(lt);
    else {
      Error(u"first_tag_syntax", lt);
      i = lt + 1;
    }
  }
  if (!open_.empty()) CloseUnended(0);
  if (levels_dirty_) FixLevels();

  uint32_t root = index_[0].first_child;
  if (root == 0) log_.Add(u"no_root_element");
  else if (index_[root].next != 0)
    log_.Add(u"root_has_sibling", {{u"offset", XmlResultLog::Number(index_[index_[root].next].start)}});
}

size_t Indexer::StartTag(size_t lt) {
  size_t j = lt + 1;
  while (j < n_ && !EndsXmlTagName(s_[j])) ++j;
  const size_t name_length = j - lt - 1;  // at least 1: the opening character is a name character
  j = FindTagEnd(s_, j, n_);
  if (j >= n_) {
    Error(u"unterminated_tag_syntax", lt, u"start_tag");
    return n_;
  }
  const size_t length = j + 1 - lt;
  if (length > kXmlMaxStartTagLength) {
    Error(u"tag_too_long", lt, u"start_tag");
    return j + 1;
  }
  const bool empty = s_[j - 1] == u'/';
  uint32_t parent = open_.empty() ? 0 : open_.back().record;
  uint32_t r = index_.Add();
  XmlElementRecord& rec = index_[r];
  rec.start = static_cast<uint32_t>(lt);
  rec.length = static_cast<uint32_t>(length);
  rec.set_tag_lengths(static_cast<uint32_t>(length), 0);
  rec.set_level(static_cast<uint32_t>(open_.size()));
  if (empty) rec.flags_level |= kXmlEmptyElement;
  index_.AppendChild(parent, r);
  if (!empty) {
    open_.push_back({r, static_cast<uint32_t>(lt + 1), static_cast<uint32_t>(name_length), kNone});
    if (exact_) Track(static_cast<uint32_t>(open_.size() - 1));
  }
  return j + 1;
}

size_t Indexer::EndTag(size_t lt) {
  const size_t name = lt + 2;
  size_t j = name;
  while (j < n_ && !EndsXmlTagName(s_[j])) ++j;
  const size_t name_length = j - name;
  size_t gt = FindUnit(s_, j, n_, u'>');
  if (gt >= n_) {
    Error(u"unterminated_tag_syntax", lt, u"end_tag");
    return n_;
  }
  const size_t end = gt + 1, length = end - lt;
  if (length > kXmlMaxEndTagLength) {
    Error(u"tag_too_long", lt, u"end_tag");
    return end;
  }
  if (!open_.empty() && Matches(open_.back(), name, name_length)) {
    Close(end, length);
    return end;
  }
  if (name_length && open_.size() > 1) {
    if (!exact_) StartExactMatching();
    const auto found = innermost_.find(std::u16string_view(s_ + name, name_length));
    if (found != innermost_.end()) {  // never the innermost element, which did not match
      CloseUnended(found->second + 1);
      Close(end, length);
      return end;
    }
  }
  Error(u"lone_end_tag", lt, nullptr, name, name_length);
  return end;
}

void Indexer::StartExactMatching() {
  exact_ = true;
  for (uint32_t p = 0; p < open_.size(); ++p) Track(p);
}

// Makes the open element at `position`, the innermost one, the innermost of its name.
void Indexer::Track(uint32_t position) {
  OpenElement& e = open_[position];
  const auto [it, added] = innermost_.try_emplace(NameOf(e), position);
  if (!added) {
    e.outer_same = it->second;
    it->second = position;
  }
}

// Forgets the innermost open element at `position` before it is closed.
void Indexer::Untrack(uint32_t position) {
  const OpenElement& e = open_[position];
  const auto it = innermost_.find(NameOf(e));
  if (e.outer_same == kNone) innermost_.erase(it);
  else it->second = e.outer_same;
}

// Closes the innermost open element with an end tag ending at `end`.
void Indexer::Close(size_t end, size_t end_tag_length) {
  const OpenElement& e = open_.back();
  XmlElementRecord& rec = index_[e.record];
  rec.length = static_cast<uint32_t>(end - rec.start);
  rec.set_tag_lengths(rec.start_tag_length(), static_cast<uint32_t>(end_tag_length));
  if (exact_) Untrack(static_cast<uint32_t>(open_.size() - 1));
  open_.pop_back();
}

// Open elements from `from` inwards never got their end tag: each becomes its
// start tag alone and its children become its following siblings. Working
// outermost first moves every child once, straight to its final parent.
void Indexer::CloseUnended(size_t from) {
  for (size_t k = from; k < open_.size(); ++k) {
    const OpenElement& e = open_[k];
    Error(u"unended_start_tag", index_[e.record].start, nullptr, e.name, e.name_length);
    XmlElementRecord& u = index_[e.record];
    u.length = u.start_tag_length();
    u.flags_level |= kXmlUnendedElement;
    uint32_t first = u.first_child;
    if (first == 0) continue;
    uint32_t parent = u.parent, last = index_[first].prev;
    for (uint32_t c = first; c != 0; c = index_[c].next) index_[c].parent = parent;
    index_[first].flags_level &= ~kXmlFirstSibling;
    index_[first].prev = e.record;
    u.next = first;  // u was the last child of its parent
    u.first_child = 0;
    index_[index_[parent].first_child].prev = last;
    levels_dirty_ = true;
  }
  if (exact_) {
    for (size_t k = open_.size(); k-- > from;) Untrack(static_cast<uint32_t>(k));
  }
  open_.resize(from);
}

// Sets every level from the links, walking the tree in document order.
void Indexer::FixLevels() {
  uint32_t r = index_[0].first_child, level = 0;
  while (r != 0) {
    index_[r].set_level(level);
    if (index_[r].first_child != 0) {
      r = index_[r].first_child;
      ++level;
      continue;
    }
    while (r != 0 && index_[r].next == 0) {
      r = index_[r].parent;
      --level;
    }
    if (r != 0) r = index_[r].next;
  }
}

// A construct that ends at `terminator`, searched from `from`.
size_t Indexer::Skip(size_t lt, size_t from, std::u16string_view terminator, const char16_t* type) {
  size_t end = FindSequence(s_, from, n_, terminator);
  if (end >= n_) {
    Error(u"unterminated_tag_syntax", lt, type);
    return n_;
  }
  return end + terminator.size();
}

size_t Indexer::Exclamation(size_t lt) {
  if (lt + 2 >= n_) {
    Error(u"unterminated_tag_syntax", lt, u"tag");
    return n_;
  }
  switch (s_[lt + 2]) {
    case u'-':
      if (lt + 3 < n_ && s_[lt + 3] != u'-') break;
      return lt + 3 < n_ ? Skip(lt, lt + 4, u"-->", u"comment") : Skip(lt, n_, u"-->", u"comment");
    case u'[':
      if (lt + 3 < n_ && s_[lt + 3] != u'C') {
        Error(u"cdata_section_syntax", lt);
        return lt + 1;
      }
      return Skip(lt, std::min(lt + 4, n_), u"]]>", u"cdata_section");
    case u'D':
      return Doctype(lt);
    default:
      Error(u"exclamation_tag_syntax", lt);
      return lt + 1;
  }
  Error(u"comment_tag_syntax", lt);
  return lt + 1;
}

// <!DOCTYPE ...> with an optional internal subset in brackets holding <!ELEMENT,
// <!ATTLIST, <!ENTITY and <!NOTATION declarations, comments and processing
// instructions.
size_t Indexer::Doctype(size_t lt) {
  size_t i = lt + 2;
  bool subset = false;
  while (i < n_) {
    char16_t c = s_[i];
    if (c == u'"' || c == u'\'') {
      i = FindUnit(s_, i + 1, n_, c);
      if (i < n_) ++i;
      continue;
    }
    if (!subset || c != u'<') {
      if (!subset && c == u'>') return i + 1;
      if (c == u'[' && !subset) subset = true;
      else if (c == u']' && subset) subset = false;
      ++i;
      continue;
    }
    if (i + 2 >= n_) break;
    if (s_[i + 1] == u'?') {
      i = FindSequence(s_, i + 2, n_, u"?>");
      if (i < n_) i += 2;
    } else if (s_[i + 1] == u'!' && s_[i + 2] == u'-' && i + 3 < n_ && s_[i + 3] == u'-') {
      i = FindSequence(s_, i + 4, n_, u"-->");
      if (i < n_) i += 3;
    } else if (s_[i + 1] == u'!' && (s_[i + 2] == u'E' || s_[i + 2] == u'A' || s_[i + 2] == u'N')) {
      size_t j = FindTagEnd(s_, i + 3, n_);
      i = j < n_ ? j + 1 : n_;
    } else {
      Error(u"doctype_tag_syntax", i);
      i += 2;
    }
  }
  Error(u"unterminated_tag_syntax", lt, u"document_type");
  return n_;
}

}  // namespace

size_t FindXmlTagEnd(std::u16string_view text, size_t from) {
  return FindTagEnd(text.data(), from, text.size());
}

void IndexXmlText(std::u16string_view text, XmlElementIndex* index, XmlResultLog* log) {
  if (text.size() >= 0xFFFFFFFFu) {
    index->Reset(1);
    (*index)[0].flags_level |= kXmlIllFormed;
    log->Add(u"document_too_large", {{u"length", XmlResultLog::Number(static_cast<long long>(text.size()))}});
    return;
  }
  Indexer(text, *index, *log).Run();
}

}  // namespace Orvane
