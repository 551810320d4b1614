#pragma once
// A PDF read loosely, for the structure-aware mutator: the "N G obj ... endobj" objects in
// file order with the raw bytes around them, and a little syntax (values, dictionary
// entries, array items) to edit an object's text. Reading never fails: bytes that form no
// object stay raw. Written back either with the old cross-reference data, which an edit
// makes wrong, or with a table rebuilt for the new object positions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

struct CLooseObject {
  std::string m_strBefore;  // raw bytes between the previous object (or the file start) and this one
  std::string m_strOpen;    // the header as read ("3 0 obj"), rewritten when the number changes
  std::string m_strBody;    // everything between the header and "endobj", stream data included
  int m_nNumber = 0;        // object number from the header
  int m_nGeneration = 0;    // generation number from the header

  void Renumber(int number, int generation);
};

class CLoosePdf {
 public:
  explicit CLoosePdf(std::string_view bytes);

  // Index in m_vecObjects of the object numbered `number` (the last of that number, as a
  // rebuilt table points to it), or -1.
  int Find(int number) const;
  int MaxNumber() const;  // 0 for a file without objects

  // The dictionary text of the last "trailer" outside the objects, or empty.
  std::string Trailer() const;
  // The object the catalogue (trailer /Root, else the first /Type /Catalog) names, or -1.
  int Root() const;

  // The bytes with all raw parts as read: old cross-reference data and trailer.
  std::string Write() const;
  // The objects under the first raw part, then a fresh table, the trailer `trailer` and
  // startxref. `xrefOffset` receives where the table starts.
  std::string WriteWithXref(std::string_view trailer, size_t* xrefOffset = nullptr) const;
  // WriteWithXref with Trailer() (or a made-up one naming the catalogue), /Size set to the
  // table's size and /Prev and /XRefStm removed, since the table now lists every object.
  std::string WriteWithXref(size_t* xrefOffset = nullptr) const;

  std::vector<CLooseObject> m_vecObjects;  // in file order
  std::string m_strTail;                   // raw bytes after the last object
};

// --- Loose syntax on object text. Positions are byte offsets into the text given. ---

// A direct reference "N G R" in `value` (surrounding white space allowed): its object number, or -1.
int ReferencedNumber(std::string_view value);
// A direct integer in `value`: true with `out` set when it is one and fits 64 bits.
bool ReadInteger(std::string_view value, int64_t& out);

// The end of the value starting at `pos` (after white space and comments): a dictionary,
// array, string, name, number, keyword, or a whole "N G R" reference. Nesting is counted,
// not recursed into, so deep input is safe. `pos` itself when no value starts there.
size_t SkipValue(std::string_view text, size_t pos);
// The first position at or after `pos` that is no white space and no comment.
size_t SkipSpace(std::string_view text, size_t pos);

struct CDictEntry {
  std::string_view m_strKey;  // the key with its slash ("/Count")
  size_t m_nKeyStart = 0;     // where the key starts
  size_t m_nValueStart = 0;   // where its value starts
  size_t m_nValueEnd = 0;     // where its value ends
};

// The entries of the dictionary whose "<<" is the first one in `text` (an object's own
// dictionary), empty when there is none. `close` receives the position of its ">>" (or
// the end of the text when unclosed).
std::vector<CDictEntry> DictEntries(std::string_view text, size_t* close = nullptr);
// The value text of `key` in DictEntries(text), or empty.
std::string_view DictValue(std::string_view text, std::string_view key);
// Sets `key` to `value`: replaces the value when present, else inserts the entry right
// after the opening "<<". False when the text holds no dictionary.
bool SetDictValue(std::string& text, std::string_view key, std::string_view value);
// Removes `key` and its value; false when it was absent.
bool RemoveDictKey(std::string& text, std::string_view key);

// The items of an array text "[...]", a reference counting as one item; empty for no array.
std::vector<std::string> ArrayItems(std::string_view array);
std::string JoinArray(const std::vector<std::string>& items);

// Whether a body's object is a stream: its dictionary is followed by the "stream" keyword.
// `dataStart` and `dataEnd` receive the stream data's bounds in the body (end before "endstream").
bool StreamData(std::string_view body, size_t& dataStart, size_t& dataEnd);

}  // namespace fuzzing
