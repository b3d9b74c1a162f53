// XmlDocument: the one XML reader and writer of the program.
//
// A document is one UTF-16 text plus an index of element positions into it;
// navigation moves a cursor over the index and edits splice the text and patch
// the index, so nothing is ever parsed twice. One document per file, owned and
// used by one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/xml_element_index.h"
#include "files/xml_result_log.h"

namespace Orvane {

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads the file in any accepted encoding and indexes it; true only when it
  // was read and is well formed.
  bool LoadFile(const std::u16string& path);
  // The same for a file's bytes already in memory.
  bool LoadBytes(std::string bytes);
  // Replaces the text and indexes it; returns IsWellFormed().
  bool SetText(const std::u16string& text);
  // Writes the text in its declared encoding (UTF-8 when none is declared).
  bool SaveFile(const std::u16string& path);
  // The bytes SaveFile writes.
  std::string SaveBytes();
  // No parse error, a root element, and nothing beside it.
  bool IsWellFormed() const;

  // Back to the top: no parent and no current element, as after loading, so
  // that a reader may walk the document again from its root.
  void ResetPos() { ClearPosition(); }
  // Moves to the next sibling named `name`, or to the first child of the
  // current parent when there is no current element.
  bool FindElement(const std::u16string& name);
  // The current element becomes the parent; its remembered child becomes current.
  bool IntoElement();
  // The parent becomes current, remembering the element left as its child.
  bool OutOfElement();
  std::u16string GetAttribute(const std::u16string& name) const;
  // Edits keep the index exactly as a fresh parse of the edited text would
  // build it; an edit that cannot (a document with parse errors, a damaged
  // tag, a bad name) is refused and changes nothing.
  //
  // A new empty element after the current one (or last in the parent), on a
  // line of its own; it becomes current.
  bool AddElement(const std::u16string& name);
  bool SetAttribute(const std::u16string& name, const std::u16string& value);

  const std::u16string& GetText() const;
  const std::u16string& GetResult() const;  // the diagnostic result log

  // For tests and diagnosis: the element index and the kXml* document flags.
  const XmlElementIndex& index() const { return index_; }
  uint32_t flags() const { return flags_; }

 private:
  void Reindex();
  bool Editable() const;
  void ClearPosition() { parent_ = current_ = child_ = 0; }
  std::u16string_view TagName(uint32_t record) const;
  // Replaces `removed` characters at `pos` with `insert` and patches the index.
  void Splice(uint32_t pos, uint32_t removed, std::u16string_view insert);

  std::u16string text_;     // the whole markup
  XmlElementIndex index_;   // built from text_, patched by every edit
  XmlResultLog log_;
  uint32_t flags_ = 0;      // kXml* document flags (xml_text_codec.h)
  uint32_t parent_ = 0;     // the current parent; 0 = the top
  uint32_t current_ = 0;    // the current element; 0 = none
  uint32_t child_ = 0;      // the remembered child of the current element; 0 = none
};

}  // namespace Orvane
