/*
 * For each column of each block, sorts the lines by top and walks neighbouring pairs, deciding
 * from their vertical and then horizontal overlap whether they are separate, duplicates, contained
 * text, pieces of one line that join, or colliding lines of which one floats out of the flow
 * through FloatLine. Only a float refreshes the column's and block's boxes.
 */
#include "layout/CleanColumnLines.h"

#include <algorithm>
#include <iterator>

#include "layout/FindContainedText.h"
#include "layout/LayoutParameters.h"
#include "layout/MergeDuplicateWords.h"
#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::TextList;

namespace {

// The column's box from its remaining lines' stored boxes, then the block's boxes from words.
void RefreshBoxes(CTextLine& block, CTextLine& column) {
  // A column with no lines keeps its old box, since SetBox is skipped while first stays true.
  bool first = true;
  CBox box;
  for (const CTextBase* line : column.m_lstTextLines) {
    box = first ? BoxOf(*line) : UnionBox(box, BoxOf(*line));
    first = false;
  }
  if (!first) SetBox(column, box);
  RecomputeBox(block);
}

void CleanColumn(nsPDFData::CTextPage& page, CTextLine& block, CTextLine& column) {
  TextList& lines = column.m_lstTextLines;
  lines.sort([](const CTextBase* a, const CTextBase* b) { return a->m_fY < b->m_fY; });
  if (lines.empty()) return;

  auto itUpper = lines.begin();
  // After a lower line is removed the upper one stays and meets the next line, so a run of
  // duplicates collapses onto one upper line.
  for (auto itLower = std::next(itUpper); itLower != lines.end();) {
    CTextLine* upper = LineAt(itUpper);
    CTextLine* lower = LineAt(itLower);
    if (!upper || !lower) {
      itUpper = itLower++;
      continue;
    }
    const CBox upperBox = BoxOf(*upper), lowerBox = BoxOf(*lower);
    const CBox overlap = IntersectBox(upperBox, lowerBox);
    const float smallerHeight = std::min(upperBox.m_fHeight, lowerBox.m_fHeight);
    const float narrowerWidth = std::min(upperBox.m_fWidth, lowerBox.m_fWidth);

    // Example: heights 10 and 12 with a vertical overlap of 2 give 2 <= 0.2 * 10, so the lines
    // stay separate.
    if (overlap.m_fHeight <= kCleanSeparateOverlap * smallerHeight) {  // separate lines
      itUpper = itLower++;
      continue;
    }

    bool floatUpper = false;  // which line leaves the flow when the lines collide
    // An overlap above 2 and up to 8 on a smaller height of 10 is partial; the upper line floats
    // only when the lower one is wider.
    if (overlap.m_fHeight <= kCleanPartialOverlap * smallerHeight) {
      floatUpper = lowerBox.m_fWidth > upperBox.m_fWidth;  // a partial overlap: the narrower one goes
    } else {
      if (overlap.m_fWidth > kCleanDuplicateOverlap * narrowerWidth) {
        if (MergeDuplicateWords(*upper, *lower)) {
          delete lower;
          itLower = lines.erase(itLower);
          continue;
        }
        const EContainedResult contained = FindContainedText(*upper, *lower);
        if (contained == EContainedResult::DropC) {
          delete lower;
          itLower = lines.erase(itLower);
          continue;
        }
        // The upper line is destroyed and the lower line becomes the new upper one.
        if (contained == EContainedResult::DropP) {
          delete upper;
          lines.erase(itUpper);
          itUpper = itLower++;
          continue;
        }
      }
      const bool overlapsAcross = overlap.m_fWidth > kCleanJoinOverlap * narrowerWidth;
      // The ratio is taken in double; heights 30 and 10 give 3, above 2.5, so the lines differ in
      // size.
      const bool differInSize =
          static_cast<double>(std::max(upperBox.m_fHeight, lowerBox.m_fHeight)) / smallerHeight > kCleanTallerRatio;
      // Example: narrower width 100, horizontal overlap 20, similar heights: 20 > 10 but 20 <= 30,
      // so the lines join.
      if (!(overlapsAcross && (differInSize || overlap.m_fWidth > kCleanCollideOverlap * narrowerWidth))) {
        // Pieces of one line: the lower line's words follow the upper one's.
        upper->m_lstTextWords.splice(upper->m_lstTextWords.end(), lower->m_lstTextWords);
        SetBox(*upper, UnionBox(lowerBox, upperBox));
        delete lower;
        itLower = lines.erase(itLower);
        continue;
      }
      // Lines that differ in size float the taller one; otherwise the narrower one floats.
      floatUpper = differInSize ? lowerBox.m_fHeight < upperBox.m_fHeight : lowerBox.m_fWidth > upperBox.m_fWidth;
    }

    // The floated line is removed from the list but not deleted. Floating the upper line makes the
    // lower one the new upper line.
    if (floatUpper) {
      FloatLine(page, upper);
      lines.erase(itUpper);
      itUpper = itLower++;
    } else {
      FloatLine(page, lower);
      itLower = lines.erase(itLower);
    }
    RefreshBoxes(block, column);
  }
}

}  // namespace

void CleanColumnLines(nsPDFData::CTextPage& page) {
  for (CTextLine& block : Blocks(page))
    for (CTextLine& column : Columns(block)) CleanColumn(page, block, column);
}

}  // namespace layout
