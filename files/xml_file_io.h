// Whole-file reads and writes for XML documents, logging failures as
// "file_error" records.
#pragma once

#include <string>

namespace Orvane {

class XmlResultLog;

// Reads the whole file at `path` (a program path, '\\' or '/').
bool ReadXmlFileBytes(const std::u16string& path, std::string* bytes, XmlResultLog* log);

// Replaces the file at `path` with `bytes`. The bytes go to a temporary file
// beside it first, so a failed write (a full disk) leaves the old file whole.
bool WriteXmlFileBytes(const std::u16string& path, const std::string& bytes, XmlResultLog* log);

}  // namespace Orvane
