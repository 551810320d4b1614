/*
 * Checks CTextBoxWriter output for single boxes and the helpers behind its spacing and angles:
 * ColumnSpaceCount, SpaceUnit, FloatSpaceCount and FloatTextAngle. Write runs one CTextBoxWriter
 * over a column or floating line whose own rectangle serves as the box, and returns the bytes. The
 * expected bytes are built from ExpectedXml's BoxHeader, Paragraph, RunXml, Spacer and kBoxEnd.
 * Each test allocates its columns, lines and words through page_builder and deletes them itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExpectedXml.h"
#include "pptx/RunWriter.h"
#include "pptx/TextBoxWriter.h"
#include "pptx/XmlOut.h"
#include "support/PageBuilder.h"
#include "support/ScopedMeasure.h"

namespace {

using namespace page_builder;
using namespace pptx_test;

// The box rectangle is the container's own, so the header's position and size are the container's
// points times the scale. Plain text adds no relationship, and this is checked on every call.
std::string Write(CTextLine& container, int angle, int id, bool floating, const CEmuScale& scale = CEmuScale()) {
  SlideRelList rels;
  CXmlOut out;
  CTextBoxWriter writer(out, rels, scale);
  const CTextBoxRect box{container.m_fX, container.m_fY, container.m_fWidth, container.m_fHeight};
  writer.WriteTextBox(angle, container, id, floating, box);
  EXPECT_TRUE(rels.empty());
  return out.Bytes();
}

// Gaps above lines become 10-point spacer paragraphs plus extra spacing, the left offset a
// margin, gaps between words space runs; escaping, size and colour go into the runs.
TEST(TextBoxWriter, WritesAColumnWithSpacersMarginsAndSpaceRuns) {
  ScopedMeasure measure(FakeMeasure);
  // The column at (100, 50) sized 200 by 60 gives x 1270000, y 635000, cx 2540000, cy 762000. The
  // second line is indented 12 points, giving a margin of 152400. The third line starts 4.75
  // points above the second line's bottom, more than its own 3-point height, and gets spacing 200.
  // The colour {1, 0.5, 0} truncates to ff7f00.
  CTextLine* column = NewColumn(100, 50, 200, 60, {
      NewLine(100, 50, 60, 12, {{L"R&D", 100, 50, 30, 12, 0, 12, L"Fake", {1, 0.5, 0}},
                                {L"Lab\x2022", 139, 50, 20, 12, 0, 12, L"Fake", {1, 0.5, 0}}}),
      NewLine(112, 87.75f, 10, 12, {{L"\"x\"", 112, 87.75f, 10, 12, 0, 10.5, L"Sans \"Q\""}}),
      NewLine(100, 95, 10, 3, {{L"<", 100, 95, 10, 3, 0, 5}}),
  });
  const std::wstring orange = L"ff7f00";
  // The 9-point gap between "R&D" (ending at 130) and the bullet word gives two spaces. The second
  // line sits 25.75 points below the first line's bottom at 62, which gives two spacers and 1775.
  // Quotes are escaped in the typeface attribute but not in the text, and the bullet is written as
  // &#183;.
  const std::wstring expected =
      BoxHeader(7, L"<a:xfrm>", L"x=\"1270000\" y=\"635000\"", L"cx=\"2540000\" cy=\"762000\"") +
      Paragraph(L"0", L"1200", RunXml(L"1200", orange, L"Fake", L"R&amp;D") + RunXml(L"1200", orange, L"Fake", L"  ") +
                                   RunXml(L"1200", orange, L"Fake", L"Lab&#183;")) +
      Spacer() + Spacer() + Paragraph(L"152400", L"1775", RunXml(L"1050", L"000000", L"Sans &quot;Q&quot;", L"\"x\"")) +
      Paragraph(L"0", L"200", RunXml(L"500", L"000000", L"Fake", L"&lt;")) + kBoxEnd;
  EXPECT_EQ(Write(*column, 0, 7, false), Utf8(expected));
  delete column;
}

// Weight, slant and script shift go into the run's attributes; text with East Asian
// characters names its family for the East Asian script as well.
TEST(TextBoxWriter, RunsCarryStyleScriptShiftAndEastAsianFamily) {
  // Attributes follow the order sz, b, i, baseline. The baseline shift is written as given, for
  // example 30000 or -25000. East Asian detection looks at every character, so "x" followed by a
  // Hangul syllable still counts.
  struct Case {
    const char* m_szName;
    const wchar_t* m_szText;
    bool m_bBold, m_bItalic;
    int m_nBaseline;
    const wchar_t* m_szAttributes;
    bool m_bEastAsian;
  } cases[] = {
      {"Plain", L"a", false, false, 0, L"sz=\"1200\" dirty", false},
      {"Bold", L"a", true, false, 0, L"sz=\"1200\" b=\"1\" dirty", false},
      {"BoldItalic", L"a", true, true, 0, L"sz=\"1200\" b=\"1\" i=\"1\" dirty", false},
      {"Superscript", L"1", false, false, 30000, L"sz=\"1200\" baseline=\"30000\" dirty", false},
      {"Subscript", L"2", false, true, -25000, L"sz=\"1200\" i=\"1\" baseline=\"-25000\" dirty", false},
      {"Kana", L"\x3042", false, false, 0, L"sz=\"1200\" dirty", true},
      {"Hangul", L"x\xAC00", false, false, 0, L"sz=\"1200\" dirty", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_szName);
    CTextLine* column = NewColumn(0, 0, 50, 12, {NewLine(0, 0, 10, 12, {{c.m_szText, 0, 0, 10, 12, 0, 12, L"Face"}})});
    auto* line = static_cast<CTextLine*>(column->m_lstTextLines.front());
    auto& word = static_cast<CTextWord&>(*line->m_lstTextWords.front());
    word.m_bBold = c.m_bBold;
    word.m_bItalic = c.m_bItalic;
    word.m_nBaseline = c.m_nBaseline;
    const std::string box = Write(*column, 0, 2, false);
    EXPECT_NE(box.find(Utf8(c.m_szAttributes)), std::string::npos);
    // Each case checks the ea element's presence or absence, depending on m_bEastAsian.
    EXPECT_EQ(box.find("<a:ea typeface=\"Face\"/>") != std::string::npos, c.m_bEastAsian);
    delete column;
  }
}

// A column with no lines still gets one paragraph that holds only its end properties.
TEST(TextBoxWriter, AColumnWithoutLinesGetsOneEmptyParagraph) {
  CTextLine* column = NewColumn(0, 0, 10, 10, {});
  const std::string body = Write(*column, 0, 0, false);
  EXPECT_NE(body.find(Utf8(L"<a:lstStyle/>" + Tabs(5) + L"<a:p>" + Tabs(6) +
                           L"<a:endParaRPr lang=\"en-US\" dirty=\"0\" smtClean=\"0\"/>" + Tabs(4) + L"</a:p>" + kBoxEnd)),
            std::string::npos)
      << body;
  delete column;
}

// The line under test follows a line whose bottom is at 12 points.
TEST(TextBoxWriter, LineSpacingFollowsTheGapAboveEachLine) {
  struct Case {
    const char* m_szName;
    float m_fTop;
    int m_nSpacers;
    const wchar_t* m_szSpacing;
  } cases[] = {
      {"NineAndAHalfBelow", 21.5f, 0, L"2150"},
      {"TenBelow", 22, 1, L"1200"},
      {"TwentyFiveAndThreeQuartersBelow", 37.75f, 2, L"1775"},
      {"OverlapsByLess", 10, 0, L"1000"},
      {"OverlapsByMoreThanItsHeight", -1, 0, L"200"},
  };
  for (const Case& c : cases) {
    // The first line ends at 12, so the second line's top sets the gap. Spacing in hundredths of a
    // point is the line height plus whatever gap is left after each whole 10-point spacer. For a
    // top of 37.75 the gap is 25.75; two spacers take 20, and 12 + 5.75 gives 1775. A 9.5-point
    // gap adds no spacer and gives 2150. A top of 10 overlaps by 2 and gives 1000.
    CTextLine* column = NewColumn(0, 0, 100, 100, {NewLine(0, 0, 10, 12, {}), NewLine(0, c.m_fTop, 10, 12, {})});
    std::wstring tail;
    for (int i = 0; i < c.m_nSpacers; ++i) tail += Spacer();
    tail += Paragraph(L"0", c.m_szSpacing, L"") + kBoxEnd;
    // The 100-point square column gives cx and cy 1270000. The first line has no line above it, so
    // its spacing is just its 12-point height.
    const std::wstring head = BoxHeader(0, L"<a:xfrm>", L"x=\"0\" y=\"0\"", L"cx=\"1270000\" cy=\"1270000\"") +
                              Paragraph(L"0", L"1200", L"");
    EXPECT_EQ(Write(*column, 0, 0, false), Utf8(head + tail)) << c.m_szName;
    delete column;
  }
}

// With a 2-point unit, gaps of 3 to 7 points give one space, 17 gives 4 and 100 gives 25, so the
// count grows more slowly than gap / unit. Negative gaps and gaps under the unit give none, and a
// zero unit gives 0.
TEST(SpaceCount, ColumnGapsAreCountedInSpaceUnitsThenDamped) {
  struct Case {
    double m_dGap;
    int m_nSpaces;
  } cases[] = {{-4, 0}, {0, 0}, {1.9, 0}, {3, 1}, {5, 1}, {7, 1}, {9, 2}, {11, 2}, {17, 4}, {100, 25}};
  for (const Case& c : cases) EXPECT_EQ(ColumnSpaceCount(c.m_dGap, 2.0), c.m_nSpaces) << c.m_dGap;
  EXPECT_EQ(ColumnSpaceCount(10, 0), 0);
}

// The first word's face is measurable by FakeMeasure. The second has an unmeasurable first face
// but a measurable m_strFontFace. The third has neither, so its unit comes from the font size
// alone.
TEST(SpaceCount, TheUnitFallsBackToTheSecondFontThenToTheFontSize) {
  ScopedMeasure measure(FakeMeasure);
  auto* known = NewWord({L"a", 0, 0, 1, 1, 0, 10, L"Fake"});
  auto* second = NewWord({L"a", 0, 0, 1, 1, 0, 10, L"Missing"});
  second->m_strFontFace = L"Fake";
  auto* missing = NewWord({L"a", 0, 0, 1, 1, 0, 10, L"Missing"});
  missing->m_strFontFace = L"Missing Too";
  EXPECT_DOUBLE_EQ(SpaceUnit(*known), 2.0);
  EXPECT_DOUBLE_EQ(SpaceUnit(*second), 2.0);
  EXPECT_DOUBLE_EQ(SpaceUnit(*missing), 2.0);  // 0.2 x 10 points
  missing->m_dFontSize = 20;
  // 0.2 times 20 points gives 4.
  EXPECT_DOUBLE_EQ(SpaceUnit(*missing), 4.0);
  for (auto* word : {known, second, missing}) delete word;
}

TEST(FloatTextAngle, SnapsToQuarterTurnsWithinTwoDegrees) {
  struct Case {
    float m_af[4];
    int m_nAngle;
  } cases[] = {
      {{1, 0, 0, 1}, 0},         // a drop capital
      {{0, -1, 1, 0}, 90},       // text running upward, as stored
      {{-1, 0, 0, -1}, 180},
      {{0, 1, -1, 0}, 270},
      {{0.7071f, -0.7071f, 0.7071f, 0.7071f}, 45},
      {{0.99996f, 0.0087f, -0.0087f, 0.99996f}, 0},    // 359.5 degrees
      {{0.99966f, -0.02618f, 0.02618f, 0.99966f}, 0},  // 1.5 degrees
      {{0.99966f, 0.02618f, -0.02618f, 0.99966f}, 358},  // 358.5 degrees: whole degrees are compared
      {{0, 0, 0, 0}, 0},         // degenerate
  };
  for (const Case& c : cases) {
    // The four matrix entries come first, followed by a zero translation.
    const float transform[6] = {c.m_af[0], c.m_af[1], c.m_af[2], c.m_af[3], 0, 0};
    EXPECT_EQ(FloatTextAngle(transform), c.m_nAngle) << c.m_af[0] << " " << c.m_af[1];
  }
}

// A quarter-turned box is turned about its centre, its sides swapped; its paragraph's
// spacing is the line's width, and the gaps run along the y axis without damping.
TEST(TextBoxWriter, WritesAFloatingLineTurnedBy90) {
  ScopedMeasure measure(FakeMeasure);
  // The line at (100, 200) is 20 by 80. Turned by 90 degrees, its sides swap to cx 1016000 and cy
  // 254000, and the box is centred on (110, 240): x = 110 - 40 = 70 gives 889000, and y = 240 - 10
  // = 230 gives 2921000. The spacing 2000 is the line's 20-point width. "up" starts at 250 and
  // "top" ends at 240, so the 10-point gap divided by the 2-point unit gives five spaces, with no
  // damping.
  CTextLine* line = NewLine(100, 200, 20, 80, {{L"up", 100, 250, 20, 30}, {L"top", 100, 200, 20, 40}});
  const std::wstring expected =
      BoxHeader(3, L"<a:xfrm rot=\"16200000\">", L"x=\"889000\" y=\"2921000\"", L"cx=\"1016000\" cy=\"254000\"") +
      Paragraph(L"0", L"2000", RunXml(L"1200", L"000000", L"Fake", L"up") + RunXml(L"1200", L"000000", L"Fake", L"     ") +
                                   RunXml(L"1200", L"000000", L"Fake", L"top")) +
      kBoxEnd;
  EXPECT_EQ(Write(*line, 90, 3, true), Utf8(expected));
  delete line;
}

TEST(TextBoxWriter, FloatingSpaceCountsFollowTheAngle) {
  auto* p = NewWord({L"p", 100, 100, 10, 10});
  auto* j = NewWord({L"j", 120, 80, 10, 10});
  EXPECT_EQ(FloatSpaceCount(*p, *j, 0, 2.0), 5);    // 120 - 110
  EXPECT_EQ(FloatSpaceCount(*p, *j, 90, 2.0), 5);   // 100 - 90
  EXPECT_EQ(FloatSpaceCount(*p, *j, 180, 2.0), 0);  // 100 - 130 is negative
  EXPECT_EQ(FloatSpaceCount(*p, *j, 270, 2.0), 0);  // 80 - 110 is negative
  EXPECT_EQ(FloatSpaceCount(*p, *j, 45, 2.0), 1);
  delete p;
  delete j;
}

// At scale 0.5, x 100 becomes 635000, y 50 becomes 317500, width 200 becomes 1270000 and height 60
// becomes 381000. The 10-point indent becomes a margin of 63500, and both the 12-point font size
// and the 12-point spacing become 600.
TEST(TextBoxWriter, ScalesEveryLengthByThePackageFactor) {
  ScopedMeasure measure(FakeMeasure);
  CTextLine* column = NewColumn(100, 50, 200, 60, {NewLine(110, 50, 60, 12, {{L"a", 110, 50, 30, 12, 0, 12}})});
  const std::wstring expected =
      BoxHeader(0, L"<a:xfrm>", L"x=\"635000\" y=\"317500\"", L"cx=\"1270000\" cy=\"381000\"") +
      Paragraph(L"63500", L"600", RunXml(L"600", L"000000", L"Fake", L"a")) + kBoxEnd;
  EXPECT_EQ(Write(*column, 0, 0, false, CEmuScale(0.5)), Utf8(expected));
  delete column;
}

}  // namespace
