#include "layout/BuildGaps.h"

#include <iterator>

#include "layout/LayoutParameters.h"
#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CGapBox;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::TextList;

namespace {

void SortByTop(TextList& lines) {
  lines.sort([](const CTextBase* a, const CTextBase* b) { return a->m_fY < b->m_fY; });
}

float Right(const CTextBase& node) { return node.m_fX + node.m_fWidth; }
float Bottom(const CTextBase& node) { return node.m_fY + node.m_fHeight; }

float OverlapHeight(const CTextBase& a, const CTextBase& b) {
  return IntersectBox(BoxOf(a), BoxOf(b)).m_fHeight;
}

// The source line's words follow the target's; the target takes the union box. The
// source line stays where it is, empty. A target node that is no line takes nothing.
void JoinInto(CTextLine& source, TextList::iterator target) {
  CTextLine* targetLine = LineAt(target);
  if (!targetLine) return;
  targetLine->m_lstTextWords.splice(targetLine->m_lstTextWords.end(), source.m_lstTextWords);
  SetBox(*targetLine, UnionBox(BoxOf(source), BoxOf(*targetLine)));
}

void AppendGap(CTextLine& block, float left, float width) {
  auto* gap = new CGapBox;
  gap->m_fX = left;
  gap->m_fWidth = width;
  block.m_vecGaps.push_back(gap);
}

}  // namespace

void MergeColumnLines(CTextLine& source, CTextLine& target) {
  TextList& from = source.m_lstTextLines;
  TextList& to = target.m_lstTextLines;
  if (from.empty()) return;
  if (to.empty()) {
    // An empty target takes the source's lines whole: the caller destroys the source
    // column afterwards, and its text must not go with it.
    SortByTop(from);
    to.splice(to.end(), from);
    return;
  }
  SortByTop(to);
  SortByTop(from);

  for (auto itMoving = from.begin(); itMoving != from.end();) {
    const auto next = std::next(itMoving);
    CTextLine* moving = LineAt(itMoving);
    if (!moving) {
      itMoving = next;
      continue;
    }
    // Walks the target's neighbouring lines (upper, lower) until the moving line overlaps
    // one of them or lies above the lower one.
    auto itUpper = to.begin();
    bool placed = false;
    for (auto itLower = std::next(itUpper); itLower != to.end(); ++itLower) {
      const float overlapUpper = OverlapHeight(*moving, **itUpper);
      const float overlapLower = OverlapHeight(*moving, **itLower);
      if (overlapUpper > 0) {
        JoinInto(*moving, overlapLower > overlapUpper ? itLower : itUpper);
      } else if (overlapLower > 0) {
        JoinInto(*moving, itLower);
      } else if (moving->m_fY < Bottom(**itUpper)) {
        to.splice(itUpper, from, itMoving);
      } else if (moving->m_fY < Bottom(**itLower)) {
        to.splice(itLower, from, itMoving);
      } else {
        itUpper = itLower;
        continue;
      }
      placed = true;
      break;
    }
    if (!placed) {  // the upper line is the target's last line
      if (OverlapHeight(*moving, **itUpper) > 0)
        JoinInto(*moving, itUpper);
      else if (moving->m_fY < Bottom(**itUpper))
        to.splice(itUpper, from, itMoving);
      else
        to.splice(to.end(), from, itMoving);
    }
    itMoving = next;
  }
}

void BuildGaps(CTextLine& block, float width) {
  TextList& columns = block.m_lstTextLines;
  if (columns.empty()) return;
  for (CGapBox* gap : block.m_vecGaps) delete gap;
  block.m_vecGaps.clear();
  columns.sort([](const CTextBase* a, const CTextBase* b) { return a->m_fX < b->m_fX; });

  AppendGap(block, kLeadingGapLeft, columns.front()->m_fX - kLeadingGapLeft);
  auto itPrevious = columns.begin();
  for (auto itCurrent = std::next(itPrevious); itCurrent != columns.end();) {
    const float distance = (*itCurrent)->m_fX - Right(**itPrevious);
    CTextLine* previous = LineAt(itPrevious);
    CTextLine* current = LineAt(itCurrent);
    if (distance <= kColumnFuseDistance && previous && current) {
      MergeColumnLines(*current, *previous);
      SetBox(*previous, UnionBox(BoxOf(*current), BoxOf(*previous)));
      delete current;
      itCurrent = columns.erase(itCurrent);
    } else {
      AppendGap(block, Right(**itPrevious), distance);
      itPrevious = itCurrent++;
    }
  }
  const float trailing = width - Right(**itPrevious) + kTrailingGapBeyondPage;
  AppendGap(block, Right(**itPrevious), trailing < 0 ? 0.0f : trailing);
}

}  // namespace layout
