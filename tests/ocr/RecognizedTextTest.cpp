// Recognised lines into the page model, on lines made by hand: which words are kept, where
// they stand in points, and the order they take.

#include "ocr/RecognizedText.h"

#include <gtest/gtest.h>

#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "ocr/OcrParameters.h"

namespace {

ocr::CRecognizedWord Word(const char* text, int left, int right, float confidence) {
  ocr::CRecognizedWord word;
  word.m_strText = text;
  word.m_nLeft = left;
  word.m_nRight = right;
  word.m_nTop = 100;
  word.m_nBottom = 150;
  word.m_fBaseline = 140;
  word.m_fConfidence = confidence;
  return word;
}

// A white raster of 1000 x 400 pixels at 300 dpi whose pixel (0, 0) is page point (10, 20).
ocr::CPageRaster WhiteRaster() {
  ocr::CPageRaster raster;
  raster.m_nWidth = 1000;
  raster.m_nHeight = 400;
  raster.m_fScale = 300.0f / 72.0f;
  raster.m_fOriginX = 10 * raster.m_fScale;
  raster.m_fOriginY = 20 * raster.m_fScale;
  raster.m_vecRgb.assign(size_t(raster.m_nWidth) * raster.m_nHeight * 3, 255);
  return raster;
}

std::vector<const nsPDFData::CTextWord*> PageWords(const nsPDFData::CTextPage& page) {
  std::vector<const nsPDFData::CTextWord*> words;
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page))
    for (const nsPDFData::CTextLine& column : nsPDFData::Columns(block))
      for (const nsPDFData::CTextLine& line : nsPDFData::Lines(column))
        for (const nsPDFData::CTextWord& word : nsPDFData::Words(line)) words.push_back(&word);
  return words;
}

std::vector<ocr::CRecognizedLine> OneLine() {
  ocr::CRecognizedLine line;
  line.m_fRowHeight = 46;
  line.m_fDescenders = -10;
  line.m_fAscenders = 12;
  // The gaps, 20 pixels, are word spaces of 12-point type.
  line.m_vecWords = {Word("river", 100, 220, 93), Word("qz7", 240, 300, ocr::kMinWordConfidence - 25),
                     Word("garden", 320, 480, 88)};
  return {line};
}

// Words below the confidence threshold give no text: they stay in the picture, which is
// painted only under the words the page model holds.
TEST(RecognizedText, KeepsConfidentWordsAsRecognizedWordsInPoints) {
  nsPDFData::CTextPage page;
  const ocr::CPageRaster raster = WhiteRaster();
  const ocr::CRecognizedSummary summary = ocr::AppendRecognizedText(page, OneLine(), raster, nullptr, 40, false);
  EXPECT_EQ(summary.m_nWords, 2);
  EXPECT_EQ(summary.m_nDropped, 1);
  const auto words = PageWords(page);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0]->m_strText, L"river");
  EXPECT_EQ(words[1]->m_strText, L"garden");
  EXPECT_EQ(words[0]->m_nOrder, 40);
  EXPECT_EQ(words[1]->m_nOrder, 41);
  for (const auto* word : words) {
    EXPECT_TRUE(word->m_bRecognized);
    EXPECT_GE(word->m_fConfidence, ocr::kMinWordConfidence);
  }
  const float scale = raster.m_fScale;
  EXPECT_NEAR(words[0]->m_fX, 10 + 100 / scale, 0.01);
  EXPECT_NEAR(words[0]->m_fWidth, 120 / scale, 0.01);
  // The box runs from the face's ascender to its descender about the baseline at 140 px.
  const float baseline = 20 + 140 / scale;
  EXPECT_LT(words[0]->m_fY, baseline);
  EXPECT_GT(words[0]->m_fY + words[0]->m_fHeight, baseline);
  // 46 pixels of ink from ascender to descender at 300 dpi: about 12 points of type.
  EXPECT_NEAR(words[0]->m_dFontSize, 46 / ocr::kInkHeightPerEm / scale, ocr::kFontSizeStep);
  EXPECT_EQ(words[0]->m_dRed + words[0]->m_dGreen + words[0]->m_dBlue, 0.0);  // no ink: black
}

// Two columns with a narrow gutter read as one line: split at the gutter, they reach the
// layout analysis as two lines, as a text layer gives them; word spaces keep a line whole.
TEST(RecognizedText, AWideGapSplitsALine) {
  std::vector<ocr::CRecognizedLine> lines = OneLine();  // about 12-point type: 75 pixels is 1.5 em
  lines[0].m_vecWords.push_back(Word("north", 560, 660, 91));
  lines[0].m_vecWords.push_back(Word("corner", 690, 800, 90));
  nsPDFData::CTextPage page;
  ocr::AppendRecognizedText(page, lines, WhiteRaster(), nullptr, 0, false);
  std::vector<std::vector<std::wstring>> blocks;
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page)) {
    auto& texts = blocks.emplace_back();
    for (const nsPDFData::CTextLine& column : nsPDFData::Columns(block))
      for (const nsPDFData::CTextLine& line : nsPDFData::Lines(column))
        for (const nsPDFData::CTextWord& word : nsPDFData::Words(line))
          texts.push_back(word.m_strText + L"@" + std::to_wstring(word.m_nOrder));
  }
  EXPECT_EQ(blocks, (std::vector<std::vector<std::wstring>>{{L"river@0", L"garden@1"}, {L"north@2", L"corner@3"}}));
}

// In auto mode a page's own words stay and the recogniser's reading of them goes.
TEST(RecognizedText, WordsTheTextLayerHoldsAreNotAddedAgain) {
  const ocr::CPageRaster raster = WhiteRaster();
  nsPDFData::CTextPage page;
  ocr::AppendRecognizedText(page, OneLine(), raster, nullptr, 0, false);
  const auto* garden = PageWords(page)[1];
  auto* own = new nsPDFData::CTextWord;
  own->m_strText = L"garden";
  own->m_fX = garden->m_fX + 1;
  own->m_fY = garden->m_fY;
  own->m_fWidth = garden->m_fWidth;
  own->m_fHeight = garden->m_fHeight;
  auto* line = new nsPDFData::CTextLine;
  line->m_lstTextWords.push_back(own);
  auto* column = new nsPDFData::CTextLine;
  column->m_lstTextLines.push_back(line);
  auto* block = new nsPDFData::CTextLine;
  block->m_lstTextLines.push_back(column);
  nsPDFData::CTextPage layered;
  layered.m_lstTextLines.push_back(block);

  const ocr::CRecognizedSummary summary = ocr::AppendRecognizedText(layered, OneLine(), raster, nullptr, 1, true);
  EXPECT_EQ(summary.m_nWords, 1);
  std::vector<std::wstring> texts;
  for (const auto* word : PageWords(layered)) texts.push_back(word->m_strText + (word->m_bRecognized ? L"*" : L""));
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"garden", L"river*"}));

  ocr::DropTextLayer(layered);
  EXPECT_TRUE(layered.m_lstTextLines.empty());
}

}  // namespace
