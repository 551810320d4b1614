#include "layout/MergeDuplicateWords.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "layout/LayoutParameters.h"
#include "model/LayoutBoxes.h"
#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::TextList;

namespace {

// The text of a word; any other node counts as empty text.
const std::wstring& TextOf(CTextBase* node) {
  static const std::wstring empty;
  const nsPDFData::CTextWord* word = nsPDFData::NodeAs<nsPDFData::CTextWord>(node);
  return word ? word->m_strText : empty;
}

}  // namespace

bool MergeDuplicateWords(CTextLine& p, CTextLine& c) {
  // Decide on a pool of references first, so that a failed test leaves both lines untouched.
  std::vector<CTextBase*> pool(p.m_lstTextWords.begin(), p.m_lstTextWords.end());
  pool.insert(pool.end(), c.m_lstTextWords.begin(), c.m_lstTextWords.end());
  const std::size_t count = pool.size();
  std::vector<bool> taken(count, false);
  std::vector<bool> dropped(count, false);
  std::vector<std::size_t> kept;  // pool indices in the order they were kept
  kept.reserve(count);

  std::vector<std::size_t> matches;
  for (std::size_t current = 0; current < count; ++current) {
    if (taken[current]) continue;
    taken[current] = true;  // the current word leaves the pool
    const std::wstring& text = TextOf(pool[current]);
    matches.clear();
    for (std::size_t other = current + 1; other < count; ++other)
      if (!taken[other] && TextOf(pool[other]) == text) matches.push_back(other);

    if (matches.empty()) {
      if (kept.size() < kMinKeptBeforeUnmatched) return false;
      kept.push_back(current);
      continue;
    }
    std::size_t partner = matches.back();
    if (matches.size() > 1) {
      const CBox currentBox = BoxOf(*pool[current]);
      float best = kPartnerMinOverlap;
      for (std::size_t match : matches) {
        const float width = IntersectBox(currentBox, BoxOf(*pool[match])).m_fWidth;
        if (width > best) {
          best = width;
          partner = match;
        }
      }
    }
    taken[partner] = true;
    const bool keepPartner = pool[partner]->m_fX < pool[current]->m_fX;
    kept.push_back(keepPartner ? partner : current);
    dropped[keepPartner ? current : partner] = true;
  }

  // Relink: every word node into one list, then the kept ones out in kept order.
  std::vector<TextList::iterator> nodes;
  nodes.reserve(count);
  for (auto it = p.m_lstTextWords.begin(); it != p.m_lstTextWords.end(); ++it) nodes.push_back(it);
  for (auto it = c.m_lstTextWords.begin(); it != c.m_lstTextWords.end(); ++it) nodes.push_back(it);
  TextList all;
  all.splice(all.end(), p.m_lstTextWords);
  all.splice(all.end(), c.m_lstTextWords);  // list iterators stay valid across splices
  TextList survivors;
  for (std::size_t keptIndex : kept) survivors.splice(survivors.end(), all, nodes[keptIndex]);
  for (std::size_t index = 0; index < count; ++index)
    if (dropped[index]) delete pool[index];
  all.clear();  // now only the dropped words' nodes, already destroyed
  survivors.sort([](const CTextBase* a, const CTextBase* b) { return a->m_fX < b->m_fX; });
  p.m_lstTextWords.splice(p.m_lstTextWords.end(), survivors);
  return true;
}

bool MergeDuplicateBlockWords(CTextLine& p, CTextLine& c) {
  CTextLine* lineP = FirstLine(p);
  CTextLine* lineC = FirstLine(c);
  if (!lineP || !lineC) return false;
  return MergeDuplicateWords(*lineP, *lineC);
}

}  // namespace layout
