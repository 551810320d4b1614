/*
 * Checks the number and text formatting the slide writer builds on: CXmlOut's escaping, colours
 * and integers; CEmuScale's point-to-EMU conversions with a clamp range for each attribute; and
 * FitSlideSize. Escaped and Appended each run one append on a fresh CXmlOut and return its bytes,
 * so a case sees only what that single call wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ExpectedXml.h"
#include "pptx/EmuScale.h"
#include "pptx/XmlOut.h"
#include "pptx/XmlText.h"

namespace {

using pptx_test::Utf8;

// What CXmlOut appends for `text` as text content or, with `attribute`, as an attribute value.
std::string Escaped(std::wstring_view text, bool attribute = false) {
  CXmlOut out;
  if (attribute)
    out.AppendEscapedAttribute(text);
  else
    out.AppendEscapedText(text);
  return out.Bytes();
}

// Takes any callable that accepts a CXmlOut&, so one append call can be tested through a lambda.
template <typename Append>
std::string Appended(Append append) {
  CXmlOut out;
  append(out);
  return out.Bytes();
}

// In text only &, < and > are escaped; both kinds of quote pass through. U+2022 becomes &#183;,
// and every other character, including one above U+FFFF, is written as UTF-8. Tab, newline and
// carriage return are kept.
TEST(XmlOut, EscapesMarkupAndWritesTheBulletAsAMiddleDotInUtf8) {
  struct Case {
    std::wstring m_strIn, m_strOut;
  } cases[] = {
      {L"R&D", L"R&amp;D"},
      {L"a<b>c", L"a&lt;b&gt;c"},
      {L"\x2022", L"&#183;"},
      {L"\"quoted\" 'single'", L"\"quoted\" 'single'"},
      {L"Caf\xE9 \x4E2D\x1F600", L"Caf\xE9 \x4E2D\x1F600"},
      {L"tab\tline\ncr\r", L"tab\tline\ncr\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.m_strIn), Utf8(c.m_strOut)) << c.m_strIn.size();
}

// Text and attributes both drop control characters other than tab, newline and carriage return,
// along with lone surrogates, U+FFFE, U+FFFF and values past U+10FFFF.
TEST(XmlOut, DropsCharactersXmlForbids) {
  const std::wstring in{L'a', L'\0', L'\x01', L'\x08', L'\x0B', L'\x0C', L'\x0E', L'\x1F', L'b',
                        L'\xD800', L'\xDFFF', L'\xFFFE', L'\xFFFF', static_cast<wchar_t>(0x110000), L'c'};
  EXPECT_EQ(Escaped(in), "abc");
  EXPECT_EQ(Escaped(in, true), "abc");
}

TEST(XmlOut, AttributesAlsoEscapeTheQuotationMark) {
  EXPECT_EQ(Escaped(L"Font \"X\" & <Co>", true), "Font &quot;X&quot; &amp; &lt;Co&gt;");
}

// Each channel is truncated toward zero, clamped to 0..255 and written as two lowercase hex
// digits. So 127.5 gives 7f, 0.02 times 255 (5.1) gives 05, 15.99 gives 0f, 255.9 and 300 give ff,
// and -3 and NaN give 00.
TEST(XmlOut, ColorsTruncateClampAndPadEachChannel) {
  struct Case {
    double m_adIn[3];
    const char* m_szOut;
  } cases[] = {
      {{255, 127.5, 0}, "ff7f00"},
      {{0.02 * 255, 0, 0}, "050000"},
      {{-3, 15.99, 16}, "000f10"},
      {{255.9, 300, std::nan("")}, "ffff00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Appended([&](CXmlOut& out) { out.AppendColor(c.m_adIn[0], c.m_adIn[1], c.m_adIn[2]); }), c.m_szOut);
}

TEST(XmlOut, WritesIntegersInPlainDecimalWithoutLocale) {
  for (int64_t value : {int64_t{0}, int64_t{-1270}, int64_t{10058400}})
    EXPECT_EQ(Appended([&](CXmlOut& out) { out.AppendInt(value); }), std::to_string(value));
  // Truncation is toward zero. NaN gives 0, and infinity gives a positive value rather than
  // wrapping.
  EXPECT_EQ(TruncateToInt64(std::nan("")), 0);
  EXPECT_EQ(TruncateToInt64(-2.9), -2);
  EXPECT_GT(TruncateToInt64(std::numeric_limits<double>::infinity()), 0);
}

TEST(EmuScale, TruncatesPointsTimes12700) {
  const CEmuScale unit;
  EXPECT_EQ(unit.Emu(612), 7772400);
  // 595.3f is stored slightly below 595.3, so the product lands just under 7560310 and truncates
  // to 7560309. Negative values truncate toward zero as well, so -0.1 gives -1270.
  EXPECT_EQ(unit.Emu(595.3f), 7560309);
  EXPECT_EQ(unit.Emu(0.1), 1270);
  EXPECT_EQ(unit.Emu(-0.1), -1270);
  EXPECT_EQ(unit.Hundredths(10.5), 1050);
  EXPECT_EQ(CEmuScale(0.5).Emu(612), 3886200);
  EXPECT_EQ(CEmuScale(0.5).Hundredths(12), 600);
}

// Each kind of number stays within the range its attribute allows, whatever the page model
// holds; NaN counts as 0 before the range applies.
TEST(EmuScale, EachKindOfNumberStaysWithinItsRange) {
  using Length = int64_t (CEmuScale::*)(double) const;
  // Coordinates keep their sign and clamp at plus or minus 2147483647 times 12700. Extents, line
  // widths, margins and spacing clamp negatives to 0. Line widths stop at 1584 points (20116800)
  // and margins at 4032 points (51206400). Spacing is in hundredths, so it stops at 158400. Path
  // sizes are at least 1. Font sizes run from 100 to 400000. NaN becomes 0 first, so a NaN path
  // size or font size takes its minimum.
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* m_szKind;
    Length m_pfnLength;
    double m_dPoints;
    int64_t m_nValue;
  } cases[] = {
      {"coordinate", &CEmuScale::Coordinate, -1, -12700},
      {"coordinate", &CEmuScale::Coordinate, 1e300, 27273042316900},
      {"coordinate", &CEmuScale::Coordinate, -inf, -27273042316900},
      {"coordinate", &CEmuScale::Coordinate, nan, 0},
      {"extent", &CEmuScale::Extent, 2, 25400},
      {"extent", &CEmuScale::Extent, -1, 0},
      {"extent", &CEmuScale::Extent, inf, 27273042316900},
      {"path size", &CEmuScale::PathSize, 2, 25400},
      {"path size", &CEmuScale::PathSize, 0, 1},
      {"path size", &CEmuScale::PathSize, nan, 1},
      {"line width", &CEmuScale::LineWidth, 1584, 20116800},
      {"line width", &CEmuScale::LineWidth, 1585, 20116800},
      {"line width", &CEmuScale::LineWidth, -1, 0},
      {"margin", &CEmuScale::Margin, 4032, 51206400},
      {"margin", &CEmuScale::Margin, -1, 0},
      {"margin", &CEmuScale::Margin, 1e9, 51206400},
      {"spacing", &CEmuScale::Spacing, 1584, 158400},
      {"spacing", &CEmuScale::Spacing, 1585, 158400},
      {"spacing", &CEmuScale::Spacing, -2, 0},
      {"font size", &CEmuScale::FontSize, 1, 100},
      {"font size", &CEmuScale::FontSize, 0.5, 100},
      {"font size", &CEmuScale::FontSize, 4001, 400000},
      {"font size", &CEmuScale::FontSize, nan, 100},
  };
  const CEmuScale unit;
  for (const Case& c : cases) EXPECT_EQ((unit.*c.m_pfnLength)(c.m_dPoints), c.m_nValue) << c.m_szKind << " " << c.m_dPoints;
  // AppendRanged clamps the raw value it is given: 2 to the 40th is cut to 2147483647 for angles,
  // and 0 is raised to the 914400 minimum of a slide side.
  EXPECT_EQ(Appended([](CXmlOut& out) { out.AppendRanged(int64_t{1} << 40, kAngleRange); }), "2147483647");
  EXPECT_EQ(Appended([](CXmlOut& out) { out.AppendRanged(0, kSlideSizeRange); }), "914400");
}

// Slides take 1 to 56 inches per side: pages inside keep their exact size, pages outside
// scale as a whole, and a page too narrow for any factor has its short side clamped.
TEST(FitSlideSize, KeepsPagesInsideTheRangeAndScalesOthersByOneFactor) {
  struct Case {
    const char* m_szName;
    float m_fWidth, m_fHeight;
    double m_dScale;
    int64_t m_nCx, m_nCy;
  } cases[] = {
      {"Letter", 612, 792, 1, 7772400, 10058400},
      {"ExactLimits", 72, 4032, 1, 914400, 51206400},
      {"TooLarge", 8064, 4032, 0.5, 51206400, 25603200},
      {"TooSmall", 36, 48, 2, 914400, 1219200},
      {"TooNarrowForAnyFactor", 10, 8064, 0.5, 914400, 51206400},
      {"TooNarrowButShort", 1, 100, 1, 914400, 1270000},
      {"Empty", 0, 0, 1, 9144000, 6858000},
      {"NotANumber", std::nanf(""), 100, 1, 9144000, 6858000},
  };
  // Letter stays at 612 by 792. The 8064-wide page is halved to the 4032-point maximum, and the 36
  // by 48 page is doubled to 72 by 96. A 10 by 8064 page is halved for its height and then has its
  // width clamped up to 914400. The 1 by 100 page keeps scale 1 with only its width clamped. Empty
  // and NaN sizes fall back to 9144000 by 6858000.
  for (const Case& c : cases) {
    const CSlideGeometry geometry = FitSlideSize(c.m_fWidth, c.m_fHeight);
    EXPECT_DOUBLE_EQ(geometry.m_scale.Scale(), c.m_dScale) << c.m_szName;
    EXPECT_EQ(geometry.m_nWidthEmu, c.m_nCx) << c.m_szName;
    EXPECT_EQ(geometry.m_nHeightEmu, c.m_nCy) << c.m_szName;
  }
}

}  // namespace
