#pragma once
// Reads a .pptx the way a presentation program opens it: the ZIP end record, the central
// directory, each entry's local header and data, inflated with zlib and checked against
// its CRC-32. Independent of the project's archive writer, so it tests what that writes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace package_lint {

// One entry of the archive.
struct CPackageEntry {
  std::string m_strName;  // entry name as stored: '/' separators, no leading slash
  std::string m_strData;  // the entry's bytes, inflated; empty when they could not be read
};

struct CPackage {
  std::vector<CPackageEntry> m_vecEntries;  // in central directory order
  std::vector<std::string> m_vecFindings;   // what is wrong with the archive itself

  // The bytes of entry `name`; null when the archive has no such entry.
  const std::string* Find(std::string_view name) const;
  // The bytes of entry `name`; empty when there is none. For tests that compare parts.
  std::string Part(std::string_view name) const;
  // The names of the entries, in archive order.
  std::vector<std::string> Names() const;
};

// The archive in `bytes`. Never fails: what cannot be read becomes a finding, and an entry
// whose data is damaged is kept with empty data.
CPackage ReadPackageBytes(std::string_view bytes);

// The archive in the file at `path`; a file that cannot be read gives one finding.
CPackage ReadPackage(const std::filesystem::path& path);

}  // namespace package_lint
