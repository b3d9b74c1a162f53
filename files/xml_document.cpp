#include "files/xml_document.h"

#include <utility>

#include "files/xml_attributes.h"
#include "files/xml_file_io.h"
#include "files/xml_indexer.h"
#include "files/xml_text_codec.h"

namespace Orvane {
namespace {

constexpr uint32_t kMaxText = 0xFFFFFFF0u;  // offsets are 32-bit

// A name that can be written as it is: a tag name that ends where it should.
bool IsWritableName(std::u16string_view name, bool tag) {
  if (name.empty() || (tag && !StartsXmlTagName(name[0]))) return false;
  for (char16_t c : name)
    if (EndsXmlTagName(c) || c == u'&') return false;
  return true;
}

}  // namespace

XmlDocument::XmlDocument() { index_.Reset(8); }

XmlDocument::~XmlDocument() = default;

bool XmlDocument::LoadFile(const std::u16string& path) {
  log_.Clear();
  text_.clear();
  index_.Reset(8);
  ClearPosition();
  flags_ = (flags_ & ~kXmlEncodingFlags) | kXmlReading;
  std::string bytes;
  bool read = ReadXmlFileBytes(path, &bytes, &log_);
  flags_ &= ~kXmlReading;
  if (!read) return false;
  text_ = DecodeXmlFile(std::move(bytes), &flags_, &log_);
  Reindex();
  return IsWellFormed();
}

bool XmlDocument::LoadBytes(std::string bytes) {
  log_.Clear();
  flags_ &= ~kXmlEncodingFlags;
  text_ = DecodeXmlFile(std::move(bytes), &flags_, &log_);
  Reindex();
  return IsWellFormed();
}

bool XmlDocument::SetText(const std::u16string& text) {
  log_.Clear();
  text_ = text;
  Reindex();
  return IsWellFormed();
}

std::string XmlDocument::SaveBytes() { return EncodeXmlFile(text_, flags_, &log_); }

bool XmlDocument::SaveFile(const std::u16string& path) {
  std::string bytes = SaveBytes();
  flags_ |= kXmlWriting;
  bool written = WriteXmlFileBytes(path, bytes, &log_);
  flags_ &= ~kXmlWriting;
  return written;
}

void XmlDocument::Reindex() {
  IndexXmlText(text_, &index_, &log_);
  ClearPosition();
}

// The index of a text with parse errors describes a repair of it (unended
// elements cut short, their children moved up), so a splice placed by that
// index would not parse back the same.
bool XmlDocument::Editable() const { return !index_[0].has(kXmlIllFormed); }

bool XmlDocument::IsWellFormed() const {
  const XmlElementRecord& top = index_[0];
  return !top.has(kXmlIllFormed) && top.first_child != 0 && index_[top.first_child].next == 0;
}

std::u16string_view XmlDocument::TagName(uint32_t record) const {
  const XmlElementRecord& r = index_[record];
  std::u16string_view tag(text_.data() + r.start, r.start_tag_length());
  size_t end = 1;
  while (end < tag.size() && !EndsXmlTagName(tag[end])) ++end;
  return tag.substr(1, end - 1);
}

// ---------------------------------------------------------------------------
// Navigation

bool XmlDocument::FindElement(const std::u16string& name) {
  uint32_t r = current_ ? index_[current_].next : index_[parent_].first_child;
  for (; r != 0; r = index_[r].next) {
    if (TagName(r) == name) {
      current_ = r;
      child_ = 0;
      return true;
    }
  }
  return false;
}

bool XmlDocument::IntoElement() {
  if (current_ == 0) return false;
  parent_ = current_;
  current_ = child_;
  child_ = 0;
  return true;
}

bool XmlDocument::OutOfElement() {
  if (parent_ == 0) return false;
  child_ = current_;
  current_ = parent_;
  parent_ = index_[parent_].parent;
  return true;
}

std::u16string XmlDocument::GetAttribute(const std::u16string& name) const {
  if (current_ == 0) return {};
  const XmlElementRecord& r = index_[current_];
  std::u16string_view tag(text_.data() + r.start, r.start_tag_length());
  XmlAttributeSpan span;
  if (!FindXmlAttribute(tag, 1 + TagName(current_).size(), name, &span)) return {};
  return UnescapeXmlValue(tag.substr(span.value, span.value_end - span.value));
}

// ---------------------------------------------------------------------------
// Editing

void XmlDocument::Splice(uint32_t pos, uint32_t removed, std::u16string_view insert) {
  text_.replace(pos, removed, insert);
  index_.Shift(pos, removed, static_cast<int64_t>(insert.size()) - static_cast<int64_t>(removed));
}

bool XmlDocument::SetAttribute(const std::u16string& name, const std::u16string& value) {
  if (current_ == 0 || !IsWritableName(name, false) || !Editable()) return false;
  const XmlElementRecord& r = index_[current_];
  const uint32_t start_tag = r.start_tag_length();
  std::u16string_view tag(text_.data() + r.start, start_tag);
  std::u16string quoted = u"\"" + EscapeXmlValue(value) + u"\"";
  uint32_t at = 0, removed = 0;
  std::u16string insert;
  XmlAttributeSpan span;
  if (FindXmlAttribute(tag, 1 + TagName(current_).size(), name, &span)) {
    if (!span.closed) return false;  // a damaged tag; writing into it could only make it worse
    if (span.has_value) {
      size_t quote = span.quote ? 1 : 0;
      at = static_cast<uint32_t>(span.value - quote);
      removed = static_cast<uint32_t>(span.value_end + quote - at);
      insert = std::move(quoted);
    } else {
      at = static_cast<uint32_t>(span.name_end);
      insert = u"=" + quoted;
    }
  } else {
    at = start_tag - (start_tag >= 2 && tag[start_tag - 2] == u'/' ? 2 : 1);  // before "/>" or ">"
    insert = u" " + name + u"=" + quoted;
  }
  const int64_t delta = static_cast<int64_t>(insert.size()) - removed;
  if (start_tag + delta > kXmlMaxStartTagLength || text_.size() + delta > kMaxText) return false;
  // Quotes inside an unquoted value, or in a name, pair up differently once
  // the value is replaced; such a tag would end elsewhere on the next parse.
  std::u16string new_tag(tag);
  new_tag.replace(at, removed, insert);
  const bool empty = new_tag[new_tag.size() - 2] == u'/';
  if (FindXmlTagEnd(new_tag, 1) != new_tag.size() - 1 || empty != r.has(kXmlEmptyElement)) return false;
  const uint32_t start = r.start;
  Splice(start + at, removed, insert);
  XmlElementRecord& edited = index_[current_];
  edited.set_tag_lengths(static_cast<uint32_t>(start_tag + delta), edited.end_tag_length());
  return true;
}

bool XmlDocument::AddElement(const std::u16string& name) {
  if (!IsWritableName(name, true) || !Editable()) return false;
  const std::u16string element = u"<" + name + u"/>";
  // The most an insertion adds: the element, two line breaks, a space and a parent's end tag.
  if (element.size() > kXmlMaxStartTagLength || text_.size() + element.size() + 5 + kXmlMaxEndTagLength > kMaxText)
    return false;
  const uint32_t parent = parent_;
  uint32_t start = 0;
  if (current_ != 0) {
    // After the current element and the line break that follows it.
    size_t pos = index_[current_].end();
    if (text_.compare(pos, 2, u"\r\n") == 0) pos += 2;
    else if (pos < text_.size() && text_[pos] == u'\n') pos += 1;
    start = static_cast<uint32_t>(pos);
    Splice(start, 0, element + u"\r\n");
  } else if (parent != 0 && index_[parent].has(kXmlEmptyElement)) {
    // Open the empty parent: "/>" becomes ">", the new line, the end tag. A
    // tag ending in "//>" keeps a space for its '/', or it would end in "/>"
    // again; the space also ends an unquoted value where the '/' did.
    const std::u16string parent_name(TagName(parent));
    if (parent_name.size() + 3 > kXmlMaxEndTagLength) return false;
    const uint32_t start_tag = index_[parent].start_tag_length();
    const uint32_t slash = index_[parent].start + start_tag - 2;
    const bool keep_space = text_[slash - 1] == u'/';
    const std::u16string_view close = keep_space ? u" >" : u">";
    Splice(slash, 2, std::u16string(close) + u"\r\n" + element + u"\r\n</" + parent_name + u">");
    XmlElementRecord& p = index_[parent];
    const uint32_t new_start_tag = start_tag - 2 + static_cast<uint32_t>(close.size());
    p.set_tag_lengths(new_start_tag, static_cast<uint32_t>(parent_name.size() + 3));
    p.flags_level &= ~kXmlEmptyElement;
    start = index_[parent].start + new_start_tag + 2;
  } else if (parent != 0) {
    const XmlElementRecord& p = index_[parent];
    start = p.end() - p.end_tag_length();  // the end of the parent's content
    Splice(start, 0, element + u"\r\n");
  } else {
    start = static_cast<uint32_t>(text_.size());
    Splice(start, 0, element + u"\r\n");
  }

  const uint32_t r = index_.Add();
  XmlElementRecord& rec = index_[r];
  rec.start = start;
  rec.length = static_cast<uint32_t>(element.size());
  rec.set_tag_lengths(rec.length, 0);
  rec.set_level(parent != 0 ? index_[parent].level() + 1 : 0);
  rec.flags_level |= kXmlEmptyElement;
  if (current_ != 0) index_.InsertAfter(current_, r);
  else index_.AppendChild(parent, r);
  current_ = r;
  child_ = 0;
  return true;
}

const std::u16string& XmlDocument::GetText() const { return text_; }

const std::u16string& XmlDocument::GetResult() const { return log_.text(); }

}  // namespace Orvane
