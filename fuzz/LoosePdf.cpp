#include "LoosePdf.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>

namespace fuzzing {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

bool IsRegular(char c) { return !IsSpace(c) && !IsDelimiter(c); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view text, size_t pos, std::string_view word) {
  return pos <= text.size() && text.substr(pos, word.size()) == word;
}

// A keyword at `pos`: the word, not part of a longer regular token on either side.
bool KeywordAt(std::string_view text, size_t pos, std::string_view word) {
  if (!StartsWith(text, pos, word)) return false;
  if (pos > 0 && IsRegular(text[pos - 1])) return false;
  const size_t end = pos + word.size();
  return end >= text.size() || !IsRegular(text[end]);
}

size_t FindKeyword(std::string_view text, std::string_view word, size_t from, size_t limit) {
  for (size_t pos = text.find(word, from); pos != std::string_view::npos && pos < limit;
       pos = text.find(word, pos + 1)) {
    if (KeywordAt(text, pos, word)) return pos;
  }
  return std::string_view::npos;
}

size_t SkipDigits(std::string_view text, size_t pos, size_t maxDigits, int& value) {
  value = 0;
  size_t count = 0;
  while (pos < text.size() && IsDigit(text[pos]) && count < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++count;
  }
  return count ? pos : std::string_view::npos;
}

size_t SkipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  return pos;
}

// "N G obj" at `pos` (the caller checked that a token starts there): the end of the
// header, or npos. Numbers longer than nine digits are no object numbers we can hold.
size_t ReadHeader(std::string_view text, size_t pos, int& number, int& generation) {
  size_t p = SkipDigits(text, pos, 9, number);
  if (p == std::string_view::npos || p >= text.size() || !IsSpace(text[p])) return std::string_view::npos;
  p = SkipDigits(text, SkipBlanks(text, p), 5, generation);
  if (p == std::string_view::npos) return std::string_view::npos;
  p = SkipBlanks(text, p);
  return KeywordAt(text, p, "obj") ? p + 3 : std::string_view::npos;
}

size_t SkipString(std::string_view text, size_t pos) {
  int depth = 0;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '\\') {
      ++pos;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      break;
    }
  }
  return std::min(pos, text.size());
}

size_t SkipComment(std::string_view text, size_t pos) {
  while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
  return pos;
}

// A dictionary or array from its opening bracket to the matching close: nesting is counted.
size_t SkipContainer(std::string_view text, size_t pos) {
  int64_t depth = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '(') {
      pos = SkipString(text, pos);
      continue;
    }
    if (c == '%') {
      pos = SkipComment(text, pos);
      continue;
    }
    if (c == '<' && StartsWith(text, pos, "<<")) {
      ++depth;
      pos += 2;
      continue;
    }
    if (c == '<') {
      const size_t close = text.find('>', pos);
      pos = close == std::string_view::npos ? text.size() : close + 1;
      continue;
    }
    if (c == '>' && StartsWith(text, pos, ">>")) {
      pos += 2;
      if (--depth <= 0) return pos;
      continue;
    }
    if (c == '[') ++depth;
    if (c == ']' && --depth <= 0) return pos + 1;
    ++pos;
  }
  return text.size();
}

// The end of an object's body: the position of its "endobj", or npos when it has none.
// Stream data is skipped by its direct /Length when that lands on "endstream", so data
// that happens to hold the keywords does not end the object early.
size_t ObjectEnd(std::string_view text, size_t bodyStart) {
  const size_t end = FindKeyword(text, "endobj", bodyStart, text.size());
  const size_t stream = FindKeyword(text, "stream", bodyStart, end == std::string_view::npos ? text.size() : end);
  if (stream == std::string_view::npos) return end;
  size_t dataStart = stream + 6;
  if (dataStart < text.size() && text[dataStart] == '\r') ++dataStart;
  if (dataStart < text.size() && text[dataStart] == '\n') ++dataStart;
  size_t endStream = std::string_view::npos;
  int64_t length = 0;
  if (ReadInteger(DictValue(text.substr(bodyStart, stream - bodyStart), "/Length"), length) && length >= 0 &&
      static_cast<uint64_t>(length) <= text.size() - dataStart) {
    const size_t after = SkipBlanks(text, dataStart + static_cast<size_t>(length));
    if (StartsWith(text, after, "endstream")) endStream = after;
  }
  if (endStream == std::string_view::npos) endStream = text.find("endstream", dataStart);
  if (endStream == std::string_view::npos) return std::string_view::npos;
  return FindKeyword(text, "endobj", endStream + 9, text.size());
}

}  // namespace

void CLooseObject::Renumber(int number, int generation) {
  m_nNumber = number;
  m_nGeneration = generation;
  m_strOpen = std::to_string(number) + " " + std::to_string(generation) + " obj";
}

CLoosePdf::CLoosePdf(std::string_view bytes) {
  size_t raw = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (!IsDigit(bytes[pos]) || (pos > 0 && IsRegular(bytes[pos - 1]))) {
      ++pos;
      continue;
    }
    CLooseObject object;
    const size_t bodyStart = ReadHeader(bytes, pos, object.m_nNumber, object.m_nGeneration);
    if (bodyStart == std::string_view::npos) {
      ++pos;
      continue;
    }
    const size_t end = ObjectEnd(bytes, bodyStart);
    if (end == std::string_view::npos) break;
    object.m_strBefore = bytes.substr(raw, pos - raw);
    object.m_strOpen = bytes.substr(pos, bodyStart - pos);
    object.m_strBody = bytes.substr(bodyStart, end - bodyStart);
    m_vecObjects.push_back(std::move(object));
    pos = raw = end + 6;
  }
  m_strTail = bytes.substr(raw);
}

int CLoosePdf::Find(int number) const {
  for (size_t i = m_vecObjects.size(); i-- > 0;)
    if (m_vecObjects[i].m_nNumber == number) return static_cast<int>(i);
  return -1;
}

int CLoosePdf::MaxNumber() const {
  int max = 0;
  for (const auto& object : m_vecObjects) max = std::max(max, object.m_nNumber);
  return max;
}

std::string CLoosePdf::Trailer() const {
  auto fromRaw = [](std::string_view raw) -> std::string {
    const size_t keyword = raw.rfind("trailer");
    if (keyword == std::string_view::npos) return {};
    const size_t start = SkipSpace(raw, keyword + 7);
    if (!StartsWith(raw, start, "<<")) return {};
    return std::string(raw.substr(start, SkipValue(raw, start) - start));
  };
  if (std::string trailer = fromRaw(m_strTail); !trailer.empty()) return trailer;
  for (size_t i = m_vecObjects.size(); i-- > 0;)
    if (std::string trailer = fromRaw(m_vecObjects[i].m_strBefore); !trailer.empty()) return trailer;
  return {};
}

int CLoosePdf::Root() const {
  const int root = Find(ReferencedNumber(DictValue(Trailer(), "/Root")));
  if (root >= 0) return root;
  for (size_t i = 0; i < m_vecObjects.size(); ++i)
    if (DictValue(m_vecObjects[i].m_strBody, "/Type") == "/Catalog") return static_cast<int>(i);
  return -1;
}

std::string CLoosePdf::Write() const {
  std::string out;
  for (const auto& object : m_vecObjects) out += object.m_strBefore + object.m_strOpen + object.m_strBody + "endobj";
  return out + m_strTail;
}

std::string CLoosePdf::WriteWithXref(std::string_view trailer, size_t* xrefOffset) const {
  std::string out = m_vecObjects.empty() ? std::string("%PDF-1.7\n") : m_vecObjects.front().m_strBefore;
  struct CEntry {
    size_t m_nOffset;
    int m_nGeneration;
  };
  std::map<int, CEntry> entries{{0, {0, 65535}}};
  bool freeHead = true;  // object 0 is the head of the free list unless the file defines one
  for (const auto& object : m_vecObjects) {
    if (object.m_nNumber == 0) freeHead = false;
    entries[object.m_nNumber] = {out.size(), std::min(object.m_nGeneration, 65535)};
    out += object.m_strOpen + object.m_strBody + "endobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n";
  for (auto run = entries.begin(); run != entries.end();) {
    auto end = std::next(run);
    int next = run->first + 1;
    while (end != entries.end() && end->first == next) ++end, ++next;
    out += std::to_string(run->first) + " " + std::to_string(next - run->first) + "\n";
    for (; run != end; ++run) {
      char line[24];
      const bool isFree = freeHead && run->first == 0;
      std::snprintf(line, sizeof line, "%010zu %05d %c \n", run->second.m_nOffset, run->second.m_nGeneration,
                    isFree ? 'f' : 'n');
      out += line;
    }
  }
  out += "trailer\n";
  out += trailer;
  out += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  if (xrefOffset) *xrefOffset = xref;
  return out;
}

std::string CLoosePdf::WriteWithXref(size_t* xrefOffset) const {
  std::string trailer = Trailer();
  if (trailer.empty()) {
    const int root = Root();
    trailer = root < 0 ? "<<>>" : "<</Root " + std::to_string(m_vecObjects[root].m_nNumber) + " 0 R>>";
  }
  SetDictValue(trailer, "/Size", std::to_string(MaxNumber() + 1));
  RemoveDictKey(trailer, "/Prev");
  RemoveDictKey(trailer, "/XRefStm");
  return WriteWithXref(trailer, xrefOffset);
}

int ReferencedNumber(std::string_view value) {
  int number = 0;
  int generation = 0;
  size_t p = SkipDigits(value, SkipBlanks(value, 0), 9, number);
  if (p == std::string_view::npos || p >= value.size() || !IsSpace(value[p])) return -1;
  p = SkipDigits(value, SkipBlanks(value, p), 5, generation);
  if (p == std::string_view::npos) return -1;
  p = SkipBlanks(value, p);
  if (!StartsWith(value, p, "R")) return -1;
  return SkipBlanks(value, p + 1) == value.size() ? number : -1;
}

bool ReadInteger(std::string_view value, int64_t& out) {
  const size_t start = SkipBlanks(value, 0);
  size_t end = start;
  if (end < value.size() && (value[end] == '-' || value[end] == '+')) ++end;
  while (end < value.size() && IsDigit(value[end])) ++end;
  if (end == start || SkipBlanks(value, end) != value.size()) return false;
  const char* first = value.data() + start + (value[start] == '+' ? 1 : 0);
  const auto [ptr, ec] = std::from_chars(first, value.data() + end, out);
  return ec == std::errc() && ptr == value.data() + end;
}

size_t SkipSpace(std::string_view text, size_t pos) {
  while (pos < text.size()) {
    if (IsSpace(text[pos])) {
      ++pos;
    } else if (text[pos] == '%') {
      pos = SkipComment(text, pos);
    } else {
      break;
    }
  }
  return pos;
}

size_t SkipValue(std::string_view text, size_t pos) {
  const size_t p = SkipSpace(text, pos);
  if (p >= text.size()) return pos;
  const char c = text[p];
  if (c == '[' || StartsWith(text, p, "<<")) return SkipContainer(text, p);
  if (c == '(') return SkipString(text, p);
  if (c == '<') {
    const size_t close = text.find('>', p);
    return close == std::string_view::npos ? text.size() : close + 1;
  }
  if (c == ']' || c == '>') return pos;
  if (c == '/' || !IsDelimiter(c)) {
    size_t end = p + 1;
    while (end < text.size() && IsRegular(text[end])) ++end;
    if (c == '/' || !IsDigit(c)) return end;
    // A whole reference "N G R" counts as one value.
    for (size_t i = p; i < end; ++i)
      if (!IsDigit(text[i])) return end;
    int generation = 0;
    size_t q = SkipBlanks(text, end);
    if (q == end) return end;
    q = SkipDigits(text, q, 5, generation);
    if (q == std::string_view::npos || q >= text.size() || !IsSpace(text[q])) return end;
    q = SkipBlanks(text, q);
    return KeywordAt(text, q, "R") ? q + 1 : end;
  }
  return p + 1;  // a stray delimiter: one byte, so that loops move on
}

std::vector<CDictEntry> DictEntries(std::string_view text, size_t* close) {
  std::vector<CDictEntry> entries;
  size_t pos = SkipSpace(text, 0);
  if (close) *close = text.size();
  if (!StartsWith(text, pos, "<<")) return entries;
  pos += 2;
  while (true) {
    pos = SkipSpace(text, pos);
    if (pos >= text.size()) break;
    if (StartsWith(text, pos, ">>")) {
      if (close) *close = pos;
      break;
    }
    if (text[pos] != '/') {
      const size_t next = SkipValue(text, pos);
      pos = next == pos ? pos + 1 : next;
      continue;
    }
    CDictEntry entry;
    entry.m_nKeyStart = pos;
    size_t keyEnd = pos + 1;
    while (keyEnd < text.size() && IsRegular(text[keyEnd])) ++keyEnd;
    entry.m_strKey = text.substr(pos, keyEnd - pos);
    entry.m_nValueEnd = SkipValue(text, keyEnd);
    entry.m_nValueStart = entry.m_nValueEnd == keyEnd ? keyEnd : SkipSpace(text, keyEnd);
    entries.push_back(entry);
    pos = entry.m_nValueEnd;
  }
  return entries;
}

std::string_view DictValue(std::string_view text, std::string_view key) {
  for (const auto& entry : DictEntries(text))
    if (entry.m_strKey == key) return text.substr(entry.m_nValueStart, entry.m_nValueEnd - entry.m_nValueStart);
  return {};
}

bool SetDictValue(std::string& text, std::string_view key, std::string_view value) {
  for (const auto& entry : DictEntries(text)) {
    if (entry.m_strKey != key) continue;
    std::string replacement(value);
    // Keep tokens apart where the old value sat against its neighbours.
    if (entry.m_nValueStart == entry.m_nKeyStart + key.size()) replacement.insert(0, " ");
    if (entry.m_nValueEnd < text.size() && IsRegular(text[entry.m_nValueEnd])) replacement += " ";
    text.replace(entry.m_nValueStart, entry.m_nValueEnd - entry.m_nValueStart, replacement);
    return true;
  }
  const size_t open = SkipSpace(text, 0);
  if (!StartsWith(text, open, "<<")) return false;
  text.insert(open + 2, std::string(key) + " " + std::string(value) + " ");
  return true;
}

bool RemoveDictKey(std::string& text, std::string_view key) {
  for (const auto& entry : DictEntries(text)) {
    if (entry.m_strKey != key) continue;
    text.replace(entry.m_nKeyStart, entry.m_nValueEnd - entry.m_nKeyStart, " ");
    return true;
  }
  return false;
}

std::vector<std::string> ArrayItems(std::string_view array) {
  std::vector<std::string> items;
  size_t pos = SkipSpace(array, 0);
  if (pos >= array.size() || array[pos] != '[') return items;
  ++pos;
  while (true) {
    pos = SkipSpace(array, pos);
    if (pos >= array.size() || array[pos] == ']') break;
    const size_t end = SkipValue(array, pos);
    if (end == pos) {
      ++pos;
      continue;
    }
    items.emplace_back(array.substr(pos, end - pos));
    pos = end;
  }
  return items;
}

std::string JoinArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? " " : "") + items[i];
  return out + "]";
}

bool StreamData(std::string_view body, size_t& dataStart, size_t& dataEnd) {
  size_t close = 0;
  DictEntries(body, &close);
  if (close >= body.size()) return false;
  const size_t keyword = SkipSpace(body, close + 2);
  if (!KeywordAt(body, keyword, "stream")) return false;
  dataStart = keyword + 6;
  if (dataStart < body.size() && body[dataStart] == '\r') ++dataStart;
  if (dataStart < body.size() && body[dataStart] == '\n') ++dataStart;
  dataEnd = body.rfind("endstream");
  if (dataEnd == std::string_view::npos || dataEnd < dataStart) dataEnd = body.size();
  if (dataEnd > dataStart && body[dataEnd - 1] == '\n') --dataEnd;
  if (dataEnd > dataStart && body[dataEnd - 1] == '\r') --dataEnd;
  return true;
}

}  // namespace fuzzing
