/*
 * Implements CXmlOut's text escaping, integer digits and hexadecimal colours, each appended
 * straight into the part's UTF-8 buffer.
 */
#include "pptx/XmlOut.h"

#include <charconv>

#include "platform/Strings.h"

namespace {

// This is the Char production of XML 1.0 applied to one wchar_t. A lone surrogate code unit fails,
// so only whole scalar values reach the encoder.
bool IsXmlChar(wchar_t ch) {
  const auto c = static_cast<uint32_t>(ch);
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

int ColorChannel(double value) {
  // The negated comparison sends NaN to 0 as well as negative values.
  if (!(value > 0)) return 0;  // negative and NaN
  // For example, 127.9 gives 127 and 300 gives 255.
  return value >= 255 ? 255 : static_cast<int>(value);
}

}  // namespace

void CXmlOut::AppendEscaped(std::wstring_view text, bool attribute) {
  for (wchar_t ch : text) {
    switch (ch) {
      case L'&': m_strBytes.append("&amp;"); break;
      case L'<': m_strBytes.append("&lt;"); break;
      case L'>': m_strBytes.append("&gt;"); break;
      case L'\x2022': m_strBytes.append("&#183;"); break;
      case L'"': m_strBytes.append(attribute ? "&quot;" : "\""); break;
      default:
        // Printable ASCII is copied as one byte. Other characters XML allows are encoded as UTF-8,
        // and anything else, such as C0 controls other than tab and line breaks, is dropped.
        if (static_cast<uint32_t>(ch) < 0x80 && ch >= 0x20)
          m_strBytes.push_back(static_cast<char>(ch));
        else if (IsXmlChar(ch))
          platform::AppendUtf8(m_strBytes, static_cast<char32_t>(ch));
    }
  }
}

void CXmlOut::AppendInt(int64_t value) {
  char buffer[24];
  // 24 bytes hold the longest int64_t text, which is 20 characters for the minimum value.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  m_strBytes.append(buffer, result.ptr);
}

void CXmlOut::AppendColor(double red, double green, double blue) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (double channel : {red, green, blue}) {
    const int v = ColorChannel(channel);
    // High nibble first, then the low nibble; a channel of 200 writes "c8".
    m_strBytes.push_back(kDigits[v >> 4]);
    m_strBytes.push_back(kDigits[v & 15]);
  }
}
