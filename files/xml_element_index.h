// The element index of an XML document: one record per element, in pages of
// 65,536 records so that growing never moves a full page. Record 0 is a
// virtual parent above the root element; record number 0 in a link means none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane {

constexpr uint32_t kXmlMaxStartTagLength = (1u << 22) - 1;  // 22 bits
constexpr uint32_t kXmlMaxEndTagLength = (1u << 10) - 1;    // 10 bits
constexpr uint32_t kXmlMaxLevel = 0xFFFF;

// Flag bits above the level in XmlElementRecord::flags_level.
constexpr uint32_t kXmlEmptyElement = 1u << 16;  // written as a self-closing tag
constexpr uint32_t kXmlUnendedElement = 1u << 17;  // start tag never ended; the record is the tag alone
constexpr uint32_t kXmlFirstSibling = 1u << 18;  // first of a row of siblings
constexpr uint32_t kXmlIllFormed = 1u << 19;  // record 0 only: a parse error was found

struct XmlElementRecord {
  uint32_t start;        // offset of the '<' of the start tag
  uint32_t length;       // characters from start to just after the end tag
  uint32_t tag_lengths;  // start-tag length in the low 22 bits, end-tag length in the high 10
  uint32_t flags_level;  // nesting depth (root = 0) in the low 16 bits, kXml* flags above
  uint32_t parent;       // record numbers, 0 = none (or the virtual parent)
  uint32_t first_child;
  uint32_t next;  // next sibling; 0 after the last
  uint32_t prev;  // previous sibling; the first child's points to the last child

  uint32_t start_tag_length() const { return tag_lengths & kXmlMaxStartTagLength; }
  uint32_t end_tag_length() const { return tag_lengths >> 22; }
  void set_tag_lengths(uint32_t start_tag, uint32_t end_tag) { tag_lengths = start_tag | (end_tag << 22); }
  uint32_t level() const { return flags_level & kXmlMaxLevel; }
  void set_level(uint32_t level) { flags_level = (flags_level & ~kXmlMaxLevel) | (level < kXmlMaxLevel ? level : kXmlMaxLevel); }
  bool has(uint32_t flag) const { return (flags_level & flag) != 0; }
  uint32_t end() const { return start + length; }
};

class XmlElementIndex {
 public:
  static constexpr uint32_t kPageSize = 65536;

  // Drops every record and leaves the virtual parent alone, with room for
  // `capacity` records in all.
  void Reset(uint32_t capacity);

  // A new record, zeroed; grows the index by half its size when full.
  uint32_t Add();

  XmlElementRecord& operator[](uint32_t n) { return pages_[n >> 16][n & (kPageSize - 1)]; }
  const XmlElementRecord& operator[](uint32_t n) const { return pages_[n >> 16][n & (kPageSize - 1)]; }
  uint32_t size() const { return size_; }
  uint32_t capacity() const { return capacity_; }
  size_t page_count() const { return pages_.size(); }

  // Links `child` as the last child of `parent`.
  void AppendChild(uint32_t parent, uint32_t child);
  // Links `child` as the next sibling of `sibling`, under the same parent.
  void InsertAfter(uint32_t sibling, uint32_t child);

  // Checks that every record lies inside a text of `text_size` characters and
  // that the links form one tree in document order; on failure *problem says
  // what is wrong. For tests and diagnosis.
  bool Verify(uint32_t text_size, std::string* problem) const;

  // Patches the index after the text was changed at `pos`: `removed`
  // characters replaced by `removed + delta`. Records after the change move;
  // records around it grow.
  void Shift(uint32_t pos, uint32_t removed, int64_t delta);

 private:
  void Reserve(uint32_t capacity);

  std::vector<std::unique_ptr<XmlElementRecord[]>> pages_;  // all full but the last
  uint32_t size_ = 0;      // records in use, the virtual parent included
  uint32_t capacity_ = 0;  // records allocated
};

}  // namespace Orvane
