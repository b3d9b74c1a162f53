// The diagnostic log of an XML document: one self-closing pseudo-element per
// event, for example <read encoding="UTF-8" length="120"/>. Once the log holds
// 1,000 characters, further events are dropped. Nothing reads it but people
// diagnosing a file.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Orvane {

class XmlResultLog {
 public:
  static constexpr size_t kLimit = 1000;

  struct Attribute {
    std::u16string_view name;
    std::u16string value;
  };

  void Add(std::u16string_view event, std::initializer_list<Attribute> attributes = {});
  void Clear() { text_.clear(); }
  // Further events are dropped: callers may skip building them.
  bool Full() const { return text_.size() >= kLimit; }
  const std::u16string& text() const { return text_; }

  // Decimal text of a count or offset.
  static std::u16string Number(long long value);

 private:
  std::u16string text_;
};

}  // namespace Orvane
