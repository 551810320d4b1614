#include "model/LayoutTree.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

#include "support/PageBuilder.h"

namespace {

using namespace page_builder;

static_assert(std::ranges::forward_range<nsPDFData::LineRange>);
static_assert(std::ranges::forward_range<nsPDFData::ConstWordRange>);

// The texts of the words of `line`, as the typed walk yields them.
std::vector<std::wstring> WordTexts(const CTextLine& line) {
  std::vector<std::wstring> texts;
  for (const CTextWord& word : Words(line)) texts.push_back(word.m_strText);
  return texts;
}

// A node of the wrong type in a list is passed over, wherever it stands: the writers and
// passes walk only lines in line lists and only words in word lists.
TEST(LayoutTree, WalksSkipNodesOfAnotherType) {
  struct Case {
    const char* m_szName;
    std::vector<bool> m_vecIsWord;  // node kinds in the list, in order
  };
  const Case cases[] = {
      {"only words", {true, true}},       {"line first", {false, true, true}}, {"line between", {true, false, true}},
      {"line last", {true, true, false}}, {"only lines", {false, false}},      {"empty", {}},
  };
  for (const Case& test : cases) {
    CTextLine line;
    std::vector<std::wstring> expectedWords;
    int lineCount = 0;
    for (bool isWord : test.m_vecIsWord) {
      if (isWord) {
        expectedWords.push_back(L"w" + std::to_wstring(expectedWords.size()));
        line.m_lstTextWords.push_back(NewWord({expectedWords.back().c_str(), 0, 0, 1, 1}));
        line.m_lstTextLines.push_back(NewWord({L"stray", 0, 0, 1, 1}));
      } else {
        line.m_lstTextWords.push_back(new CTextLine);
        line.m_lstTextLines.push_back(new CTextLine);
        ++lineCount;
      }
    }
    EXPECT_EQ(WordTexts(line), expectedWords) << test.m_szName;
    EXPECT_EQ(std::ranges::distance(Words(line)), static_cast<long>(expectedWords.size())) << test.m_szName;
    EXPECT_EQ(std::ranges::distance(ChildLines(line)), lineCount) << test.m_szName;
    EXPECT_EQ(Lines(line).empty(), lineCount == 0) << test.m_szName;
  }
}

TEST(LayoutTree, LevelsWalkTheirOwnLists) {
  CTextPage page;
  AddBlock(page, {NewColumn(0, 0, 10, 10, {NewLine(0, 0, 10, 10, {{L"a", 0, 0, 5, 10}, {L"b", 5, 0, 5, 10}})}),
                  NewColumn(20, 0, 10, 10, {NewLine(20, 0, 10, 10, {{L"c", 20, 0, 5, 10}})})});
  page.m_lstTextLines.push_back(new CTextWord);  // no block: skipped
  std::wstring text;
  for (CTextLine& block : Blocks(page))
    for (CTextLine& column : Columns(block))
      for (CTextLine& line : Lines(column))
        for (CTextWord& word : Words(line)) text += word.m_strText;
  EXPECT_EQ(text, L"abc");
}

TEST(LayoutTree, BaseIsTheListPositionOfTheYieldedNode) {
  CTextLine column;
  column.m_lstTextLines.push_back(new CTextWord);
  auto* line = new CTextLine;
  column.m_lstTextLines.push_back(line);
  const auto it = Lines(column).begin();
  EXPECT_EQ(&*it, line);
  EXPECT_EQ(it.base(), std::next(column.m_lstTextLines.begin()));
}

// Only the first node of each level counts; a node of another type there means none,
// even when a node of the right type follows.
TEST(LayoutTree, FirstNodesLookAtTheFrontOnly) {
  CTextLine empty;
  EXPECT_EQ(FirstColumn(empty), nullptr);
  EXPECT_EQ(FirstLine(empty), nullptr);
  EXPECT_EQ(FirstWord(empty), nullptr);

  std::unique_ptr<CTextLine> block(NewCaptureBlock({{L"a", 0, 0, 5, 10}}));
  const CTextLine& constBlock = *block;
  ASSERT_NE(FirstLine(constBlock), nullptr);
  EXPECT_EQ(FirstWord(*FirstLine(constBlock))->m_strText, L"a");
  EXPECT_EQ(FirstColumn(*block), &LineAt(block->m_lstTextLines, 0));

  FirstColumn(*block)->m_lstTextLines.push_front(new CTextWord);
  EXPECT_EQ(FirstLine(*block), nullptr);
  block->m_lstTextLines.push_front(new CTextWord);
  EXPECT_EQ(FirstColumn(*block), nullptr);

  CTextLine words;
  words.m_lstTextWords.push_back(new CTextLine);
  words.m_lstTextWords.push_back(NewWord({L"b", 0, 0, 1, 1}));
  EXPECT_EQ(FirstWord(words), nullptr);
}

// The type test is exact: other classes of the model are neither lines nor words.
TEST(LayoutTree, NodeAsMatchesTheExactType) {
  CTextPage page;
  CTextLine line;
  CTextWord word;
  EXPECT_EQ(nsPDFData::NodeAs<CTextLine>(&page), nullptr);
  EXPECT_EQ(nsPDFData::NodeAs<CTextWord>(&line), nullptr);
  EXPECT_EQ(nsPDFData::NodeAs<CTextLine>(&line), &line);
  EXPECT_EQ(nsPDFData::NodeAs<CTextWord>(static_cast<const CTextBase*>(&word)), &word);
  EXPECT_EQ(nsPDFData::NodeAs<CTextLine>(static_cast<CTextBase*>(nullptr)), nullptr);
}

}  // namespace
