/*
 * Checks how BuildColumnRegions groups a page's rows into blocks: consecutive bands of columns
 * join into one block with several columns, while a band that does not continue becomes its own
 * block and a band of one-line cells is flattened into one line. It also checks the helpers
 * FlattenSingleLineBlock, CheckOrderContinuity and MergeColumnsInto. Pages come from RowDesc rows
 * whose cells give text, order, left and width; the lines are 10 high. In Describe() output,
 * brackets hold one column, "|" separates its lines, a space separates words and " / " separates
 * blocks.
 */
#include <gtest/gtest.h>

#include "layout/BuildColumnRegions.h"
#include "support/PageBuilder.h"

namespace {

using namespace page_builder;

// Orders decide the grouping. The article's left cells run 0, 1, 2 and its right cells 3, 4, 5, so
// each column continues down. The table's orders run across each row, so each row becomes one
// line. In the ending-run case the third band's 20 and 21 follow neither 1 nor 11, so that band is
// flattened on its own.
struct RegionCase {
  const char* m_szName;
  std::vector<RowDesc> m_vecRows;
  std::string m_strExpected;  // Describe() of the page after the pass
};

// gtest names the failing case instead of dumping its bytes.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.m_szName; }

// Columns at 50..250 and 300..500 unless a case says otherwise; page width 600.
const RegionCase kRegionCases[] = {
    {"RaggedSingleColumnLinesBecomeOneColumnWhateverTheirSpacingAndOrder",
     {{0, {{"a", 5, 50, 250}}}, {14, {{"b", 1, 50, 230}}}, {200, {{"c", 9, 60, 190}}}, {214, {{"d", 2, 50, 70}}}},
     "[a|b|c|d]"},
    {"ArticleDrawnColumnByColumnBecomesOneBlockWithTwoColumns",
     {{0, {{"L0", 0, 50, 200}, {"R0", 3, 300, 200}}},
      {12, {{"L1", 1, 50, 190}, {"R1", 4, 300, 200}}},
      {24, {{"L2", 2, 50, 200}, {"R2", 5, 300, 150}}}},
     "[L0|L1|L2][R0|R1|R2]"},
    {"TableDrawnRowByRowFlattensEveryRow",
     {{0, {{"a0", 0, 50, 60}, {"b0", 1, 200, 60}, {"c0", 2, 350, 60}}},
      {12, {{"a1", 3, 50, 60}, {"b1", 4, 200, 60}, {"c1", 5, 350, 60}}},
      {24, {{"a2", 6, 50, 60}, {"b2", 7, 200, 60}, {"c2", 8, 350, 60}}}},
     "[a0 b0 c0] / [a1 b1 c1] / [a2 b2 c2]"},
    {"BandWhoseTextDoesNotContinueEndsTheRun",
     {{0, {{"L0", 0, 50, 200}, {"R0", 10, 300, 200}}},
      {12, {{"L1", 1, 50, 200}, {"R1", 11, 300, 200}}},
      {24, {{"L2", 20, 50, 200}, {"R2", 21, 300, 200}}}},
     "[L0|L1][R0|R1] / [L2 R2]"},
    {"HeadingOverTwoColumnsStaysApart",
     {{0, {{"H", 0, 200, 200}}},
      {12, {{"L1", 1, 50, 200}, {"R1", 3, 300, 200}}},
      {24, {{"L2", 2, 50, 200}, {"R2", 4, 300, 200}}}},
     "[H] / [L1|L2][R1|R2]"},
    // Two narrow gaps of the lower band both overlap the upper band's wide gap: four
    // matched pairs for four gaps, so the band joins and the region gets three columns.
    {"BandWithMoreColumnsJoinsWhenEveryGapIsMatched",
     {{0, {{"L", 0, 50, 200}, {"R", 10, 350, 200}}},
      {12, {{"A", 1, 50, 210}, {"B", 5, 280, 40}, {"C", 11, 340, 210}}}},
     "[L|A][B][R|C]"},
    // The middle gaps only touch (250..300 and 300..350), so an interval centre falls on
    // the edges of R0 and L1; both keep their text in the interval they overlap most.
    {"ColumnOnAnIntervalCentreKeepsItsText",
     {{0, {{"L0", 0, 50, 200}, {"R0", 2, 300, 200}}}, {12, {{"L1", 1, 50, 250}, {"R1", 3, 350, 150}}}},
     "[L0|L1][R0|R1]"},
    {"OnlyBandOfOneLineCellsBecomesOneLine",
     {{0, {{"Name", 0, 50, 100}, {"Page", 1, 400, 100}, {"7", 2, 520, 10}}}},
     "[Name Page 7]"},
};

class ColumnRegions : public testing::TestWithParam<RegionCase> {};

TEST_P(ColumnRegions, GroupsBandsAndKeepsEveryWordOnce) {
  CTextPage page;
  InitPage(page, GetParam().m_vecRows);
  // The texts are collected before the pass, so the later comparison shows no word was dropped or
  // doubled while lines moved between columns and blocks.
  const auto before = AllTexts(page);
  layout::BuildColumnRegions(page);
  EXPECT_EQ(Describe(page), GetParam().m_strExpected);
  EXPECT_EQ(AllTexts(page), before);
}

// Each instantiation is named after m_szName, so a failure reports its case by name.
INSTANTIATE_TEST_SUITE_P(Pages, ColumnRegions, testing::ValuesIn(kRegionCases),
                         [](const testing::TestParamInfo<RegionCase>& info) { return info.param.m_szName; });

TEST(ColumnRegions, RegionBlockGetsTheBoxOfItsColumns) {
  CTextPage page;
  // L0/L1 and R0/R1 give x 50..500 (width 450) and y 0..22 (rows at 0 and 12, each 10 high). The
  // right column takes its wider line, 300..500.
  InitPage(page, std::vector<RowDesc>{{0, {{"L0", 0, 50, 200}, {"R0", 2, 300, 200}}},
                                      {12, {{"L1", 1, 50, 180}, {"R1", 3, 300, 190}}}});
  layout::BuildColumnRegions(page);
  ASSERT_EQ(page.m_lstTextLines.size(), 1u);
  const CTextLine* block = FirstBlock(page);
  EXPECT_EQ(block->m_bColumn, 1);  // created by the pass: construction value
  EXPECT_FLOAT_EQ(block->m_fX, 50);
  EXPECT_FLOAT_EQ(block->m_fY, 0);
  EXPECT_FLOAT_EQ(block->m_fWidth, 450);
  EXPECT_FLOAT_EQ(block->m_fHeight, 22);
  const CTextLine& right = LineAt(block->m_lstTextLines, block->m_lstTextLines.size() - 1);
  EXPECT_FLOAT_EQ(right.m_fX, 300);
  EXPECT_FLOAT_EQ(right.m_fWidth, 200);
}

TEST(FlattenSingleLineBlock, JoinsTheCellsIntoTheFirstLine) {
  // One row at top 5, with cells at 50..90, 200..240 and 300..360.
  CTextLine* block = MakeRow(5, {{"a", 0, 50, 40}, {"b", 1, 200, 40}, {"c", 2, 300, 60}});
  CTextLine* firstColumn = FirstColumn(*block);
  CTextLine* line = FirstLine(*block);
  // Only the first column survives, and its original first line holds all three words, spanning
  // 50..360 (width 310); the column's box matches.
  layout::FlattenSingleLineBlock(*block);
  ASSERT_EQ(block->m_lstTextLines.size(), 1u);
  EXPECT_EQ(block->m_lstTextLines.front(), firstColumn);
  ASSERT_EQ(firstColumn->m_lstTextLines.size(), 1u);
  EXPECT_EQ(LineText(*line), "a b c");
  EXPECT_FLOAT_EQ(line->m_fWidth, 310);
  EXPECT_FLOAT_EQ(firstColumn->m_fX, 50);
  EXPECT_FLOAT_EQ(firstColumn->m_fWidth, 310);
  // MakeRow returns a block that the test owns and must delete.
  delete block;
}

TEST(FlattenSingleLineBlock, LeavesBlocksWithALongerColumnOrOneColumnAlone) {
  // Each block lists columns, and each column lists cells with text, order, left, top and width.
  const BlockDesc twoLines = {{{"a", 0, 50, 40, 40}}, {{"b", 1, 200, 40, 40}, {"c", 2, 200, 52, 40}}};
  const BlockDesc oneColumn = {{{"a", 0, 50, 40, 40}, {"b", 1, 50, 52, 40}}};
  const BlockDesc emptyFirst = {{}, {{"a", 0, 200, 40, 40}}};
  // A second column of two lines, a single column, and an empty first column each leave the block
  // exactly as Describe showed it.
  for (const BlockDesc* desc : {&twoLines, &oneColumn, &emptyFirst}) {
    CTextPage page;
    InitPage(page, std::vector<CTextLine*>{MakeBlock(*desc)});
    const std::string before = Describe(page);
    layout::FlattenSingleLineBlock(*FirstBlock(page));
    EXPECT_EQ(Describe(page), before);
  }
}

struct ContinuityCase {
  const char* m_szName;
  // The run's columns, each with its box and its range of word orders, checked against the band's
  // cells.
  std::vector<layout::CColumnOrder> m_vecRun;
  std::vector<CellDesc> m_vecBand;
  bool m_bExpected;
};

// gtest names the failing case instead of dumping its bytes.
void PrintTo(const ContinuityCase& c, std::ostream* os) { *os << c.m_szName; }

// Run columns at 50..250 and 300..500; intervals (20, 275) and (275, 600).
const layout::CColumnOrder kLeft{{50, 0, 200, 10}, {0, 4}};
// Orders 5..9, so a band column in the right interval continues the run only with order 10.
const layout::CColumnOrder kRight{{300, 0, 200, 10}, {5, 9}};

// l at 5 follows kLeft's last order 4, and r at 10 follows 9. r at 12 skips ahead and l at 0
// starts over. An interval with no column on one side is not checked.
const ContinuityCase kContinuityCases[] = {
    {"EveryColumnContinues", {kLeft, kRight}, {{"l", 5, 50, 200}, {"r", 10, 300, 200}}, true},
    {"OneColumnJumps", {kLeft, kRight}, {{"l", 5, 50, 200}, {"r", 12, 300, 200}}, false},
    {"OneColumnRestarts", {kLeft, kRight}, {{"l", 0, 50, 200}, {"r", 10, 300, 200}}, false},
    {"BandWithoutColumnInAnIntervalPasses", {kLeft, kRight}, {{"l", 5, 50, 200}}, true},
    {"RunWithoutColumnInAnIntervalPasses", {kLeft}, {{"l", 5, 50, 200}, {"r", 77, 300, 200}}, true},
};

class OrderContinuity : public testing::TestWithParam<ContinuityCase> {};

TEST_P(OrderContinuity, ComparesEachIntervalWithTheRunsLastWord) {
  // The gaps span -10..50, 250..300 and 500..700. Their centres, 20, 275 and 600, bound the two
  // intervals.
  const std::vector<layout::CBox> intersections = {{-10, 0, 60, 0}, {250, 0, 50, 0}, {500, 0, 200, 0}};
  CTextLine* band = MakeRow(20, GetParam().m_vecBand);
  EXPECT_EQ(layout::CheckOrderContinuity(GetParam().m_vecRun, intersections, *band), GetParam().m_bExpected);
  delete band;
}

INSTANTIATE_TEST_SUITE_P(Intervals, OrderContinuity, testing::ValuesIn(kContinuityCases),
                         [](const testing::TestParamInfo<ContinuityCase>& info) { return info.param.m_szName; });

// The leftmost column's lines move first, at the end of the target's list; a later
// column's lines then find their places by height, joining a line they overlap.
TEST(MergeColumnsInto, LeftmostColumnFirstThenLinesByHeight) {
  // Columns in list order: the target with t (top 100), the right one with q (top 0), and the left
  // one with p1 (0) and p2 (20).
  CTextLine* block = MakeBlock({{{"t", 0, 50, 100, 40}}, {{"q", 3, 300, 0, 40}}, {{"p1", 1, 50, 0, 40}, {"p2", 2, 50, 20, 40}}});
  auto column = Columns(*block).begin();
  CTextLine* target = &*column++;
  CTextLine* right = &*column++;
  CTextLine* left = &*column;
  // right is listed before left, yet q ends up beside p1, so p1 was already in the target when q
  // was placed. t, lowest, ends last.
  layout::MergeColumnsInto({right, left}, *target);
  std::string lines;
  for (const CTextLine& line : Lines(*target)) lines += LineText(line) + "|";
  EXPECT_EQ(lines, "p1 q|p2|t|");
  EXPECT_TRUE(left->m_lstTextLines.empty());
  delete block;
}

TEST(MergeColumnsInto, EmptyListLeavesTheTargetAlone) {
  CTextLine* block = MakeBlock({{{"t", 0, 50, 100, 40}}});
  CTextLine* target = FirstColumn(*block);
  // With no columns to move, the target keeps its single line.
  layout::MergeColumnsInto({}, *target);
  EXPECT_EQ(target->m_lstTextLines.size(), 1u);
  delete block;
}

}  // namespace
