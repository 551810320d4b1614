/*
 * Runs the layout passes in a fixed order for two page variants. The text variant joins line
 * fragments first and builds column regions last. The slide variant skips both and merges blocks
 * by gaps instead. Each variant ends with FinalOrdering.
 */
#include "layout/LayoutAnalysis.h"

#include "layout/BuildColumnRegions.h"
#include "layout/CleanColumnLines.h"
#include "layout/JoinLineFragments.h"
#include "layout/MergeBlocksByGaps.h"
#include "layout/MergeOverlappingBlocks.h"
#include "layout/MergeOverlappingColumns.h"
#include "model/LayoutTree.h"
#include "model/TextPage.h"

namespace {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::TextList;

// Stable sort of a list by a float key with a strict less-than.
template <typename Key>
void SortBy(TextList& list, Key key) {
  // std::list::sort is stable, so nodes with equal keys keep the order the earlier passes left.
  list.sort([&](CTextBase* a, CTextBase* b) { return key(*a) < key(*b); });
}

// Blocks by top; then the columns of each block by left, the lines of each column by top.
void FinalOrdering(nsPDFData::CTextPage& page) {
  auto top = [](const CTextBase& node) { return node.m_fY; };
  auto left = [](const CTextBase& node) { return node.m_fX; };
  SortBy(page.m_lstTextLines, top);
  for (CTextLine& block : Blocks(page)) {
    SortBy(block.m_lstTextLines, left);
    for (CTextLine& column : Columns(block)) SortBy(column.m_lstTextLines, top);
  }
}

void MergeColumnsOfEveryBlock(nsPDFData::CTextPage& page) {
  for (CTextLine& block : Blocks(page)) layout::MergeOverlappingColumns(block);
}

}  // namespace

void AnalyzeTextLayout(nsPDFData::CTextPage& page) {
  // An empty page returns before any pass runs.
  if (page.m_lstTextLines.empty()) return;
  layout::JoinLineFragments(page);
  layout::MergeOverlappingBlocks(page);
  MergeColumnsOfEveryBlock(page);
  // Line cleaning comes after the column merge, so it sees the lines of columns that were merged.
  layout::CleanColumnLines(page);
  layout::BuildColumnRegions(page);
  FinalOrdering(page);
}

void AnalyzeSlideLayout(nsPDFData::CTextPage& page) {
  if (page.m_lstTextLines.empty()) return;
  layout::MergeOverlappingBlocks(page);
  MergeColumnsOfEveryBlock(page);
  layout::CleanColumnLines(page);
  layout::MergeBlocksByGaps(page);
  FinalOrdering(page);
}
