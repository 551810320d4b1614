#pragma once
// CFontMap: turns the PostScript name of a PDF font (often behind a subset prefix such as
// "ABCDEF+") into a font family the output can use: first through a built-in table of
// well-known fonts, then through the families installed on this machine (in any case),
// then TeX's Computer Modern through the Latin Modern families when they are installed,
// and finally a family of the font's kind: "Courier New" for monospace, "Arial" for
// sans-serif, "Times New Roman" otherwise. Built once; afterwards read only, so any thread
// may read it.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "capture/text/FontTraits.h"

// One known font: the names it is looked up by and the family the output uses for it.
struct CFontEntry {
  std::wstring m_strDisplayName;  // exact-lookup key; also matched as a substring
  std::wstring m_strMatchName;    // matched as a substring of PDF font names; empty: never
  std::wstring m_strExtraName;    // third name of the entry; no lookup reads it (empty)
  std::wstring m_strFamily;       // output family; empty would mean the default family
};

// A family and the family name given alongside it.
struct CFontAlias {
  std::wstring m_strFamily;  // compared exactly
  std::wstring m_strFace;    // what MapFontFace returns for it
};

class CFontMap {
 public:
  // Rows of the built-in table; they are the first entries of every map.
  static constexpr std::size_t kBuiltInCount = 249;

  // The built-in table plus the families installed on this machine (fontconfig). Never
  // fails: without installed families the table and the default family still apply.
  CFontMap();
  // The built-in table plus `installedFamilies` in place of the machine's, in any order;
  // empty names are ignored.
  explicit CFontMap(std::vector<std::wstring> installedFamilies);
  CFontMap(const CFontMap&) = delete;
  CFontMap& operator=(const CFontMap&) = delete;

  // The output family for the PDF font `name` (its BaseFont name) of kind `kind`. Never
  // empty: a name that nothing matches gives the family of its kind. Borrowed: valid as
  // long as the map.
  const std::wstring& MapFontName(std::wstring_view name, capture::EFontKind kind = capture::EFontKind::Serif) const;

  // The family to give alongside `family` (exact comparison), or the empty string.
  // Borrowed: valid as long as the map.
  const std::wstring& MapFontFace(std::wstring_view family) const;

  // Every entry in lookup order: the built-in rows, then the installed families added.
  const std::vector<CFontEntry>& GetEntries() const { return m_vecEntries; }

 private:
  void AddEntry(CFontEntry entry);
  // The installed Latin Modern family that stands in for TeX face `key`, or null.
  const std::wstring* LatinModernFamily(std::wstring_view key) const;

  using Index = std::map<std::wstring, std::size_t, std::less<>>;

  std::vector<CFontEntry> m_vecEntries;  // lookup order; the indexes hold positions in it
  Index m_mapDisplayIndex;               // display name -> its first entry
  Index m_mapFamilyIndex;                // output family -> its first entry
  std::vector<CFontAlias> m_vecAliases;  // family pairs for MapFontFace
  std::vector<std::wstring> m_vecFoldedNames;  // installed entries' match names in capitals
  std::wstring m_strDefaultFamily;       // "Times New Roman", for serif and unknown fonts
  std::wstring m_strSansFamily;          // "Arial"
  std::wstring m_strMonoFamily;          // "Courier New"
  std::wstring m_strEmpty;               // MapFontFace's answer when no alias applies
};
