#pragma once
// How well recognised text matches the words a fixture drew: recall (the share of the drawn
// words found, each found word used once) and reading order (the share of the found words
// that come in the drawn order: the longest common subsequence over the words found).

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The words of `text` split at white space, lower-cased, with punctuation around them
// dropped (the recogniser may read a speck as a full stop).
inline std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    std::string clean;
    for (unsigned char c : word)
      if (std::isalnum(c)) clean += static_cast<char>(std::tolower(c));
    if (!clean.empty()) words.push_back(clean);
  }
  return words;
}

// Drawn words found in `got`, each word of `got` matching at most one drawn word.
inline size_t WordsFound(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
  std::map<std::string, int> available;
  for (const std::string& word : got) ++available[word];
  size_t found = 0;
  for (const std::string& word : expected)
    if (available[word] > 0) {
      --available[word];
      ++found;
    }
  return found;
}

inline double WordRecall(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
  return expected.empty() ? 1.0 : double(WordsFound(expected, got)) / double(expected.size());
}

// The longest common subsequence of the two word lists over the words found: 1 when every
// word found comes in the drawn order.
inline double ReadingOrder(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
  const size_t found = WordsFound(expected, got);
  if (found == 0) return 0.0;
  std::vector<size_t> previous(got.size() + 1, 0), current(got.size() + 1, 0);
  for (const std::string& word : expected) {
    for (size_t j = 1; j <= got.size(); ++j)
      current[j] = word == got[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
    std::swap(previous, current);
  }
  return double(previous[got.size()]) / double(found);
}

}  // namespace testing_support
