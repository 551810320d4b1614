#pragma once
// Hand-made page models for the layout and writer tests: words with order, font, size and
// colour; text lines, columns and blocks either with the boxes the capture leaves (unions
// of their children) or with boxes given outright (the writers read boxes, not words);
// floating lines; bands of one-word lines described by tables. Then reading a tree back:
// compact text pictures of it, and a word census that proves a pass neither lost nor
// duplicated a word. Paths and pictures are in ShapeBuilder.h.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"
#include "model/TextPage.h"

namespace page_builder {

using nsPDFData::CFloatText;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using nsPDFData::TextList;

// ---- Words -----------------------------------------------------------------------------

// One word. The writers' tests give font, size and colour; the layout tests an order.
struct WordSpec {
  const wchar_t* m_szText;
  float m_fX, m_fY, m_fWidth, m_fHeight;  // box, points
  int m_nOrder = 0;                       // content order
  double m_dFontSize = 12;                // points
  const wchar_t* m_szFont = L"Fake";
  double m_adColor[3] = {0, 0, 0};  // fractions
};

inline CTextWord* NewWord(const WordSpec& wordSpec) {
  auto* word = new CTextWord;
  word->m_strText = wordSpec.m_szText;
  word->m_fX = wordSpec.m_fX;
  word->m_fY = wordSpec.m_fY;
  word->m_fWidth = wordSpec.m_fWidth;
  word->m_fHeight = wordSpec.m_fHeight;
  word->m_nOrder = wordSpec.m_nOrder;
  word->m_dFontSize = wordSpec.m_dFontSize;
  word->m_strFontName = wordSpec.m_szFont;
  word->m_dRed = wordSpec.m_adColor[0];
  word->m_dGreen = wordSpec.m_adColor[1];
  word->m_dBlue = wordSpec.m_adColor[2];
  word->m_dAlpha = 255.0;
  return word;
}

inline void SetBox(CTextBase& object, float x, float y, float width, float height) {
  object.m_fX = x;
  object.m_fY = y;
  object.m_fWidth = width;
  object.m_fHeight = height;
}

// The union of the children's stored boxes; the line keeps its box when there are none.
inline void SetBoxToChildren(CTextLine& line, const TextList& children) {
  bool first = true;
  layout::CBox box;
  for (CTextBase* child : children) {
    box = first ? layout::BoxOf(*child) : layout::UnionBox(box, layout::BoxOf(*child));
    first = false;
  }
  if (!first) layout::SetBox(line, box);
}

// ---- Trees with the boxes the capture leaves -------------------------------------------

// A text line as the capture makes it: the union box of its words, the first word's order.
inline CTextLine* NewTextLine(std::initializer_list<WordSpec> words) {
  auto* line = new CTextLine;
  line->m_bColumn = 0;
  for (const WordSpec& wordSpec : words) line->m_lstTextWords.push_back(NewWord(wordSpec));
  SetBoxToChildren(*line, line->m_lstTextWords);
  if (const CTextWord* first = FirstWord(*line)) line->m_nOrder = first->m_nOrder;
  return line;
}

inline CTextLine* NewColumn(std::initializer_list<CTextLine*> lines) {
  auto* column = new CTextLine;  // m_bColumn keeps its construction value 1
  for (CTextLine* line : lines) column->m_lstTextLines.push_back(line);
  SetBoxToChildren(*column, column->m_lstTextLines);
  return column;
}

inline CTextLine* NewBlock(std::initializer_list<CTextLine*> columns) {
  auto* block = new CTextLine;
  block->m_bColumn = 0;
  for (CTextLine* column : columns) block->m_lstTextLines.push_back(column);
  SetBoxToChildren(*block, block->m_lstTextLines);
  return block;
}

// A block as the capture leaves it: one column holding one text line, all three boxes equal.
inline CTextLine* NewCaptureBlock(std::initializer_list<WordSpec> words) {
  return NewBlock({NewColumn({NewTextLine(words)})});
}

// ---- Trees with given boxes ------------------------------------------------------------

// A text line with an explicit box.
inline CTextLine* NewLine(float x, float y, float width, float height, std::initializer_list<WordSpec> words) {
  auto* line = new CTextLine;
  line->m_bColumn = 0;
  SetBox(*line, x, y, width, height);
  for (const WordSpec& wordSpec : words) line->m_lstTextWords.push_back(NewWord(wordSpec));
  return line;
}

inline CTextLine* NewColumn(float x, float y, float width, float height, std::initializer_list<CTextLine*> lines) {
  auto* column = new CTextLine;
  column->m_bColumn = 1;
  SetBox(*column, x, y, width, height);
  for (CTextLine* line : lines) column->m_lstTextLines.push_back(line);
  return column;
}

// Adds a block holding `columns` to the page; the block's box is the first column's.
inline void AddBlock(CTextPage& page, std::initializer_list<CTextLine*> columns) {
  auto* block = new CTextLine;
  block->m_bColumn = 0;
  if (columns.size() > 0) {
    const CTextLine& first = **columns.begin();
    SetBox(*block, first.m_fX, first.m_fY, first.m_fWidth, first.m_fHeight);
  }
  for (CTextLine* column : columns) block->m_lstTextLines.push_back(column);
  page.m_lstTextLines.push_back(block);
}

// Adds `line` as a floating line with its own box and the linear part a, b, c, d.
inline void AddFloatingLine(CTextPage& page, CTextLine* line, float a, float b, float c, float d) {
  auto* floating = new CFloatText;
  floating->m_pLine = line;
  floating->m_fX = line->m_fX;
  floating->m_fY = line->m_fY;
  floating->m_fWidth = line->m_fWidth;
  floating->m_fHeight = line->m_fHeight;
  const float transform[6] = {a, b, c, d, 0, 0};
  for (int i = 0; i < 6; ++i) floating->m_afTransform[i] = transform[i];
  page.m_vecFloatTexts.push_back(floating);
}

// ---- Bands of one-word lines from tables -----------------------------------------------

constexpr float kLineHeight = 10;
constexpr float kPageWidth = 600;

// One text line holding one word; texts are unique within a test so that they identify words.
struct LineDesc {
  std::string m_strText;
  int m_nOrder;
  float m_fLeft;
  float m_fTop;
  float m_fWidth;
};
using ColumnDesc = std::vector<LineDesc>;
using BlockDesc = std::vector<ColumnDesc>;

// One cell of a band of single-line columns at one height.
struct CellDesc {
  std::string m_strText;
  int m_nOrder;
  float m_fLeft;
  float m_fWidth;
};

// A band of single-line cells at one height.
struct RowDesc {
  float m_fTop;
  std::vector<CellDesc> m_vecCells;
};

inline CTextLine* MakeLine(const LineDesc& desc) {
  auto* word = new CTextWord;
  word->m_strText.assign(desc.m_strText.begin(), desc.m_strText.end());
  word->m_nOrder = desc.m_nOrder;
  word->m_fX = desc.m_fLeft;
  word->m_fY = desc.m_fTop;
  word->m_fWidth = desc.m_fWidth;
  word->m_fHeight = kLineHeight;
  auto* line = new CTextLine;
  line->m_bColumn = 0;
  line->m_nOrder = desc.m_nOrder;
  line->m_lstTextWords.push_back(word);
  layout::SetBox(*line, layout::BoxOf(*word));
  return line;
}

// A block with its columns and lines, boxes as the capture leaves them (unions).
inline CTextLine* MakeBlock(const BlockDesc& desc) {
  auto* block = new CTextLine;
  block->m_bColumn = 0;
  for (const ColumnDesc& columnDesc : desc) {
    auto* column = new CTextLine;
    for (const LineDesc& lineDesc : columnDesc) column->m_lstTextLines.push_back(MakeLine(lineDesc));
    block->m_lstTextLines.push_back(column);
  }
  layout::RecomputeBox(*block);
  return block;
}

// A band at `top`: one column per cell, each holding one line of one word.
inline CTextLine* MakeRow(float top, const std::vector<CellDesc>& cells) {
  BlockDesc desc;
  for (const CellDesc& cell : cells)
    desc.push_back({{cell.m_strText, cell.m_nOrder, cell.m_fLeft, top, cell.m_fWidth}});
  return MakeBlock(desc);
}

inline void InitPage(CTextPage& page, const std::vector<CTextLine*>& blocks) {
  page.m_fWidth = kPageWidth;
  page.m_fHeight = 800;
  for (CTextLine* block : blocks) page.m_lstTextLines.push_back(block);
}

// The page's blocks, one per row, in the rows' order; returns them for identity checks.
inline std::vector<CTextLine*> InitPage(CTextPage& page, const std::vector<RowDesc>& rows) {
  std::vector<CTextLine*> blocks;
  for (const RowDesc& row : rows) blocks.push_back(MakeRow(row.m_fTop, row.m_vecCells));
  InitPage(page, blocks);
  return blocks;
}

// ---- Reading a tree back ---------------------------------------------------------------

// The line at `index` of a list of lines (blocks, columns or text lines).
inline const CTextLine& LineAt(const TextList& list, std::size_t index) {
  auto it = list.begin();
  std::advance(it, index);
  return *nsPDFData::LineAt(it);
}

// The page's first block; null when the page has none.
inline CTextLine* FirstBlock(CTextPage& page) {
  return page.m_lstTextLines.empty() ? nullptr : nsPDFData::LineAt(page.m_lstTextLines.begin());
}
inline const CTextLine* FirstBlock(const CTextPage& page) {
  return page.m_lstTextLines.empty() ? nullptr : nsPDFData::LineAt(page.m_lstTextLines.cbegin());
}

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Words of a text line separated by spaces.
inline std::string LineText(const CTextLine& line) {
  std::string out;
  for (const CTextWord& word : Words(line)) {
    if (!out.empty()) out += ' ';
    out += Narrow(word.m_strText);
  }
  return out;
}

// Lines of a column separated by "; ".
inline std::string ColumnPicture(const CTextLine& column) {
  std::string out;
  for (const CTextLine& line : Lines(column)) {
    if (!out.empty()) out += "; ";
    out += LineText(line);
  }
  return out;
}

// Columns of a block separated by " | ".
inline std::string BlockPicture(const CTextLine& block) {
  std::string out;
  for (const CTextLine& column : Columns(block)) {
    if (!out.empty()) out += " | ";
    out += ColumnPicture(column);
  }
  return out;
}

// The page's blocks separated by " / ".
inline std::string PagePicture(const CTextPage& page) {
  std::string out;
  for (const CTextLine& block : Blocks(page)) {
    if (!out.empty()) out += " / ";
    out += BlockPicture(block);
  }
  return out;
}

// The page's floating lines separated by " / ".
inline std::string FloatPicture(const CTextPage& page) {
  std::string out;
  for (const CFloatText* record : page.m_vecFloatTexts) {
    if (!out.empty()) out += " / ";
    out += LineText(*record->m_pLine);
  }
  return out;
}

// "[a|b][c] / [d e]": blocks separated by " / ", each column in brackets, lines by "|".
inline std::string Describe(const CTextPage& page) {
  std::string out;
  for (const CTextLine& block : Blocks(page)) {
    if (!out.empty()) out += " / ";
    for (const CTextLine& column : Columns(block)) {
      out += '[';
      bool first = true;
      for (const CTextLine& line : Lines(column)) {
        if (!first) out += '|';
        out += LineText(line);
        first = false;
      }
      out += ']';
    }
  }
  return out;
}

// The words under a line of any level, its own words first.
inline void CollectWords(const CTextLine& line, std::vector<const CTextWord*>& out) {
  for (const CTextWord& word : Words(line)) out.push_back(&word);
  for (const CTextLine& child : ChildLines(line)) CollectWords(child, out);
}

// Every word reachable from the page: the layout tree, then the floating lines.
inline std::vector<const CTextWord*> AllWords(const CTextPage& page) {
  std::vector<const CTextWord*> out;
  for (const CTextLine& block : Blocks(page)) CollectWords(block, out);
  for (const CFloatText* record : page.m_vecFloatTexts) CollectWords(*record->m_pLine, out);
  return out;
}

// Every word's text on the page (tree and floating lines), sorted: equal before and
// after a pass when no word was lost or duplicated.
inline std::vector<std::string> AllTexts(const CTextPage& page) {
  std::vector<std::string> out;
  for (const CTextWord* word : AllWords(page)) out.push_back(Narrow(word->m_strText));
  std::sort(out.begin(), out.end());
  return out;
}

// The words of a page before a pass, by identity, with their texts (read before the pass,
// so that destroyed words are never touched).
class CWordCensus {
 public:
  explicit CWordCensus(const CTextPage& page) {
    for (const CTextWord* word : AllWords(page)) m_mapText[word] = word->m_strText;
  }

  // Every word is still reachable exactly once, and no word came from elsewhere.
  void ExpectAllKept(const CTextPage& page) const {
    std::vector<const CTextWord*> after = AllWords(page);
    EXPECT_EQ(after.size(), m_mapText.size()) << "a word was lost or duplicated";
    std::sort(after.begin(), after.end());
    EXPECT_TRUE(std::adjacent_find(after.begin(), after.end()) == after.end()) << "a word is reachable twice";
    for (const CTextWord* word : after) EXPECT_EQ(m_mapText.count(word), 1u) << "a word came from nowhere";
  }

  // Survivors are reachable once each; exactly `removed` words went, and each of them
  // left a surviving word with the same text.
  void ExpectOnlyDuplicatesRemoved(const CTextPage& page, std::size_t removed) const {
    std::vector<const CTextWord*> after = AllWords(page);
    EXPECT_EQ(after.size() + removed, m_mapText.size());
    std::sort(after.begin(), after.end());
    EXPECT_TRUE(std::adjacent_find(after.begin(), after.end()) == after.end()) << "a word is reachable twice";
    std::map<std::wstring, int> surviving;
    for (const CTextWord* word : after) {
      EXPECT_EQ(m_mapText.count(word), 1u) << "a word came from nowhere";
      ++surviving[word->m_strText];
    }
    for (const auto& [word, text] : m_mapText) {
      if (!std::binary_search(after.begin(), after.end(), word)) {
        EXPECT_GT(surviving[text], 0) << "the last copy of a text was destroyed";
      }
    }
  }

 private:
  std::map<const CTextWord*, std::wstring> m_mapText;
};

}  // namespace page_builder
