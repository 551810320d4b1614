/*
 * Rewrites the page links of a captured page so their targets are positions in the job's page list
 * instead of PDF page numbers. Links to pages the job does not convert are dropped. It walks the
 * text blocks, the floating texts' lines and the images.
 */
#include "driver/PageLinkTargets.h"

#include <string>
#include <typeinfo>

#include "model/TextPage.h"

namespace {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

constexpr int32_t kPageLink = 3;

// The slide that shows PDF page `target` first, or 0 when the job does not convert it.
int32_t SlideOf(const std::wstring& target, const std::vector<int32_t>& pages) {
  int32_t page = 0;
  for (wchar_t c : target) {
    // Any non-digit, or a value past one million before the next digit, yields 0, which never
    // matches a 1-based page.
    if (c < L'0' || c > L'9' || page > 1000000) return 0;
    page = page * 10 + (c - L'0');
  }
  // For example, target "7" with pages {3, 7, 9} gives slide 2; the first occurrence wins when a
  // page repeats.
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == page) return static_cast<int32_t>(i + 1);
  return 0;
}

template <typename Linked>
void Retarget(Linked& item, const std::vector<int32_t>& pages) {
  if (item.m_nLinkType != kPageLink) return;
  const int32_t slide = SlideOf(item.m_strLinkTarget, pages);
  if (slide > 0) {
    item.m_strLinkTarget = std::to_wstring(slide);
  } else {
    // Type -1 and an empty target mark the link as removed.
    item.m_nLinkType = -1;
    item.m_strLinkTarget.clear();
  }
}

void RetargetTree(CTextBase* node, const std::vector<int32_t>& pages) {
  if (!node) return;
  // Only nodes whose dynamic type is exactly CTextWord or CTextLine are handled; any other type is
  // skipped.
  if (typeid(*node) == typeid(CTextWord)) {
    Retarget(static_cast<CTextWord&>(*node), pages);
    return;
  }
  if (typeid(*node) != typeid(CTextLine)) return;
  auto& line = static_cast<CTextLine&>(*node);
  for (CTextBase* word : line.m_lstTextWords) RetargetTree(word, pages);
  for (CTextBase* child : line.m_lstTextLines) RetargetTree(child, pages);
}

}  // namespace

void RetargetPageLinks(nsPDFData::CTextPage& page, const std::vector<int32_t>& pages) {
  for (CTextBase* block : page.m_lstTextLines) RetargetTree(block, pages);
  for (auto* floating : page.m_vecFloatTexts) RetargetTree(floating->m_pLine, pages);
  for (auto* image : page.m_lstImages) Retarget(*image, pages);
}
