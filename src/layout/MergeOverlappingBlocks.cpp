/*
 * Gathers a page's blocks into horizontal bands: sorted by top, each block whose vertical overlap
 * with the band before it is large enough hands that band its columns and is destroyed.
 */
#include "layout/MergeOverlappingBlocks.h"

#include <algorithm>
#include <iterator>

#include "layout/LayoutParameters.h"
#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;

void MergeOverlappingBlocks(nsPDFData::CTextPage& page) {
  auto& blocks = page.m_lstTextLines;
  blocks.sort([](const CTextBase* a, const CTextBase* b) { return a->m_fY < b->m_fY; });
  if (blocks.empty()) return;
  auto itPrevious = blocks.begin();
  for (auto itCurrent = std::next(itPrevious); itCurrent != blocks.end();) {
    CTextLine* previous = LineAt(itPrevious);
    CTextLine* current = LineAt(itCurrent);
    const float overlap = IntersectBox(BoxOf(**itPrevious), BoxOf(**itCurrent)).m_fHeight;
    const float smaller = std::min((*itPrevious)->m_fHeight, (*itCurrent)->m_fHeight);
    if (previous && current && overlap > 0 && overlap > kBandMergeOverlap * smaller) {
      previous->m_lstTextLines.splice(previous->m_lstTextLines.end(), current->m_lstTextLines);
      SetBox(*previous, UnionBox(BoxOf(*current), BoxOf(*previous)));
      delete current;
      // itPrevious stays put, so the widened band is tested against the next block too; a node
      // that is not a line ends the band.
      itCurrent = blocks.erase(itCurrent);
    } else {
      itPrevious = itCurrent++;
    }
  }
}

}  // namespace layout
