// What a page's styles become in the page model: weight and slant from the font's name, the
// family of an unknown font by its kind, word widths from the PDF's own width table for a
// font that is not embedded, raised script, and the opacity of a translucent fill.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FixtureBuilder.h"
#include "TestSupport.h"
#include "driver/OutputKind.h"
#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "support/CapturedDocument.h"

namespace {

using namespace nsPDFData;
using testing_support::TempDir;

// One page, none of its fonts embedded: a medium-weight face known only by its name, TeX's
// italic face, a fixed-pitch face with a name nobody knows and a stated width of 1500 for
// "M" (its substitute's M is half as wide), a raised "2" after "x", and a red square
// filled at 10 percent opacity.
std::string StylePagePdf() {
  const std::string content =
      "BT /F1 12 Tf 50 700 Td (Heavy) Tj ET\n"
      "BT /F2 12 Tf 50 670 Td (slanted) Tj ET\n"
      "BT /F3 10 Tf 50 640 Td (MM) Tj ET\n"
      "BT /F1 12 Tf 50 610 Td (x) Tj /F1 7 Tf 5 Ts (2) Tj ET\n"
      "/GS1 gs 1 0 0 rg 300 300 100 100 re f\n";
  return fixtures::HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
      "/F2 6 0 R /F3 7 0 R >> /ExtGState << /GS1 << /ca 0.1 >> >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /NimbusRomNo9L-Medi >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /CMTI10 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Xqzvw /FirstChar 77 /LastChar 77 /Widths [1500] "
      "/FontDescriptor 8 0 R >>",
      "<< /Type /FontDescriptor /FontName /Xqzvw /Flags 33 /FontBBox [0 -200 1000 800] /ItalicAngle 0 "
      "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>",
  });
}

std::vector<const CTextWord*> WordsOf(const CTextPage& page) {
  std::vector<const CTextWord*> words;
  for (const CTextLine& block : Blocks(page))
    for (const CTextLine& column : Columns(block))
      for (const CTextLine& line : Lines(column))
        for (const CTextWord& word : Words(line)) words.push_back(&word);
  return words;
}

const CTextWord* Find(const std::vector<const CTextWord*>& words, const std::wstring& text) {
  for (const CTextWord* word : words)
    if (word->m_strText == text) return word;
  return nullptr;
}

TEST(StyleCapture, FontsScriptsAndOpacityReachThePageModel) {
  TempDir dir;
  const auto path = dir / "styles.pdf";
  ASSERT_TRUE(fixtures::WriteBytes(path, StylePagePdf()));
  testing_support::CCapturedDocument doc;
  doc.m_nOutputKind = KIND_POWERPOINT;
  ASSERT_EQ(doc.OpenDocument(platform::FromPath(path), "", ""), 1);
  const CTextPage* page = doc.LoadPage(1);  // the document interface's
  ASSERT_NE(page, nullptr);
  const std::vector<const CTextWord*> words = WordsOf(*page);

  const CTextWord* heavy = Find(words, L"Heavy");
  ASSERT_NE(heavy, nullptr);
  EXPECT_TRUE(heavy->m_bBold && !heavy->m_bItalic);
  const CTextWord* slanted = Find(words, L"slanted");
  ASSERT_NE(slanted, nullptr);
  EXPECT_TRUE(!slanted->m_bBold && slanted->m_bItalic);

  const CTextWord* wide = Find(words, L"MM");
  ASSERT_NE(wide, nullptr);
  EXPECT_NEAR(wide->m_fWidth, 30, 0.5);  // 2 x 1500/1000 x 10 points
  EXPECT_EQ(wide->m_strFontName, L"Courier New");

  const CTextWord* base = Find(words, L"x");
  const CTextWord* raised = Find(words, L"2");
  ASSERT_TRUE(base && raised);
  EXPECT_EQ(base->m_nBaseline, 0);
  EXPECT_EQ(raised->m_nBaseline, 30000);

  // Names are found once per style: one font at two sizes (two styles) gives one family,
  // and a style found later keeps its own font's family.
  EXPECT_EQ(raised->m_strFontName, heavy->m_strFontName);
  EXPECT_EQ(raised->m_strFontFace, heavy->m_strFontFace);
  EXPECT_EQ(base->m_strFontName, heavy->m_strFontName);
  EXPECT_NE(heavy->m_strFontName, wide->m_strFontName);

  ASSERT_EQ(page->m_vecPaths.size(), 1u);
  const CPathObj& square = *page->m_vecPaths.front();
  EXPECT_NEAR(square.m_dFillOpacity, 0.1, 1e-3);
  EXPECT_EQ(square.m_dRed, 255);  // the colour as painted; the opacity says how much shows
}

}  // namespace
