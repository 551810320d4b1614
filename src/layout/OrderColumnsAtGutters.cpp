#include "layout/OrderColumnsAtGutters.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "layout/LayoutParameters.h"
#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"

namespace layout {

namespace {

using nsPDFData::CTextBase;

// A white channel between two columns: an x interval over a run of lines, points.
struct CGutter {
  float m_fX0 = 0, m_fX1 = 0;
  float m_fTop = 0, m_fBottom = 0;
};

// The gap between two fragments that follow each other on one line.
struct CGap {
  float m_fX0 = 0;          // the left fragment's right edge
  float m_fX1 = 0;          // the right fragment's left edge
  float m_fTop = 0, m_fBottom = 0;  // the two fragments' vertical extent
  float m_fLeftWidth = 0;   // widths of the fragments on either side
  float m_fRightWidth = 0;
};

bool OnOneLine(const CBox& a, const CBox& b) {
  const CBox overlap = IntersectBox(a, b);
  return overlap.m_fHeight > kJoinSameLineOverlap * std::min(a.m_fHeight, b.m_fHeight);
}

float Median(std::vector<float> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The order in which the page drew a block: its first word's.
int32_t DrawingOrder(const nsPDFData::CTextLine& block) {
  const nsPDFData::CTextLine* line = FirstLine(block);
  const nsPDFData::CTextWord* word = line ? FirstWord(*line) : nullptr;
  return word ? word->m_nOrder : INT32_MAX;
}

// The gaps between blocks that follow each other in drawing order on one line.
std::vector<CGap> FragmentGaps(const nsPDFData::CTextPage& page) {
  std::vector<const nsPDFData::CTextLine*> drawn;
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page)) drawn.push_back(&block);
  std::stable_sort(drawn.begin(), drawn.end(), [](const auto* a, const auto* b) {
    return DrawingOrder(*a) < DrawingOrder(*b);
  });
  std::vector<CGap> gaps;
  const nsPDFData::CTextLine* previous = nullptr;
  for (const nsPDFData::CTextLine* block : drawn) {
    if (previous) {
      const CBox left = BoxOf(*previous), right = BoxOf(*block);
      const float start = left.m_fX + left.m_fWidth;
      if (right.m_fX > start && OnOneLine(left, right))
        gaps.push_back({start, right.m_fX, std::min(left.m_fY, right.m_fY),
                        std::max(left.m_fY + left.m_fHeight, right.m_fY + right.m_fHeight), left.m_fWidth,
                        right.m_fWidth});
    }
    previous = block;
  }
  return gaps;
}

// Gaps that share an x interval form one channel, where they all overlap; it is a gutter
// when enough lines share it and the text on both sides is wide.
std::vector<CGutter> FindGutters(const nsPDFData::CTextPage& page) {
  std::vector<CGap> gaps = FragmentGaps(page);
  std::sort(gaps.begin(), gaps.end(), [](const CGap& a, const CGap& b) { return a.m_fX0 < b.m_fX0; });
  std::vector<CGutter> gutters;
  for (auto first = gaps.begin(); first != gaps.end();) {
    CGutter channel{first->m_fX0, first->m_fX1, first->m_fTop, first->m_fBottom};
    auto last = std::next(first);
    while (last != gaps.end() && std::max(channel.m_fX0, last->m_fX0) < std::min(channel.m_fX1, last->m_fX1)) {
      channel = {std::max(channel.m_fX0, last->m_fX0), std::min(channel.m_fX1, last->m_fX1),
                 std::min(channel.m_fTop, last->m_fTop), std::max(channel.m_fBottom, last->m_fBottom)};
      ++last;
    }
    if (static_cast<size_t>(std::distance(first, last)) >= kGutterMinLines) {
      std::vector<float> leftWidths, rightWidths;
      for (auto gap = first; gap != last; ++gap) {
        leftWidths.push_back(gap->m_fLeftWidth);
        rightWidths.push_back(gap->m_fRightWidth);
      }
      const float minSide = kGutterMinSideWidth * page.m_fWidth;
      if (Median(leftWidths) >= minSide && Median(rightWidths) >= minSide) gutters.push_back(channel);
    }
    first = last;
  }
  return gutters;
}

// Which side of `gutter` a block lies on: 0 left, 1 right, -1 across it or beside its lines.
int SideOf(const CGutter& gutter, const CBox& box) {
  if (box.m_fY < gutter.m_fTop || box.m_fY + box.m_fHeight > gutter.m_fBottom) return -1;
  if (box.m_fX + box.m_fWidth <= gutter.m_fX0) return 0;
  return box.m_fX >= gutter.m_fX1 ? 1 : -1;
}

// Within each run of blocks beside the gutter, the left ones move before the right ones.
void OrderAt(nsPDFData::TextList& blocks, const CGutter& gutter) {
  for (auto it = blocks.begin(); it != blocks.end();) {
    const nsPDFData::CTextLine* block = nsPDFData::NodeAs<nsPDFData::CTextLine>(*it);
    if (!block || SideOf(gutter, BoxOf(*block)) < 0) {
      ++it;
      continue;
    }
    auto runEnd = it;
    while (runEnd != blocks.end()) {
      const nsPDFData::CTextLine* member = nsPDFData::NodeAs<nsPDFData::CTextLine>(*runEnd);
      if (!member || SideOf(gutter, BoxOf(*member)) < 0) break;
      ++runEnd;
    }
    nsPDFData::TextList right;
    for (auto member = it; member != runEnd;) {
      auto next = std::next(member);
      if (SideOf(gutter, BoxOf(*nsPDFData::NodeAs<nsPDFData::CTextLine>(*member))) == 1)
        right.splice(right.end(), blocks, member);
      member = next;
    }
    blocks.splice(runEnd, right);
    it = runEnd;
  }
}

// The words' content order renumbered to follow the blocks' new order, each block keeping
// the order of its own words, so that the passes which follow the content order (joins,
// column regions) read the page column by column as if it had been drawn that way.
void RenumberContentOrder(nsPDFData::CTextPage& page) {
  int32_t next = 0;
  for (nsPDFData::CTextLine& block : nsPDFData::Blocks(page)) {
    std::vector<nsPDFData::CTextWord*> words;
    for (nsPDFData::CTextLine& column : nsPDFData::Columns(block))
      for (nsPDFData::CTextLine& line : nsPDFData::Lines(column))
        for (nsPDFData::CTextWord& word : nsPDFData::Words(line)) words.push_back(&word);
    std::stable_sort(words.begin(), words.end(), [](const auto* a, const auto* b) { return a->m_nOrder < b->m_nOrder; });
    for (nsPDFData::CTextWord* word : words) word->m_nOrder = next++;
  }
}

}  // namespace

void OrderColumnsAtGutters(nsPDFData::CTextPage& page) {
  const std::vector<CGutter> gutters = FindGutters(page);
  if (gutters.empty()) return;
  for (const CGutter& gutter : gutters) OrderAt(page.m_lstTextLines, gutter);
  RenumberContentOrder(page);
}

}  // namespace layout
