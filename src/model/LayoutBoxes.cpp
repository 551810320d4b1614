/*
 * Box arithmetic for the layout passes: union and overlap of boxes, a recursive refresh of block
 * and column boxes from their words, the range of word orders under a node, and recording a line
 * as floating text on the page.
 */
#include "model/LayoutBoxes.h"

#include <algorithm>

#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;

CBox UnionBox(const CBox& a, const CBox& b) {
  CBox out;
  out.m_fX = std::min(a.m_fX, b.m_fX);
  out.m_fY = std::min(a.m_fY, b.m_fY);
  out.m_fWidth = std::max(a.m_fX + a.m_fWidth, b.m_fX + b.m_fWidth) - out.m_fX;
  out.m_fHeight = std::max(a.m_fY + a.m_fHeight, b.m_fY + b.m_fHeight) - out.m_fY;
  return out;
}

CBox IntersectBox(const CBox& a, const CBox& b) {
  CBox out;
  out.m_fX = std::max(a.m_fX, b.m_fX);
  out.m_fY = std::max(a.m_fY, b.m_fY);
  // Apart boxes give a negative extent: x 0..10 and 15..20 yield x 15, width 10 - 15 = -5.
  out.m_fWidth = std::min(a.m_fX + a.m_fWidth, b.m_fX + b.m_fWidth) - out.m_fX;
  out.m_fHeight = std::min(a.m_fY + a.m_fHeight, b.m_fY + b.m_fHeight) - out.m_fY;
  return out;
}

CBox RecomputeBox(CTextLine& line) {
  if (!line.m_lstTextLines.empty()) {
    bool first = true;
    CBox box;
    for (CTextLine& child : ChildLines(line)) {
      const bool hasContent = !child.m_lstTextLines.empty() || !child.m_lstTextWords.empty();
      // A child without lines or words adds its stored box instead of being recursed into.
      const CBox contribution = hasContent ? RecomputeBox(child) : BoxOf(child);
      box = first ? contribution : UnionBox(box, contribution);
      first = false;
    }
    // When the list holds no line nodes, nothing is stored and the line's own box is returned.
    if (!first) SetBox(line, box);
    return first ? BoxOf(line) : box;
  }
  if (!line.m_lstTextWords.empty()) {
    CBox box = BoxOf(*line.m_lstTextWords.front());
    for (CTextBase* word : line.m_lstTextWords) box = UnionBox(box, BoxOf(*word));
    return box;
  }
  return BoxOf(line);
}

namespace {

// `range` widened by the orders of the words under `node`. By value: the range stays in
// registers while the walk goes through a page's words.
COrderRange WidenRange(const CTextLine& node, COrderRange range) {
  for (const nsPDFData::CTextWord& word : Words(node)) {
    range.m_nSmallest = std::min(range.m_nSmallest, word.m_nOrder);
    range.m_nLargest = std::max(range.m_nLargest, word.m_nOrder);
  }
  // Children are walked after the node's own words, so a block reaches its columns' lines and
  // their words.
  for (const CTextLine& child : ChildLines(node)) range = WidenRange(child, range);
  return range;
}

}  // namespace

COrderRange GetOrderRange(const CTextLine& node) { return WidenRange(node, COrderRange{}); }

void FloatLine(nsPDFData::CTextPage& page, CTextLine* line) {
  auto* record = new nsPDFData::CFloatText;
  record->m_pLine = line;
  record->m_fX = line->m_fX;
  record->m_fY = line->m_fY;
  record->m_fWidth = line->m_fWidth;
  record->m_fHeight = line->m_fHeight;
  page.m_vecFloatTexts.push_back(record);
}

}  // namespace layout
