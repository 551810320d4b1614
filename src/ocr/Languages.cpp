/*
 * Finds which recogniser languages are installed and checks a "+"-joined choice against them.
 * InstalledLanguages lists the code of each data file in DataFolder() and sorts the list.
 * MissingLanguages splits the choice with SplitLanguages and looks up each code by binary search,
 * which relies on that sorted order.
 */
#include "ocr/Languages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ocr {

namespace {

constexpr const char* kDataExtension = ".traineddata";

// Allows only ASCII letters, digits and underscores, so a code can never carry a path separator or
// a dot into a file name.
bool IsLanguageCode(const std::string& code) {
  return !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

std::string DataFolder() {
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  // An empty TESSDATA_PREFIX counts as unset.
  if (prefix && *prefix) return prefix;
  return PAGEVANE_TESSDATA_DIR;
}

std::vector<std::string> InstalledLanguages() {
  std::vector<std::string> languages;
  std::error_code ec;
  // The error_code overloads turn a missing or unreadable folder into an empty or shorter list
  // instead of an exception; iteration stops at the first error.
  for (std::filesystem::directory_iterator it(DataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (path.extension() != kDataExtension || !it->is_regular_file(ec)) continue;
    const std::string code = path.stem().string();
    if (code != "osd" && code != "equ" && IsLanguageCode(code)) languages.push_back(code);
  }
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::vector<std::string> SplitLanguages(const std::string& choice) {
  std::vector<std::string> codes;
  size_t start = 0;
  // Uses <= so that a trailing or empty piece is still checked. "eng+deu" gives "eng" and "deu";
  // "eng+" and "" each end on an empty code and give an empty result.
  while (start <= choice.size()) {
    const size_t plus = std::min(choice.find('+', start), choice.size());
    const std::string code = choice.substr(start, plus - start);
    if (!IsLanguageCode(code)) return {};
    codes.push_back(code);
    start = plus + 1;
  }
  return codes;
}

std::vector<std::string> MissingLanguages(const std::string& choice) {
  const std::vector<std::string> codes = SplitLanguages(choice);
  // A malformed choice is reported whole, so the caller's non-empty check still fails it.
  if (codes.empty()) return {choice};
  const std::vector<std::string> installed = InstalledLanguages();
  std::vector<std::string> missing;
  for (const std::string& code : codes)
    if (!std::binary_search(installed.begin(), installed.end(), code)) missing.push_back(code);
  return missing;
}

}  // namespace ocr
