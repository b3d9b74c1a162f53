/*
 * Keeps element records in pages of kPageSize addressed by record number, with record 0 as the
 * virtual parent that Reset creates through its first Add. Add hands out records in order and
 * grows storage through Reserve, which only reallocates the short last page, so full pages keep
 * their addresses. AppendChild and InsertAfter link records into sibling lists in which the first
 * child's prev names the last child. Shift moves offsets after a text edit, and Verify rechecks
 * every range and link.
 */
#include "files/xml_element_index.h"

#include <algorithm>
#include <cstring>

namespace Orvane {

void XmlElementIndex::Reset(uint32_t capacity) {
  pages_.clear();
  size_ = capacity_ = 0;
  Reserve(std::max<uint32_t>(capacity, 1));
  Add();  // the virtual parent
}

void XmlElementIndex::Reserve(uint32_t capacity) {
  while (capacity_ < capacity) {
    // Every earlier page is full, so the remainder is the record count of the last page; 0 means
    // the last page is full or there are no pages, and a new page is needed.
    uint32_t in_last = capacity_ % kPageSize;
    if (in_last != 0) {
      // Only the last page may be short; it is the one that moves.
      uint32_t grown = std::min(kPageSize, in_last + (capacity - capacity_));
      // Example: growing from 12 to 20 makes a 20-record page holding the old 12. Growing from
      // 65,530 to 70,000 fills this page to 65,536, and the next pass adds a page of 4,464. Slots
      // stay uninitialized until Add zeroes them, and a reference into the replaced page does not
      // survive.
      auto page = std::make_unique_for_overwrite<XmlElementRecord[]>(grown);
      std::memcpy(page.get(), pages_.back().get(), sizeof(XmlElementRecord) * in_last);
      pages_.back() = std::move(page);
      capacity_ += grown - in_last;
    } else {
      uint32_t size = std::min(kPageSize, capacity - capacity_);
      pages_.push_back(std::make_unique_for_overwrite<XmlElementRecord[]>(size));
      capacity_ += size;
    }
  }
}

uint32_t XmlElementIndex::Add() {
  // Grows by half, at least 8: a full index of 20 grows to 30, and an empty one to 8.
  if (size_ == capacity_) Reserve(capacity_ + std::max<uint32_t>(capacity_ / 2, 8));
  uint32_t n = size_++;
  (*this)[n] = XmlElementRecord{};
  return n;
}

void XmlElementIndex::AppendChild(uint32_t parent, uint32_t child) {
  XmlElementRecord& p = (*this)[parent];
  XmlElementRecord& c = (*this)[child];
  c.parent = parent;
  c.next = 0;
  if (p.first_child == 0) {
    p.first_child = child;
    // A lone child is both first and last, so it is its own prev.
    c.prev = child;
    c.flags_level |= kXmlFirstSibling;
    return;
  }
  XmlElementRecord& first = (*this)[p.first_child];
  (*this)[first.prev].next = child;
  c.prev = first.prev;
  first.prev = child;
}

void XmlElementIndex::InsertAfter(uint32_t sibling, uint32_t child) {
  XmlElementRecord& s = (*this)[sibling];
  XmlElementRecord& c = (*this)[child];
  c.parent = s.parent;
  c.prev = sibling;
  c.next = s.next;
  // The back link to the new child lives on the following sibling, or, when there is none, on the
  // first child. Levels and the first-sibling flag are left as they were.
  if (s.next != 0) (*this)[s.next].prev = child;
  else (*this)[(*this)[s.parent].first_child].prev = child;  // the new last child
  s.next = child;
}

void XmlElementIndex::Shift(uint32_t pos, uint32_t removed, int64_t delta) {
  const uint32_t after = pos + removed;
  for (uint32_t n = 1; n < size_; ++n) {
    XmlElementRecord& r = (*this)[n];
    // Example: pos 10, removed 2, delta 3. A record starting at 12 moves to 15, a record spanning
    // 5 to 15 grows to length 13, and one ending at 10 is untouched. A negative delta wraps
    // through unsigned arithmetic to the lower value.
    if (r.start >= after) r.start = static_cast<uint32_t>(r.start + delta);
    else if (r.end() > pos) r.length = static_cast<uint32_t>(r.length + delta);
  }
  XmlElementRecord& top = (*this)[0];
  top.length = static_cast<uint32_t>(top.length + delta);
}

bool XmlElementIndex::Verify(uint32_t text_size, std::string* problem) const {
  auto fail = [&](uint32_t n, const char* what) {
    *problem = "record " + std::to_string(n) + ": " + what;
    return false;
  };
  if (size_ == 0) return fail(0, "no virtual parent");
  if (size_ > capacity_) return fail(size_, "beyond the capacity");
  uint32_t linked = 0;  // records reached through child lists
  for (uint32_t n = 0; n < size_; ++n) {
    const XmlElementRecord& r = (*this)[n];
    if (n != 0) {
      // Summed in 64 bits so that a large start plus a length cannot wrap below text_size.
      if (uint64_t{r.start} + r.length > text_size) return fail(n, "runs past the text");
      if (r.start_tag_length() == 0 || uint64_t{r.start_tag_length()} + r.end_tag_length() > r.length)
        return fail(n, "tag lengths do not fit its length");
      if (r.has(kXmlIllFormed)) return fail(n, "ill-formed flag off the virtual parent");
    }
    if (r.first_child == 0) continue;
    if (r.first_child >= size_) return fail(n, "first child out of range");
    uint32_t last = (*this)[r.first_child].prev, prev = 0, steps = 0, previous_start = 0;
    for (uint32_t c = r.first_child; c != 0; c = (*this)[c].next) {
      // A list cannot hold more than size_ records, so a longer walk means a cycle.
      if (c >= size_ || ++steps > size_) return fail(n, "child list broken or cyclic");
      const XmlElementRecord& child = (*this)[c];
      if (child.parent != n) return fail(c, "parent link does not match");
      if (prev != 0 && child.prev != prev) return fail(c, "previous link does not match");
      if (child.has(kXmlFirstSibling) != (prev == 0)) return fail(c, "first-sibling flag wrong");
      if (prev != 0 && child.start <= previous_start) return fail(c, "siblings out of document order");
      uint32_t level = n == 0 ? 0 : r.level() + 1;
      // The same clamp as set_level applies, and children of record 0 are level 0.
      if (child.level() != (level < kXmlMaxLevel ? level : kXmlMaxLevel)) return fail(c, "wrong level");
      if (n != 0 && child.start < r.start + r.start_tag_length()) return fail(c, "starts inside its parent's start tag");
      previous_start = child.start;
      prev = c;
      ++linked;
    }
    if (last != prev) return fail(n, "first child's previous link is not the last child");
  }
  // Each counted child passed the parent check and no list repeats, so a count of size_ - 1 means
  // every record but 0 sits in exactly one child list.
  if (linked != size_ - 1) return fail(0, "records outside the tree");
  return true;
}

}  // namespace Orvane
