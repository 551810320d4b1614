// BuildGaps and MergeColumnLines.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layout/BuildGaps.h"
#include "support/PageBuilder.h"

namespace {

using namespace page_builder;
using nsPDFData::CGapBox;

// Expected horizontal span of one gap; ExpectGaps also requires each gap's y and height to be 0,
// so only the x range is specified.
struct GapSpec {
  float m_fX, m_fWidth;
};

// The count is asserted first, so a wrong number of gaps stops the check before the loop indexes
// past the end.
void ExpectGaps(const CTextLine& block, const std::vector<GapSpec>& expected, const char* name) {
  ASSERT_EQ(block.m_vecGaps.size(), expected.size()) << name;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(block.m_vecGaps[i]->m_fX, expected[i].m_fX) << name << " gap " << i;
    EXPECT_FLOAT_EQ(block.m_vecGaps[i]->m_fWidth, expected[i].m_fWidth) << name << " gap " << i;
    EXPECT_EQ(block.m_vecGaps[i]->m_fY, 0) << name;
    EXPECT_EQ(block.m_vecGaps[i]->m_fHeight, 0) << name;
  }
}

// The word is 10 high and its last field is 0; with the default top, columns built this way
// overlap in height.
CTextLine* ColumnOfOneLine(const wchar_t* text, float left, float width, float top = 0) {
  return NewColumn({NewTextLine({{text, left, top, width, 10, 0}})});
}

// ---- BuildGaps -------------------------------------------------------------------------

TEST(BuildGaps, OneColumnHasALeadingAndATrailingGap) {
  // The column spans 50..300 on a 600-wide page, so the leading gap runs from -10 to 50 (width 60)
  // and the trailing gap from 300 to 700 (width 400).
  std::unique_ptr<CTextLine> block(NewBlock({ColumnOfOneLine(L"a", 50, 250)}));
  layout::BuildGaps(*block, 600);
  ExpectGaps(*block, {{-10, 60}, {300, 400}}, "one column");
}

// Column "b" is 50 wide and starts at m_fLeftC. In the picture " | " separates columns, so "a b"
// means the two columns became one.
struct FuseCase {
  const char* m_szName;
  float m_fLeftC;  // the left column spans 0 to 100
  const char* m_szPicture;
  std::vector<GapSpec> m_vecGaps;
};

// Only the 1.5-point case keeps a middle gap (x 100, width 1.5). At 1 point apart, touching or
// overlapping, the trailing gap starts at b's right edge (151, 150, 149).
TEST(BuildGaps, FusesColumnsAtMostOnePointApart) {
  const FuseCase cases[] = {
      {"1.5 apart", 101.5f, "a | b", {{-10, 10}, {100, 1.5f}, {151.5f, 548.5f}}},
      {"1 apart", 101, "a b", {{-10, 10}, {151, 549}}},
      {"touching", 100, "a b", {{-10, 10}, {150, 550}}},
      {"overlapping", 99, "a b", {{-10, 10}, {149, 551}}},
  };
  for (const FuseCase& test : cases) {
    // b is passed before a, yet every picture starts with a, so the result is ordered by left
    // edge.
    std::unique_ptr<CTextLine> block(NewBlock({ColumnOfOneLine(L"b", test.m_fLeftC, 50), ColumnOfOneLine(L"a", 0, 100)}));
    layout::BuildGaps(*block, 600);
    EXPECT_EQ(BlockPicture(*block), test.m_szPicture) << test.m_szName;
    ExpectGaps(*block, test.m_vecGaps, test.m_szName);
  }
}

// a1 (0..10) and b1 (0.5..10.5) overlap in height and become one line. b2, a3 and b4 have no
// partner and are placed by their tops (20, 40, 60), although a's lines are given bottom first.
TEST(BuildGaps, FusingJoinsLinesAtTheSameHeightAndInsertsTheOthersInTopOrder) {
  std::unique_ptr<CTextLine> block(NewBlock({
      NewColumn({NewTextLine({{L"a3", 0, 40, 100, 10, 2}}), NewTextLine({{L"a1", 0, 0, 100, 10, 0}})}),
      NewColumn({NewTextLine({{L"b1", 100.5f, 0.5f, 50, 10, 1}}), NewTextLine({{L"b2", 100.5f, 20, 50, 10, 3}}),
                 NewTextLine({{L"b4", 100.5f, 60, 50, 10, 4}})}),
  }));
  layout::BuildGaps(*block, 600);
  EXPECT_EQ(BlockPicture(*block), "a1 b1; b2; a3; b4");
  // The fused column spans x 0..150.5, ending at b's right edge, and y 0..70, from a1's top to
  // b4's bottom. The joined line covers 0..150.5 by 0..10.5.
  const CTextLine& column = LineAt(block->m_lstTextLines, 0);
  EXPECT_FLOAT_EQ(column.m_fX, 0);
  EXPECT_FLOAT_EQ(column.m_fWidth, 150.5f);
  EXPECT_FLOAT_EQ(column.m_fHeight, 70);
  const CTextLine& joined = LineAt(column.m_lstTextLines, 0);
  EXPECT_FLOAT_EQ(joined.m_fWidth, 150.5f);
  EXPECT_FLOAT_EQ(joined.m_fHeight, 10.5f);
  ExpectGaps(*block, {{-10, 10}, {150.5f, 549.5f}}, "fused");
}

// a (0..100) and b (100.5..200.5) fuse; c (300..400) stays apart. The middle gap starts at b's
// right edge, 200.5, not at a's 100, so its width is 99.5.
TEST(BuildGaps, FusedColumnGivesTheNextGapItsRightEdge) {
  std::unique_ptr<CTextLine> block(NewBlock({ColumnOfOneLine(L"c", 300, 100), ColumnOfOneLine(L"a", 0, 100),
                                             ColumnOfOneLine(L"b", 100.5f, 100)}));
  layout::BuildGaps(*block, 600);
  EXPECT_EQ(BlockPicture(*block), "a b | c");
  ExpectGaps(*block, {{-10, 10}, {200.5f, 99.5f}, {400, 300}}, "three columns");
}

// The column spans -20..750. The leading gap keeps its negative width of -10 (from -10 to -20).
// The trailing gap, which would end at 700 before it starts, gets width 0 instead of -50.
TEST(BuildGaps, LeadingGapIsNotClampedAndTrailingGapIs) {
  std::unique_ptr<CTextLine> block(NewBlock({ColumnOfOneLine(L"a", -20, 770)}));
  layout::BuildGaps(*block, 600);
  ExpectGaps(*block, {{-10, -10}, {750, 0}}, "wide column");
}

TEST(BuildGaps, BlockWithoutColumnsKeepsItsOldGaps) {
  // With no columns, BuildGaps leaves m_vecGaps as it is, and the same pointer stays as the only
  // entry.
  std::unique_ptr<CTextLine> block(NewBlock({}));
  auto* gap = new CGapBox{5, 0, 7, 0};
  block->m_vecGaps.push_back(gap);
  layout::BuildGaps(*block, 600);
  ASSERT_EQ(block->m_vecGaps.size(), 1u);
  EXPECT_EQ(block->m_vecGaps[0], gap);
}

TEST(BuildGaps, RebuildingFreesThePreviousGaps) {
  // Columns at 0..100 and 200..300 give three gaps; the second call replaces them, so the count
  // stays 3 instead of 6.
  std::unique_ptr<CTextLine> block(NewBlock({ColumnOfOneLine(L"a", 0, 100), ColumnOfOneLine(L"b", 200, 100)}));
  layout::BuildGaps(*block, 600);
  layout::BuildGaps(*block, 600);  // LeakSanitizer reports the first set if it is not freed
  ExpectGaps(*block, {{-10, 10}, {100, 100}, {300, 400}}, "rebuilt");
}

// ---- MergeColumnLines ------------------------------------------------------------------

struct MergeCase {
  const char* m_szName;
  float m_fTopM, m_fHeightM;  // the source line "m"
  const char* m_szTarget;     // the target afterwards; lines "c" at 0..10 and "h" at 20..30
};

// Target lines are c at 0..10 and h at 20..30. m joins the line it overlaps more: 9..23 overlaps c
// by 1 and h by 3, so it joins h. An equal overlap (8..22, 2 each) goes to c, the upper line.
// Edges that only touch (10..15, 30..35, -5..0) do not count, so m becomes a line of its own in
// top order.
TEST(MergeColumnLines, PlacesEachSourceLineByItsOverlap) {
  const MergeCase cases[] = {
      {"overlaps h more", 9, 14, "c; h m"},
      {"overlaps c more", 7, 14, "c m; h"},
      {"overlaps both equally", 8, 14, "c m; h"},
      {"overlaps h only", 11, 14, "c; h m"},
      {"between, touching c", 10, 5, "c; m; h"},
      {"between, touching h", 15, 5, "c; m; h"},
      {"above everything", -20, 5, "m; c; h"},
      {"touching c from above", -5, 5, "m; c; h"},
      {"overlaps only the last line", 28, 5, "c; h m"},
      {"below everything", 40, 5, "c; h; m"},
      {"touches the last line's bottom", 30, 5, "c; h; m"},
  };
  for (const MergeCase& test : cases) {
    // h is given before c, yet every picture lists c first, so a merge with a non-empty source
    // leaves the target ordered by top.
    std::unique_ptr<CTextLine> target(NewColumn({NewTextLine({{L"h", 0, 20, 50, 10, 1}}), NewTextLine({{L"c", 0, 0, 50, 10, 0}})}));
    // m sits at x 60..80, right of c and h (0..50), and follows their word in a joined line.
    std::unique_ptr<CTextLine> source(NewColumn({NewTextLine({{L"m", 60, test.m_fTopM, 20, test.m_fHeightM, 2}})}));
    // The snapshot shows the target's own box is left alone, even when m lies wholly above it
    // (-20) or below it (40).
    const layout::CBox before = layout::BoxOf(*target);
    layout::MergeColumnLines(*source, *target);
    EXPECT_EQ(ColumnPicture(*target), test.m_szTarget) << test.m_szName;
    EXPECT_FLOAT_EQ(target->m_fY, before.m_fY) << test.m_szName;  // the target's own box stays
    EXPECT_FLOAT_EQ(target->m_fHeight, before.m_fHeight) << test.m_szName;
    for (const CTextLine& line : Lines(*source))  // what stays behind is empty
      EXPECT_TRUE(line.m_lstTextWords.empty()) << test.m_szName;
  }
}

// Target lines start at 0, 20, 40 and 60, each 10 high. n (32..37) fits between t1 and t2. m
// (45..52) overlaps only t2, so it joins t2 even though the source lists m first.
TEST(MergeColumnLines, WalksDownToTheLineItOverlaps) {
  std::unique_ptr<CTextLine> target(NewColumn({NewTextLine({{L"t0", 0, 0, 50, 10, 0}}), NewTextLine({{L"t1", 0, 20, 50, 10, 1}}),
                                               NewTextLine({{L"t2", 0, 40, 50, 10, 2}}), NewTextLine({{L"t3", 0, 60, 50, 10, 3}})}));
  std::unique_ptr<CTextLine> source(NewColumn({NewTextLine({{L"m", 60, 45, 20, 7, 4}}), NewTextLine({{L"n", 60, 32, 20, 5, 5}})}));
  layout::MergeColumnLines(*source, *target);
  EXPECT_EQ(ColumnPicture(*target), "t0; t1; n; t2 m; t3");
  // Index 3 is "t2 m", after t0, t1 and n. Its box covers t2 (0..50, 40..50) and m (60..80,
  // 45..52), giving width 80 and height 12.
  const CTextLine& joined = LineAt(target->m_lstTextLines, 3);
  EXPECT_FLOAT_EQ(joined.m_fX, 0);
  EXPECT_FLOAT_EQ(joined.m_fY, 40);
  EXPECT_FLOAT_EQ(joined.m_fWidth, 80);
  EXPECT_FLOAT_EQ(joined.m_fHeight, 12);
}

TEST(MergeColumnLines, LaterSourceLinesSeeEarlierInsertions) {
  std::unique_ptr<CTextLine> target(NewColumn({NewTextLine({{L"c", 0, 0, 50, 10, 0}}), NewTextLine({{L"h", 0, 30, 50, 10, 1}})}));
  // n (14..20) overlaps neither c (0..10) nor h (30..40), but it overlaps m (12..18) once m has
  // been placed.
  std::unique_ptr<CTextLine> source(NewColumn({NewTextLine({{L"n", 60, 14, 20, 6, 3}}), NewTextLine({{L"m", 60, 12, 20, 6, 2}})}));
  layout::MergeColumnLines(*source, *target);
  EXPECT_EQ(ColumnPicture(*target), "c; m n; h");  // m (higher) goes in first, n joins it
}

TEST(MergeColumnLines, SingleTargetLine) {
  const struct {
    float m_fTopM;
    const char* m_szTarget;
  } cases[] = {{2, "c m"}, {-10, "m; c"}, {10, "c; m"}, {5, "c m"}};
  for (const auto& test : cases) {
    std::unique_ptr<CTextLine> target(NewColumn({NewTextLine({{L"c", 0, 0, 50, 10, 0}})}));
    std::unique_ptr<CTextLine> source(NewColumn({NewTextLine({{L"m", 60, test.m_fTopM, 20, 7, 1}})}));
    layout::MergeColumnLines(*source, *target);
    EXPECT_EQ(ColumnPicture(*target), test.m_szTarget) << test.m_fTopM;
  }
}

TEST(MergeColumnLines, EmptySourceChangesNothing) {
  std::unique_ptr<CTextLine> target(NewColumn({NewTextLine({{L"b", 0, 20, 50, 10, 1}}), NewTextLine({{L"a", 0, 0, 50, 10, 0}})}));
  std::unique_ptr<CTextLine> source(NewColumn({}));
  layout::MergeColumnLines(*source, *target);
  EXPECT_EQ(ColumnPicture(*target), "b; a");  // not even sorted
}

TEST(MergeColumnLines, EmptyTargetTakesTheSourceLinesWhole) {
  // The caller destroys the source afterwards, so its lines must all have moved.
  std::unique_ptr<CTextLine> target(NewColumn({}));
  std::unique_ptr<CTextLine> source(NewColumn({NewTextLine({{L"b", 0, 20, 50, 10, 1}}), NewTextLine({{L"a", 0, 0, 50, 10, 0}})}));
  // The lines come out sorted by top even though the target had none to join.
  layout::MergeColumnLines(*source, *target);
  EXPECT_EQ(ColumnPicture(*target), "a; b");
  EXPECT_TRUE(source->m_lstTextLines.empty());
}

TEST(BuildGaps, FusingIntoAnEmptyColumnKeepsTheText) {
  CTextPage page;
  // The column has no lines, only the x range 0..100; the text column 0.5 to its right fuses with
  // it.
  auto* empty = new CTextLine;
  empty->m_fX = 0;
  empty->m_fWidth = 100;
  page.m_lstTextLines.push_back(NewBlock({empty, ColumnOfOneLine(L"text", 100.5f, 50)}));
  // Every word is recorded before the pass, so ExpectAllKept can show that fusing into the empty
  // column lost none.
  const CWordCensus census(page);
  layout::BuildGaps(*FirstBlock(page), 600);
  EXPECT_EQ(PagePicture(page), "text");
  census.ExpectAllKept(page);
}

}  // namespace
