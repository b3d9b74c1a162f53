// XmlDocument: the one XML reader and writer of the program.
//
// A document is one UTF-16 text plus an index of element positions into it;
// navigation moves a cursor over the index and edits splice the text and patch
// the index, so nothing is ever parsed twice. One document per file, owned and
// used by one thread.
#pragma once

#include <string>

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
  // Replaces the text and indexes it; returns IsWellFormed().
  bool SetText(const std::u16string& text);
  // Writes the text in its declared encoding (UTF-8 when none is declared).
  bool SaveFile(const std::u16string& path);
  bool IsWellFormed() const;

  bool FindElement(const std::u16string& name);
  bool IntoElement();
  bool OutOfElement();
  std::u16string GetAttribute(const std::u16string& name) const;
  bool AddElement(const std::u16string& name);
  bool SetAttribute(const std::u16string& name, const std::u16string& value);

  const std::u16string& GetText() const;
  const std::u16string& GetResult() const;  // the diagnostic result log
};

}  // namespace Orvane
