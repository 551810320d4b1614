#include "layout/JoinLineFragments.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "layout/FindContainedText.h"
#include "layout/OrderColumnsAtGutters.h"
#include "layout/LayoutParameters.h"
#include "layout/MergeDuplicateWords.h"
#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::TextList;

namespace {

// Content-order key: the first word of the first text line of the first column. A block
// without one (capture never makes it) sorts after every block with words. Inline: the
// sort below takes two keys per comparison.
inline int32_t OrderKey(CTextBase* node) {
  CTextLine* block = nsPDFData::NodeAs<CTextLine>(node);
  CTextLine* line = block ? FirstLine(*block) : nullptr;
  const nsPDFData::CTextWord* word = line ? FirstWord(*line) : nullptr;
  return word ? word->m_nOrder : std::numeric_limits<int32_t>::max();
}

// Ratio of two heights; a zero divisor gives infinity (or NaN for 0/0, which compares false).
double Ratio(float numerator, float denominator) {
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

}  // namespace

void JoinLineFragments(nsPDFData::CTextPage& page) {
  TextList& blocks = page.m_lstTextLines;
  blocks.sort([](CTextBase* a, CTextBase* b) { return OrderKey(a) < OrderKey(b); });
  if (blocks.size() < 2) return;
  // Lines drawn row by row across a column gutter are put column by column first, so
  // that no join crosses the gutter.
  OrderColumnsAtGutters(page);

  auto itPrevious = blocks.begin();
  auto itCurrent = std::next(itPrevious);
  bool refresh = true;
  COrderRange previousRange;
  while (itCurrent != blocks.end()) {
    CTextLine* previous = LineAt(itPrevious);
    CTextLine* current = LineAt(itCurrent);
    if (!previous || !current) {  // the page model holds only lines here; never touch anything else
      refresh = true;
      itPrevious = itCurrent++;
      continue;
    }
    if (refresh) {
      previousRange = GetOrderRange(*previous);
      refresh = false;
    }
    const CBox previousBox = BoxOf(*previous), currentBox = BoxOf(*current);
    const CBox overlap = IntersectBox(previousBox, currentBox);

    // Not on the same line.
    if (overlap.m_fHeight <= kJoinSameLineOverlap * std::min(previousBox.m_fHeight, currentBox.m_fHeight)) {
      refresh = true;
      itPrevious = itCurrent++;
      continue;
    }
    if (MergeDuplicateBlockWords(*previous, *current)) {
      delete current;
      itCurrent = blocks.erase(itCurrent);
      refresh = true;
      continue;
    }
    const EContainedResult contained = FindContainedBlockText(*previous, *current);
    if (contained == EContainedResult::DropC) {
      delete current;
      itCurrent = blocks.erase(itCurrent);
      refresh = true;
      continue;
    }
    if (contained == EContainedResult::DropP) {
      delete previous;
      blocks.erase(itPrevious);
      refresh = true;
      itPrevious = itCurrent++;
      continue;
    }

    CTextLine* previousLine = FirstLine(*previous);
    CTextLine* currentLine = FirstLine(*current);
    const float minWidth = std::min(previousBox.m_fWidth, currentBox.m_fWidth);
    const bool continues = previousLine && currentLine && overlap.m_fWidth < kJoinMaxOverlapFraction * minWidth &&
                           overlap.m_fWidth < kJoinMaxOverlapPoints && currentBox.m_fX > previousBox.m_fX &&
                           GetOrderRange(*current).m_nSmallest == previousRange.m_nLargest + 1;
    if (!continues) {
      refresh = true;
      itPrevious = itCurrent++;
      continue;
    }

    const float previousHeight = previousLine->m_fHeight, currentHeight = currentLine->m_fHeight;
    if (currentHeight < previousHeight && Ratio(previousHeight, currentHeight) > kJoinInitialHeightRatio) {
      // An oversized initial: it leaves the flow and its block goes.
      FirstColumn(*previous)->m_lstTextLines.pop_front();
      FloatLine(page, previousLine);
      delete previous;
      blocks.erase(itPrevious);
      refresh = true;
      itPrevious = itCurrent++;
      continue;
    }
    if (currentHeight >= previousHeight && Ratio(currentHeight, previousHeight) > kJoinInitialHeightRatio) {
      FirstColumn(*current)->m_lstTextLines.pop_front();
      FloatLine(page, currentLine);
      delete current;
      itCurrent = blocks.erase(itCurrent);
      continue;
    }

    // Join: the current line's words follow the previous one's; the previous block, its
    // column and its line take the union box.
    const int32_t currentLargest = GetOrderRange(*current).m_nLargest;
    previousLine->m_lstTextWords.splice(previousLine->m_lstTextWords.end(), currentLine->m_lstTextWords);
    const CBox joined = UnionBox(BoxOf(*currentLine), BoxOf(*previousLine));
    SetBox(*previousLine, joined);
    SetBox(*FirstColumn(*previous), joined);
    SetBox(*previous, joined);
    delete current;
    itCurrent = blocks.erase(itCurrent);
    previousRange.m_nLargest = currentLargest;
  }
}

}  // namespace layout
