/*
 * Gathers a block's overlapping columns: sorted by left, each column that overlaps the growing
 * column before it horizontally hands it its text lines and is destroyed.
 */
#include "layout/MergeOverlappingColumns.h"

#include <iterator>

#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;

void MergeOverlappingColumns(CTextLine& block) {
  auto& columns = block.m_lstTextLines;
  columns.sort([](const CTextBase* a, const CTextBase* b) { return a->m_fX < b->m_fX; });
  if (columns.empty()) return;
  auto itPrevious = columns.begin();
  for (auto itCurrent = std::next(itPrevious); itCurrent != columns.end();) {
    CTextLine* previous = LineAt(itPrevious);
    CTextLine* current = LineAt(itCurrent);
    // Touching is not overlap: columns spanning 0..100 and 100..150 give width 0 and stay apart,
    // while 90..150 gives 10 and merges.
    if (previous && current && IntersectBox(BoxOf(*previous), BoxOf(*current)).m_fWidth > 0) {
      previous->m_lstTextLines.splice(previous->m_lstTextLines.end(), current->m_lstTextLines);
      SetBox(*previous, UnionBox(BoxOf(*current), BoxOf(*previous)));
      delete current;
      itCurrent = columns.erase(itCurrent);
    } else {
      itPrevious = itCurrent++;
    }
  }
}

}  // namespace layout
