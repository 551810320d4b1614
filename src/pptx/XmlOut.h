#pragma once
// CXmlOut: the bytes of one part, appended as UTF-8 while its writers walk the page model.
// One buffer serves a whole part, and a package reuses it from slide to slide, so markup
// goes in without temporary strings and the part is written to its file in one piece.
// Text from the page model is escaped and encoded in the same pass.

#include <cstdint>
#include <string>
#include <string_view>

#include "pptx/XmlText.h"

class CXmlOut {
 public:
  // Empties the part; the capacity stays for the next part built in this buffer.
  void Clear() { m_strBytes.clear(); }
  void Reserve(size_t bytes) { m_strBytes.reserve(bytes); }
  const std::string& Bytes() const { return m_strBytes; }

  // `markup` as it stands: element names, attributes and fixed values, all ASCII.
  void Append(std::string_view markup) { m_strBytes.append(markup); }
  // A line feed, `depth` tabs, then `markup`.
  void AppendLine(int depth, std::string_view markup) {
    m_strBytes.push_back('\n');
    m_strBytes.append(static_cast<size_t>(depth), '\t');
    m_strBytes.append(markup);
  }
  void AppendSpaces(int count) { m_strBytes.append(static_cast<size_t>(count), ' '); }

  // Text content: "&", "<" and ">" escaped and the bullet U+2022 written "&#183;" (the
  // middle dot). Characters that XML 1.0 forbids (C0 controls other than tab, line feed
  // and carriage return, U+FFFE, U+FFFF, surrogates, values above U+10FFFF) are dropped so
  // the part stays well-formed; quotation marks stay as they are. Never fails.
  void AppendEscapedText(std::wstring_view text) { AppendEscaped(text, false); }
  // AppendEscapedText for a value inside a double-quoted attribute: a quotation mark
  // becomes "&quot;" as well, so a font name holding one cannot end the attribute.
  void AppendEscapedAttribute(std::wstring_view text) { AppendEscaped(text, true); }

  // Decimal text of an integer: a minus sign when negative, no leading zeros, no locale.
  void AppendInt(int64_t value);
  // AppendInt of `value` moved into `range`: the one way a number with a schema range
  // reaches a part.
  void AppendRanged(int64_t value, CXmlRange range) { AppendInt(ClampToRange(value, range)); }
  // Six lowercase hexadecimal digits RRGGBB. Each channel (0 to 255) is truncated toward
  // zero and kept within 0 to 255; NaN counts as 0.
  void AppendColor(double red, double green, double blue);

 private:
  void AppendEscaped(std::wstring_view text, bool attribute);

  std::string m_strBytes;  // the part so far, UTF-8
};
